#include "backends/sim/SimDesktop.h"

#include "backends/posix/Paths.h"
#include "profile/ProfileFile.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Timer.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

namespace backends::sim {

using namespace platform;

namespace fs = std::filesystem;

std::string Quote(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Text) {
    if (C == '"' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + "\"";
}

TSimDesktop::TSimDesktop(TSimConfig Config, std::ostream& Trace)
    : FConfig(std::move(Config)), FTrace(Trace) {}

void TSimDesktop::Print(const std::string& Line) {
  FTrace << FNow << ' ' << Line << '\n';
}

void TSimDesktop::SetButton(int Vk, bool Down) {
  if (Down && !FDown[Vk]) FToggled[Vk] = !FToggled[Vk];
  FDown[Vk] = Down;
}

void TSimDesktop::MouseEvent(std::uint32_t Flags, std::int32_t X, std::int32_t Y, std::uint32_t,
                             std::uintptr_t) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "mouse_event 0x%04X %d %d", static_cast<unsigned>(Flags), X, Y);
  Print(Text);
  if (Flags & MOUSEEVENTF_LEFTUP) ++FLeftReleases;
}

void TSimDesktop::SendKeyInput(std::uint16_t Vk, std::uint16_t, std::uint32_t Flags) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "key 0x%02X %s", static_cast<unsigned>(Vk),
                (Flags & KEYEVENTF_KEYUP) ? "up" : "down");
  Print(Text);
}

std::uint32_t TSimDesktop::MapVirtualKey(std::uint32_t Code, std::uint32_t) {
  return Code == VK_MENU ? 0x38 : 0;
}

std::int16_t TSimDesktop::GetAsyncKeyState(int Vk) {
  return FDown[Vk] ? static_cast<std::int16_t>(-32768) : 0;
}

std::int16_t TSimDesktop::GetKeyState(int Vk) {
  const int Toggle = FToggled[Vk] ? 1 : 0;
  return static_cast<std::int16_t>(FDown[Vk] ? -128 + Toggle : Toggle);
}

void TSimDesktop::Sleep(std::uint32_t Milliseconds) {
  Print("sleep " + std::to_string(Milliseconds));
  FNow += Milliseconds;
}

void TSimDesktop::PlaySound(const std::string& FileName) {
  Print("sound " + Quote(FileName));
  FNow += FConfig.SoundMilliseconds;
}

bool TSimDesktop::ShellOpen(THandle, const std::string& Verb, const std::string& Target,
                            int ShowCommand) {
  Print("shell " + Quote(Verb) + " " + Quote(Target) + " " + std::to_string(ShowCommand));
  return !FConfig.ShellRefused;
}

std::string TSimDesktop::HelpTarget(const std::string& FileName, std::vector<std::string>& Looked) {
  // Found by its relative name in the current folder, as the Windows program
  // opens it when it is there.
  Looked.push_back(Resolve(FileName));
  return FConfig.HelpMissing ? std::string() : FileName;
}

bool TSimDesktop::CreateMutexAlreadyExists(const std::string&) {
  const bool Exists = FConfig.OtherInstance || FMutexTaken;
  FMutexTaken = true;
  return Exists;
}

void TSimDesktop::MessageBox(const std::string& Caption, const std::string& Text, std::uint32_t) {
  if (FConfig.BoxesWait && Step) {
    // The script runs inside the box, as a real box's modal loop runs the
    // timers, until a click presses OK.
    const std::uint64_t Before = FLeftReleases;
    ++FBoxesOpen;
    while (FLeftReleases == Before && Step()) {
    }
    --FBoxesOpen;
  }
  Print("msgbox " + Quote(Caption) + " " + Quote(Text));
}

std::string TSimDesktop::ExpandEnvironmentStrings(const std::string& Source,
                                                  std::size_t BufferSize) {
  return posix::ExpandEnvironmentStrings(
      Source, BufferSize, [this](const std::string& Name) -> std::optional<std::string> {
        auto It = FConfig.Environment.find(Name);
        if (It == FConfig.Environment.end()) return std::nullopt;
        return It->second;
      });
}

std::string TSimDesktop::Resolve(const std::string& Path) const {
  const fs::path P(Path);
  if (P.is_absolute() || FConfig.CurrentDirectory.empty()) return Path;
  return (fs::path(FConfig.CurrentDirectory) / P).string();
}

bool TSimDesktop::IsDirectory(const std::string& Path) {
  std::error_code Error;
  return !Path.empty() && fs::is_directory(Resolve(Path), Error);
}

bool TSimDesktop::CreateDir(const std::string& Path) {
  // One level, as %APPDATA% always exists on Windows; never a relative path.
  std::error_code Error;
  return profile::IsAbsolutePath(Path) && fs::create_directory(Path, Error);
}

void TSimDesktop::SetAutostart(bool On) {
  if (!FConfig.AutostartRefused.empty()) throw std::runtime_error(FConfig.AutostartRefused);
  if (On == FConfig.AutostartEntry) return;
  FConfig.AutostartEntry = On;
  Print(On ? "autostart on" : "autostart off");
}

std::vector<TRect> TSimDesktop::Monitors() {
  if (FConfig.Monitors.empty()) return {{0, 0, FConfig.ScreenWidth, FConfig.ScreenHeight}};
  return FConfig.Monitors;
}

void TSimDesktop::SetMonitors(ui::TApplication& App, int ScreenWidth, int ScreenHeight,
                              std::vector<TRect> Monitors) {
  FConfig.ScreenWidth = ScreenWidth;
  FConfig.ScreenHeight = ScreenHeight;
  FConfig.Monitors = std::move(Monitors);
  App.DisplayChanged();
}

void TSimDesktop::FastForwardBy(ui::TApplication& App, std::int64_t Milliseconds) {
  const std::int64_t Target = FNow + Milliseconds;
  const std::uint64_t Releases = FLeftReleases;
  for (;;) {
    if (App.ProcessTimers() && !App.Terminated()) App.Idle();
    // A box pressed meanwhile closes: its caller goes on at once.
    if (FBoxesOpen > 0 && FLeftReleases != Releases) return;
    if (App.Terminated() || FNow >= Target) break;
    const auto Next = ui::Timers().NextDue();
    if (!Next || *Next > Target) break;
    if (*Next > FNow) FNow = *Next;
  }
  if (FNow < Target) FNow = Target;
}

void TSimDesktop::RunLoop(ui::TApplication& App) {
  App.Idle();
  while (!App.Terminated() && Step && Step()) {
  }
}

void TSimDesktop::ControlChanged(ui::TControl& Control) {
  auto* Form = dynamic_cast<ui::TForm*>(&Control);
  if (!Form) return;
  const TPoint Position{Form->Left(), Form->Top()};
  auto [It, Inserted] = FPositions.try_emplace(Form, Position);
  // The layout's own placement is where the window starts, not a move.
  if (Inserted || Form->Loading() || It->second == Position) {
    It->second = Position;
    return;
  }
  It->second = Position;
  Print("moved " + std::to_string(Position.x) + " " + std::to_string(Position.y));
}

void TSimDesktop::ShowIndicator(const ui::TCountdown&) {
  Print("indicator show");
}

void TSimDesktop::HideIndicator() {
  Print("indicator hide");
}

void TSimDesktop::ShowScrollPad(TPoint Spot, TPoint TopLeft, double) {
  Print("scrollpad show " + std::to_string(Spot.x) + " " + std::to_string(Spot.y) + " " +
        std::to_string(TopLeft.x) + " " + std::to_string(TopLeft.y));
}

void TSimDesktop::HideScrollPad() {
  Print("scrollpad hide");
}

void TSimDesktop::WheelAt(TPoint Spot, std::int32_t Dy, std::int32_t Dx) {
  // The pointer goes there and back within the call: it ends where it was.
  Print("wheel " + std::to_string(Spot.x) + " " + std::to_string(Spot.y) + " " +
        std::to_string(Dy) + " " + std::to_string(Dx));
}

} // namespace backends::sim
