// The scenario runner: the script's commands, the trace and the dump, as the
// scenario format describes them. What the two opt-in options
// (the countdown view, steady rest) added to that format:
//  - `menu CountdownView` and `menu SteadyRest` choose their check items;
//  - `dump` lists `menu CountdownView Checked=N`, then `menu SteadyRest
//    Checked=N`, after `menu OFF`;
//  - `T indicator show` and `T indicator hide` are trace lines: the countdown
//    view beside the pointer appears, and goes.
// Also: `menu Pause`, listed in `dump` after SteadyRest; and the setup command
// `boxes-wait`, with which a message box stays open while the script goes on
// until an injected left release presses its OK; and `xwayland`, with which the
// desktop cannot tell where the toolbar is, as under XWayland.
// Start at login: `menu Autostart`, listed in `dump` after Pause; the trace
// lines `T autostart on` / `T autostart off`; and the setup commands
// `autostart-entry` (the entry exists at start) and `autostart-refused REASON`
// (making or removing the entry fails with REASON).
// The help: the setup commands `help-missing` (the current folder holds no
// help file) and `shell-refused` (every shell open fails to start).
// Scrolling: `menu Scroll`, listed in `dump` after Autostart; `ClickMode=ckScroll`;
// the trace lines `T scrollpad show X Y L T`, `T scrollpad hide` and
// `T wheel X Y DY DX`.
#include "Scenario.h"

#include "TazuClickMain.h"
#include "backends/posix/Paths.h"
#include "backends/sim/SimDesktop.h"
#include "core/Clickmain.h"
#include "ui/Application.h"
#include "ui/Services.h"
#include "ui/Timer.h"

#include "profile/ProfileFile.h"
#include "profile/ShiftJis.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using backends::sim::Quote;
using backends::sim::TSimConfig;
using backends::sim::TSimDesktop;

struct TCommand {
  int Line = 0;
  std::string Name;
  std::vector<std::string> Args;
  std::string Rest; // everything after the first argument, for env values
};

class EMalformed : public std::runtime_error {
public:
  EMalformed(int Line, const std::string& What)
      : std::runtime_error("line " + std::to_string(Line) + ": " + What) {}
};

const std::set<std::string> SetupCommands = {"screen",
                                             "monitor",
                                             "env",
                                             "cwd",
                                             "pointer",
                                             "sound-ms",
                                             "other-instance",
                                             "file",
                                             "file-size",
                                             "file-kind",
                                             "file-unreadable",
                                             "file-link",
                                             "file-extra",
                                             "file-no-memory",
                                             "boxes-wait",
                                             "xwayland",
                                             "autostart-entry",
                                             "autostart-refused",
                                             "help-missing",
                                             "shell-refused"};
// The items the `menu` command chooses: every one but the submenus.
bool IsMenuItem(const std::string& Name) {
  for (const core::TMenuEntry& E : core::TTazuClickForm::MenuTable())
    if (Name == E.Name) return Name != "ClickTime" && Name != "Exit1";
  return false;
}

using core::SettingsFolder;

int Number(const TCommand& C, std::size_t Index, bool AllowNegative) {
  const std::string& Text = C.Args.at(Index);
  int Value = 0;
  auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Error != std::errc() || End != Text.data() + Text.size() || (!AllowNegative && Value < 0))
    throw EMalformed(C.Line, "'" + Text + "' is not a valid number for '" + C.Name + "'");
  return Value;
}

std::vector<TCommand> Parse(std::istream& In) {
  std::vector<TCommand> Commands;
  std::string Text;
  bool MonitorSeen = false;
  bool Started = false;
  for (int Line = 1; std::getline(In, Text); ++Line) {
    if (!Text.empty() && Text.back() == '\r') Text.pop_back();
    std::istringstream Words(Text);
    TCommand C{Line, {}, {}, {}};
    if (!(Words >> C.Name) || C.Name[0] == '#') continue;
    for (std::string W; Words >> W;)
      C.Args.push_back(W);
    if (C.Args.size() >= 2) {
      const auto After = Text.find(C.Args[0], Text.find(C.Name) + C.Name.size());
      C.Rest = Text.substr(After + C.Args[0].size());
      C.Rest.erase(0, C.Rest.find_first_not_of(" \t"));
    }
    auto Want = [&](std::size_t Count) {
      if (C.Args.size() != Count)
        throw EMalformed(Line, "'" + C.Name + "' takes " + std::to_string(Count) + " argument" +
                                   (Count == 1 ? "" : "s"));
    };
    const bool Setup = SetupCommands.count(C.Name) > 0;
    if (Setup && Started) throw EMalformed(Line, "'" + C.Name + "' must come before 'start'");
    const bool Sized = C.Name == "screen" || C.Name == "change-screen";
    if (Sized || C.Name == "pointer" || C.Name == "move") {
      Want(2);
      Number(C, 0, !Sized);
      Number(C, 1, !Sized);
    } else if (C.Name == "monitor" || C.Name == "change-monitor") {
      Want(4);
      // Before start every monitor line joins one list; after it, each run of
      // change-monitor lines is one.
      const bool First =
          C.Name == "monitor" ? !MonitorSeen : Commands.back().Name != "change-monitor";
      if (C.Name == "monitor") MonitorSeen = true;
      if (First && (Number(C, 0, true) != 0 || Number(C, 1, true) != 0))
        throw EMalformed(Line, "the first monitor is the primary and lies at 0 0");
      Number(C, 0, true);
      Number(C, 1, true);
      Number(C, 2, false);
      Number(C, 3, false);
    } else if (C.Name == "env") {
      if (C.Args.empty()) throw EMalformed(Line, "'env' needs a variable name");
    } else if (C.Name == "cwd") {
      if (C.Args.empty()) throw EMalformed(Line, "'cwd' needs a folder");
      C.Rest = Text.substr(Text.find(C.Args[0]));
    } else if (C.Name == "sound-ms" || C.Name == "wait") {
      Want(1);
      Number(C, 0, false);
    } else if (C.Name == "other-instance" || C.Name == "close" || C.Name == "dump" ||
               C.Name == "end" || C.Name == "files" || C.Name == "file-unreadable" ||
               C.Name == "boxes-wait" || C.Name == "xwayland" || C.Name == "autostart-entry" ||
               C.Name == "help-missing" || C.Name == "shell-refused") {
      Want(0);
    } else if (C.Name == "autostart-refused") {
      if (C.Args.empty()) throw EMalformed(Line, "'autostart-refused' needs a reason");
      C.Rest = Text.substr(Text.find(C.Args[0]));
    } else if (C.Name == "file") {
      // The rest of the line, spaces and all; "file" alone is an empty line.
      const std::size_t After = Text.find(C.Name) + C.Name.size();
      C.Rest = After < Text.size() ? Text.substr(After + 1) : std::string();
    } else if (C.Name == "file-size") {
      Want(1);
      Number(C, 0, false);
    } else if (C.Name == "file-no-memory") {
      Want(1);
      if (Number(C, 0, false) < 1) throw EMalformed(Line, "'file-no-memory' counts from 1");
    } else if (C.Name == "file-kind") {
      Want(1);
      if (C.Args[0] != "fifo" && C.Args[0] != "folder" && C.Args[0] != "socket")
        throw EMalformed(Line, "'file-kind' takes fifo, folder or socket");
    } else if (C.Name == "file-link" || C.Name == "file-extra") {
      Want(1);
    } else if (C.Name == "start") {
      Want(0);
      if (Started) throw EMalformed(Line, "'start' given twice");
      Started = true;
    } else if (C.Name == "press" || C.Name == "release") {
      Want(1);
      if (C.Args[0] != "left" && C.Args[0] != "right")
        throw EMalformed(Line, "'" + C.Name + "' takes left or right");
    } else if (C.Name == "key") {
      Want(1);
      if (C.Args[0] != "space" && C.Args[0] != "return" && C.Args[0] != "tab")
        throw EMalformed(Line, "'key' takes space, return or tab");
    } else if (C.Name == "menu") {
      Want(1);
      if (!IsMenuItem(C.Args[0])) throw EMalformed(Line, "'" + C.Args[0] + "' is not a menu item");
    } else {
      throw EMalformed(Line, "unknown command '" + C.Name + "'");
    }
    if (!Setup && C.Name != "start" && !Started)
      throw EMalformed(Line, "'" + C.Name + "' needs the program started first");
    Commands.push_back(std::move(C));
  }
  return Commands;
}

std::string MakeTempFolder() {
  std::string Template = (fs::temp_directory_path() / "tazuclick-sim-XXXXXX").string();
  if (!::mkdtemp(Template.data())) throw std::runtime_error("cannot create a temporary folder");
  return Template;
}

const char* ModeName(core::TClickMode Mode) {
  switch (Mode) {
  case core::ckSingle:
    return "ckSingle";
  case core::ckDouble:
    return "ckDouble";
  case core::ckDrag:
    return "ckDrag";
  case core::ckRight:
    return "ckRight";
  case core::ckAlt:
    return "ckAlt";
  case core::ckScroll:
    return "ckScroll";
  }
  return "?";
}

void Dump(TSimDesktop& D) {
  using ui::ColorToString;
  const core::TClickState& S = core::ClickState;
  std::ostringstream L;
  L << "state ClickMode=" << ModeName(S.ClickMode) << " DragHeld=" << S.DragHeld
    << " ClickDelay=" << S.ClickDelay << " ClickArmed=" << S.ClickArmed
    << " ChaseSuppressed=" << S.ChaseSuppressed << " HoverTarget=" << S.HoverTarget;
  D.Print(L.str());
  core::TTazuClickForm* F = core::TazuClickForm;
  if (!F) return;
  L.str("");
  L << "form Left=" << F->Left() << " Top=" << F->Top() << " Width=" << F->Width()
    << " Height=" << F->Height() << " ClientWidth=" << F->ClientWidth()
    << " ClientHeight=" << F->ClientHeight() << " Color=" << ColorToString(F->Color())
    << " Visible=" << F->Visible();
  D.Print(L.str());
  for (core::TCuteButton* B : {F->OnButton, F->DragButton, F->SingleButton, F->LeftButton}) {
    L.str("");
    L << "button " << B->Name() << " Left=" << B->Left() << " Width=" << B->Width()
      << " Height=" << B->Height() << " Color=" << ColorToString(B->Color())
      << " FontColor=" << ColorToString(B->Font().Color) << " Caption=" << Quote(B->Caption())
      << " Visible=" << B->Visible() << " BevelOuter=" << ui::BevelToString(B->BevelOuter())
      << " BevelInner=" << ui::BevelToString(B->BevelInner());
    D.Print(L.str());
  }
  for (ui::TTimer* T : {F->IdouHanteiTimer, F->IntervalTimer, F->DaubleTimer, F->KetteiTimer})
    D.Print("timer " + T->Name() + " Enabled=" + (T->Enabled() ? "1" : "0") +
            " Interval=" + std::to_string(T->Interval()));
  for (ui::TMenuItem* I : F->StateItems())
    D.Print("menu " + I->Name() + " Checked=" + (I->Checked() ? "1" : "0"));
}

class TRun {
public:
  TRun(std::vector<TCommand> Commands, std::ostream& Out)
      : FCommands(std::move(Commands)), FOut(Out) {}

  void Execute() {
    TSimConfig Config;
    std::size_t I = 0;
    for (; I < FCommands.size() && FCommands[I].Name != "start"; ++I)
      Setup(Config, FCommands[I]);
    if (I == FCommands.size()) return Cleanup();
    if (!Config.Environment.count("APPDATA") && !FAppDataSet)
      Config.Environment["APPDATA"] = Temp();
    if (Config.CurrentDirectory.empty()) Config.CurrentDirectory = Temp();
    FSettingsFolder = backends::posix::ExpandEnvironmentStrings(
        SettingsFolder, 260, [&](const std::string& Name) -> std::optional<std::string> {
          auto It = Config.Environment.find(Name);
          if (It == Config.Environment.end()) return std::nullopt;
          return It->second;
        });
    if (FSettingsFolder.empty() || FSettingsFolder.front() != '/') FSettingsFolder.clear();
    try {
      MakeSettingsFile(I);
    } catch (...) {
      Cleanup();
      throw;
    }
    FNext = I + 1;
    if (!Config.Monitors.empty()) {
      Config.ScreenWidth = Config.Monitors.front().Right;
      Config.ScreenHeight = Config.Monitors.front().Bottom;
    }

    core::ClickState = core::TClickState{};
    // The file faults: from the FNoMemoryFromRead-th read on (1 for the
    // load's) reading runs out of memory; an unreadable file fails each read.
    int Reads = 0;
    profile::SetSettingsReadFault([this, &Reads]() -> std::optional<profile::TFileState> {
      ++Reads;
      if (FNoMemoryFromRead > 0 && Reads >= FNoMemoryFromRead) throw std::bad_alloc();
      if (FUnreadable) return profile::TFileState::Failed;
      return std::nullopt;
    });
    FCurrentDirectory = Config.CurrentDirectory;
    FDesktop = std::make_unique<TSimDesktop>(Config, FOut);
    std::optional<ui::TServicesScope> Services(std::in_place, FDesktop.get(), FDesktop.get());
    FApp = std::make_unique<ui::TApplication>();
    FDesktop->Step = [this] { return Step(); };
    core::SettingsWritten = [this](bool Ok) { FDesktop->Print(Ok ? "save ok" : "save failed"); };
    const int Code = TazuClickMain();
    FDesktop->Step = nullptr; // the script is over: a box at exit waits for nobody
    FDesktop->Print("exit " + std::to_string(Code));
    FApp.reset();
    core::SettingsWritten = nullptr;
    profile::SetSettingsReadFault(nullptr);
    Services.reset();
    FDesktop.reset();
    Cleanup();
  }

private:
  std::string Temp() {
    FTemps.push_back(MakeTempFolder());
    return FTemps.back();
  }

  void Cleanup() {
    std::error_code Error;
    for (const auto& T : FTemps)
      fs::remove_all(T, Error);
    FTemps.clear();
  }

  static platform::TRect MonitorOf(const TCommand& C) {
    const int X = Number(C, 0, true), Y = Number(C, 1, true);
    return {X, Y, X + Number(C, 2, false), Y + Number(C, 3, false)};
  }

  void Setup(TSimConfig& Config, const TCommand& C) {
    if (C.Name == "screen") {
      Config.ScreenWidth = Number(C, 0, false);
      Config.ScreenHeight = Number(C, 1, false);
    } else if (C.Name == "monitor") {
      Config.Monitors.push_back(MonitorOf(C));
      Config.ScreenWidth = Config.Monitors.front().Right;
      Config.ScreenHeight = Config.Monitors.front().Bottom;
    } else if (C.Name == "env") {
      const std::string& Name = C.Args[0];
      if (Name == "APPDATA") FAppDataSet = true;
      if (C.Args.size() == 1)
        Config.Environment.erase(Name);
      else
        Config.Environment[Name] = C.Args.size() == 2 ? C.Args[1] : C.Rest;
    } else if (C.Name == "cwd") {
      Config.CurrentDirectory = C.Rest;
    } else if (C.Name == "pointer") {
      Config.Pointer = {Number(C, 0, true), Number(C, 1, true)};
    } else if (C.Name == "sound-ms") {
      Config.SoundMilliseconds = static_cast<std::uint32_t>(Number(C, 0, false));
    } else if (C.Name == "other-instance") {
      Config.OtherInstance = true;
    } else if (C.Name == "file-unreadable") {
      FUnreadable = true;
    } else if (C.Name == "boxes-wait") {
      Config.BoxesWait = true;
    } else if (C.Name == "xwayland") {
      Config.PositionUnknown = true;
    } else if (C.Name == "autostart-entry") {
      Config.AutostartEntry = true;
    } else if (C.Name == "autostart-refused") {
      Config.AutostartRefused = C.Rest;
    } else if (C.Name == "help-missing") {
      Config.HelpMissing = true;
    } else if (C.Name == "shell-refused") {
      Config.ShellRefused = true;
    } else if (C.Name == "file-no-memory") {
      FNoMemoryFromRead = Number(C, 0, false);
    }
  }

  // What the file commands before `start` put at the settings path.
  void MakeSettingsFile(std::size_t Start) {
    std::string Text;
    std::optional<std::string> Kind, Link;
    std::vector<std::string> Extras;
    bool Any = false;
    for (std::size_t I = 0; I < Start; ++I) {
      const TCommand& C = FCommands[I];
      if (C.Name.rfind("file", 0) != 0 || C.Name == "file-unreadable" || C.Name == "file-no-memory")
        continue;
      if (FSettingsFolder.empty())
        throw EMalformed(C.Line, "'" + C.Name + "' needs an absolute settings folder");
      Any = true;
      if (C.Name == "file") {
        Text.append(profile::Utf8ToAnsi(C.Rest)).append("\r\n");
      } else if (C.Name == "file-size") {
        const auto Size = static_cast<std::size_t>(Number(C, 0, false));
        if (Size < Text.size())
          throw EMalformed(C.Line, "the file's lines already take more than " + C.Args[0]);
        Text += Padding(Size - Text.size());
      } else if (C.Name == "file-kind") {
        Kind = C.Args[0];
      } else if (C.Name == "file-link") {
        Link = C.Args[0];
      } else if (C.Name == "file-extra") {
        Extras.push_back(C.Args[0]);
      }
    }
    if (!Any) return;
    const fs::path Folder(FSettingsFolder);
    const fs::path File = Folder / core::SettingsFileName;
    fs::create_directories(Folder);
    for (const std::string& Name : Extras)
      std::ofstream(Folder / Name, std::ios::binary) << "left over\r\n";
    if (Link) {
      fs::create_symlink(*Link, File);
    } else if (Kind == "fifo") {
      ::mkfifo(File.c_str(), 0666);
    } else if (Kind == "folder") {
      fs::create_directory(File);
    } else if (Kind == "socket") {
      MakeSocket(File);
    } else {
      std::ofstream(File, std::ios::binary) << Text;
    }
  }

  // Comment lines of up to 100 bytes, CR LF each, filling exactly Size bytes.
  static std::string Padding(std::size_t Size) {
    std::string Out;
    while (Size > 0) {
      std::size_t Line = std::min<std::size_t>(Size, 100);
      if (Size - Line > 0 && Size - Line < 3) Line = Size - 3;
      if (Line >= 3)
        Out.append(";").append(Line - 3, 'x').append("\r\n");
      else
        Out.append(Line == 2 ? "\r\n" : "\n");
      Size -= Line;
    }
    return Out;
  }

  static void MakeSocket(const fs::path& File) {
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const std::string Name = File.string();
    if (Fd >= 0 && Name.size() < sizeof Address.sun_path) {
      Name.copy(Address.sun_path, Name.size());
      ::bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address);
    }
    if (Fd >= 0) ::close(Fd);
  }

  // One line per entry of the settings folder, then of the current folder.
  void PrintFiles(TSimDesktop& D, const std::string& CurrentDirectory) {
    if (!FSettingsFolder.empty()) {
      std::error_code Error;
      if (fs::is_directory(FSettingsFolder, Error))
        PrintEntries(D, "settings", FSettingsFolder);
      else
        D.Print("entry settings missing");
    }
    PrintEntries(D, "cwd", CurrentDirectory);
  }

  static void PrintEntries(TSimDesktop& D, const std::string& Label, const fs::path& Folder) {
    std::vector<fs::path> Names;
    std::error_code Error;
    for (const auto& E : fs::directory_iterator(Folder, Error))
      Names.push_back(E.path().filename());
    std::sort(Names.begin(), Names.end());
    for (const fs::path& Name : Names)
      D.Print("entry " + Label + "/" + Name.string() + " " + Describe(Folder / Name));
  }

  static std::string Describe(const fs::path& Path) {
    std::error_code Error;
    const fs::file_status S = fs::symlink_status(Path, Error);
    switch (S.type()) {
    case fs::file_type::symlink:
      return "link " + fs::read_symlink(Path, Error).string();
    case fs::file_type::directory:
      return "folder";
    case fs::file_type::fifo:
      return "fifo";
    case fs::file_type::socket:
      return "socket";
    case fs::file_type::regular: {
      std::ifstream In(Path, std::ios::binary);
      std::uint32_t Hash = 2166136261u; // FNV-1a
      std::size_t Size = 0;
      for (char C; In.get(C); ++Size)
        Hash = (Hash ^ static_cast<unsigned char>(C)) * 16777619u;
      char Hex[16];
      std::snprintf(Hex, sizeof Hex, "0x%08x", Hash);
      return "regular " + std::to_string(Size) + " " + Hex;
    }
    default:
      return "other";
    }
  }

  // One command of the running program; false when the loop must stop.
  bool Step() {
    if (FNext >= FCommands.size()) {
      FApp->Terminate(); // the scenario's end ends the process
      return false;
    }
    const TCommand& C = FCommands[FNext++];
    TSimDesktop& D = *FDesktop;
    ui::TApplication& App = *FApp;
    auto* Form = core::TazuClickForm;
    auto Pointer = [&] { return D.GetCursorPos(); };
    auto IdleIfRunning = [&] {
      if (!App.Terminated()) App.Idle();
    };
    if (C.Name == "move") {
      D.SetPointer({Number(C, 0, true), Number(C, 1, true)});
      App.MouseMove(Pointer());
      App.PointerMoved(Pointer());
      IdleIfRunning();
    } else if (C.Name == "wait") {
      D.FastForwardBy(App, Number(C, 0, false));
    } else if (C.Name == "press" || C.Name == "release") {
      const bool Left = C.Args[0] == "left";
      const bool Down = C.Name == "press";
      D.SetButton(Left ? platform::VK_LBUTTON : platform::VK_RBUTTON, Down);
      // A physical press, which the desktop reports wherever it lands.
      if (Down && D.PressesWanted()) App.PointerPressed();
      App.MouseButton(Left ? ui::TMouseButton::mbLeft : ui::TMouseButton::mbRight, Down, Pointer());
      IdleIfRunning();
    } else if (C.Name == "key") {
      const std::uint16_t Vk = C.Args[0] == "space"    ? platform::VK_SPACE
                               : C.Args[0] == "return" ? platform::VK_RETURN
                                                       : platform::VK_TAB;
      App.Key(Vk, true);
      App.Key(Vk, false);
      IdleIfRunning();
    } else if (C.Name == "menu") {
      if (Form) {
        App.Protect([&] {
          if (Form->Help->OnPopup) Form->Help->OnPopup(Form->Help);
        });
        ui::TMenuItem* Item = Form->Help->Find(C.Args[0]);
        App.Protect([&] { Item->Click(); });
      }
      IdleIfRunning();
    } else if (C.Name == "close") {
      if (Form) App.Protect([&] { Form->Close(); });
      IdleIfRunning();
    } else if (C.Name == "change-screen") {
      D.SetMonitors(App, Number(C, 0, false), Number(C, 1, false), {});
      IdleIfRunning();
    } else if (C.Name == "change-monitor") {
      // A run of these lines is the new list, applied at its end.
      FMonitors.push_back(MonitorOf(C));
      if (FNext >= FCommands.size() || FCommands[FNext].Name != "change-monitor") {
        std::vector<platform::TRect> List;
        List.swap(FMonitors);
        const int Width = List.front().Right, Height = List.front().Bottom;
        D.SetMonitors(App, Width, Height, std::move(List));
        IdleIfRunning();
      }
    } else if (C.Name == "dump") {
      Dump(D);
    } else if (C.Name == "files") {
      PrintFiles(D, FCurrentDirectory);
    } else if (C.Name == "end") {
      App.Terminate();
      return false;
    }
    return !App.Terminated();
  }

  std::vector<TCommand> FCommands;
  std::ostream& FOut;
  std::size_t FNext = 0;
  std::vector<platform::TRect> FMonitors;
  bool FAppDataSet = false;
  bool FUnreadable = false;
  int FNoMemoryFromRead = 0;
  std::string FSettingsFolder; // absolute, or empty when the path is not
  std::string FCurrentDirectory;
  std::vector<std::string> FTemps;
  std::unique_ptr<TSimDesktop> FDesktop;
  std::unique_ptr<ui::TApplication> FApp;
};

} // namespace

int RunScenario(std::istream& In, std::ostream& Out, std::ostream& Err) {
  std::vector<TCommand> Commands;
  try {
    Commands = Parse(In);
  } catch (const EMalformed& E) {
    Err << "tazuclick-sim: " << E.what() << "\n";
    return 2;
  }
  try {
    TRun(std::move(Commands), Out).Execute();
  } catch (const EMalformed& E) {
    Err << "tazuclick-sim: " << E.what() << "\n";
    return 2;
  }
  return 0;
}
