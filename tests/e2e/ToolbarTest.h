// The fixture of the Linux program's end-to-end tests: a private X session,
// the settings written before the program starts, and tazu-xtarget (a window
// under everything) recording the clicks and keys that arrive. The dwell time
// is the shortest one (0.5 s) unless a test sets another.
#pragma once

#include "Version.h"
#include "XSession.h"

#include "profile/ShiftJis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace e2e {

using namespace std::chrono_literals;

inline constexpr const char* Title = "「たずクリック。」Ver" TAZU_VERSION;
inline constexpr int Frame = 3;

struct TSettings {
  int Timer = 5;
  int X = 40, Y = 40;
  bool Large = false;
  bool Sound = true;
  bool On = true;
  bool CountdownView = false;
  bool SteadyRest = false;
};

inline std::string Hex(std::uintptr_t Window) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "0x%lx", static_cast<unsigned long>(Window));
  return Text;
}

inline bool ExitedWithZero(const std::optional<int>& Status) {
  return Status && WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0;
}

class TToolbarTest : public ::testing::Test {
protected:
  void SetUp() override { S = std::make_unique<TXSession>(); }

  void TearDown() override {
    if (App > 0) S->Stop(App);
    const std::string Log = ReadFile(S->Folder() + "/tazuclick.log");
    // Findings read "AddressSanitizer: ...", "LeakSanitizer: detected memory leaks".
    // The leak checker's own tracer now and then crashes at exit while threads
    // of the libraries wind down: no finding, but say the check did not run.
    EXPECT_EQ(Log.find("Sanitizer:"), std::string::npos) << Log;
    if (Log.find("LeakSanitizer has encountered a fatal error") != std::string::npos)
      std::printf("note: the leak check at exit did not run (its tracer failed)\n");
    EXPECT_EQ(Log.find("runtime error"), std::string::npos) << Log;
    S.reset();
  }

  void WriteSettings(const TSettings& Settings) {
    std::filesystem::create_directories(S->ConfigHome() + "/Tazu");
    auto Section = [](const char* Name, const std::string& Line) {
      return "[" + profile::Utf8ToAnsi(Name) + "]\r\n" + Line + "\r\n";
    };
    std::ofstream Out(S->SettingsPath(), std::ios::binary);
    Out << Section("起動時の状態", std::string("ON=") + (Settings.On ? "1" : "0"))
        << Section("クリック開始までの時間", "Timer=" + std::to_string(Settings.Timer))
        << Section("起動時の縦座標", "YPOS=" + std::to_string(Settings.Y))
        << Section("起動時の横座標", "XPOS=" + std::to_string(Settings.X))
        << Section("追いかけモード", "ON=0")
        << Section("動作時の音", std::string("ON=") + (Settings.Sound ? "1" : "0"))
        << Section("拡大表示", std::string("ON=") + (Settings.Large ? "1" : "0"));
    if (Settings.CountdownView) Out << Section("カウントダウン表示", "ON=1");
    if (Settings.SteadyRest) Out << Section("静止判定", "ON=1");
  }

  // A target under the whole screen, holding the keyboard focus.
  void StartTarget(int Width = 1280, int Height = 1024) {
    S->Start({TAZU_XTARGET, S->Folder() + "/target.log", "0", "0", std::to_string(Width),
              std::to_string(Height)},
             "target.out");
    ASSERT_TRUE(WaitFor([&] { return !TargetLines().empty(); }, 10s));
    Target = std::stoul(TargetLines().front().substr(6));
  }

  void StartToolbar(const std::vector<std::string>& Environment = {},
                    const std::string& Program = TAZUCLICK) {
    App = S->Start({Program}, "tazuclick.log", Environment);
    ASSERT_NO_FATAL_FAILURE(AwaitToolbar("tazuclick.log"));
  }

  // Waits until the toolbar shows, whoever started it; Log is where its
  // starter wrote, in the session's folder.
  void AwaitToolbar(const std::string& Log) {
    ASSERT_TRUE(WaitFor(
        [&] {
          Toolbar = S->FindWindow(Title);
          return Toolbar != 0 && S->Viewable(Toolbar);
        },
        20s))
        << ReadFile(S->Folder() + "/" + Log);
    Origin = S->Geometry(Toolbar);
  }

  void Start(const TSettings& Settings = {}) {
    WriteSettings(Settings);
    ASSERT_NO_FATAL_FAILURE(StartTarget());
    ASSERT_NO_FATAL_FAILURE(StartToolbar());
  }

  std::vector<std::string> TargetLines() { return ReadLines(S->Folder() + "/target.log"); }

  // What the target received, without its own ready line.
  std::vector<std::string> Events() {
    auto Lines = TargetLines();
    if (!Lines.empty()) Lines.erase(Lines.begin());
    return Lines;
  }

  bool WaitEvents(std::size_t Count, std::chrono::milliseconds Timeout = 8s) {
    return WaitFor([&] { return Events().size() >= Count; }, Timeout);
  }

  // The buttons that reached the target, without its focus changes.
  std::vector<std::string> Clicks() {
    auto Lines = Events();
    std::erase_if(Lines, [](const std::string& L) {
      return L.rfind("press ", 0) != 0 && L.rfind("release ", 0) != 0;
    });
    return Lines;
  }

  bool WaitClicks(std::size_t Count, std::chrono::milliseconds Timeout = 8s) {
    return WaitFor([&] { return Clicks().size() >= Count; }, Timeout);
  }

  // Screen point of a client-area pixel of the toolbar.
  int CX(int Column) const { return Origin.X + Frame + Column; }
  int CY(int Row) const { return Origin.Y + Frame + Row; }
  std::uint32_t ClientPixel(int Column, int Row) { return S->Pixel(CX(Column), CY(Row)); }

  void MoveTo(int X, int Y) {
    S->Xdo({"mousemove", "--sync", std::to_string(X), std::to_string(Y)});
  }

  // Runs a tool of the session to its successful end.
  void Run(const std::vector<std::string>& Argv) {
    const pid_t Tool = S->Start(Argv, "tools.log");
    const auto Status = S->WaitExit(Tool, 10s);
    ASSERT_TRUE(Status && WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0)
        << Argv.front() << " failed:\n"
        << ReadFile(S->Folder() + "/tools.log");
  }

  // Rests on a button until it turns yellow (selected). Column is one of its
  // face's columns away from the caption; row 2 is face even under the hover edge.
  // The selection takes two seconds of rest; a busy machine may take several times that.
  void Select(int Column) {
    MoveTo(CX(Column), CY(5));
    ASSERT_TRUE(WaitFor([&] { return ClientPixel(Column, 2) == 0xFFFF00; }, 10s))
        << "the button at column " << Column << " was not selected";
  }

  // Opens the menu as a dwell user does: a rest on 右 selects the right click,
  // a rest on the toolbar's background then gives it there.
  void OpenMenuByDwell() {
    ASSERT_NO_FATAL_FAILURE(Select(168));
    MoveTo(CX(8), CY(10));
    ASSERT_TRUE(WaitFor([&] { return S->MenusShown() == 1; }, 15s)) << "no menu by dwell";
  }

  // The menu's rows, all of one height, top to bottom.
  enum TMenuRow {
    ClickTimeRow,
    OikakeRow,
    SoundRow,
    HyoujiRow,
    CountdownViewRow,
    SteadyRestRow,
    PauseRow,
    AutostartRow,
    ScrollRow,
    WebRow,
    HelpRow,
    ExitRow,
    VerRow,
    MenuRows
  };

  // Rests on a row of the menu until the dwell click there has chosen it.
  void ChooseByDwell(TMenuRow Row) {
    const auto Menus = S->Menus();
    ASSERT_EQ(Menus.size(), 1u);
    const TGeometry M = Menus.front();
    MoveTo(M.X + M.Width / 2, M.Y + M.Height * (2 * Row + 1) / (2 * MenuRows));
    ASSERT_TRUE(WaitFor([&] { return S->MenusShown() == 0; }, 15s)) << "row " << Row;
  }

  std::string Settings() { return profile::AnsiToUtf8(ReadFile(S->SettingsPath())); }

  // Waits until the toolbar's window is at X, Y on the screen.
  ::testing::AssertionResult WaitToolbarAt(int X, int Y) {
    if (WaitFor(
            [&] {
              const auto G = S->Geometry(Toolbar);
              return G.X == X && G.Y == Y;
            },
            5s))
      return ::testing::AssertionSuccess();
    const auto G = S->Geometry(Toolbar);
    return ::testing::AssertionFailure() << "at " << G.X << "," << G.Y;
  }

  // Waits until the settings file holds X, Y as the start position.
  ::testing::AssertionResult WaitSavedAt(int X, int Y) {
    const std::string XPos = "[起動時の横座標]\r\nXPOS=" + std::to_string(X) + "\r\n";
    const std::string YPos = "[起動時の縦座標]\r\nYPOS=" + std::to_string(Y) + "\r\n";
    if (WaitFor(
            [&] {
              const std::string Text = Settings();
              return Text.find(XPos) != std::string::npos && Text.find(YPos) != std::string::npos;
            },
            5s))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Settings();
  }

  // The XTest device's left button as xinput reports it: "up" or "down"
  // (else all it said). Only injected input moves it, never the mouse's own.
  std::string XTestLeft() {
    const std::string Out = S->Output({"xinput", "query-state", "Virtual core XTEST pointer"});
    const std::string Key = "button[1]=";
    const auto At = Out.find(Key);
    if (At == std::string::npos) return Out;
    const auto From = At + Key.size();
    return Out.substr(From, Out.find_first_of("\n", From) - From);
  }

  // Selects drag on the toolbar and rests away from it: the press is made and held.
  void HoldDragPress() {
    ASSERT_NO_FATAL_FAILURE(Select(98));
    MoveTo(500, 400);
    ASSERT_TRUE(WaitEvents(1));
    ASSERT_EQ(Events(), (std::vector<std::string>{"press 1 500 400"}));
    ASSERT_EQ(XTestLeft(), "down");
  }

  std::unique_ptr<TXSession> S;
  pid_t App = -1;
  std::uintptr_t Target = 0, Toolbar = 0;
  TGeometry Origin;
};

} // namespace e2e
