// The real Linux program under Xvfb, with no window manager and under openbox:
// xdotool moves the pointer and presses buttons, tazu-xtarget (a window under
// everything) records the clicks and keys that arrive, and the session reads
// pixels, windows and the focus; xinput tells what the XTest device holds.
// Some cases start openbox (also for the countdown view's focus). The dwell
// time is the shortest one (0.5 s).
#include "ToolbarTest.h"

#include "profile/ShiftJis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;
using e2e::ExitedWithZero;
using e2e::Frame;
using e2e::Hex;
using e2e::Title;
using e2e::TSettings;
using e2e::TXSession;
using e2e::WaitFor;

int Luma(std::uint32_t C) {
  return ((C >> 16) & 0xFF) * 3 + ((C >> 8) & 0xFF) * 6 + (C & 0xFF);
}

class LinuxToolbar : public e2e::TToolbarTest {
protected:
  // The countdown view: a mapped override-redirect window of the ring's side.
  std::uintptr_t Ring(int Side = 28) {
    for (std::uintptr_t W : S->OverrideRedirect()) {
      const e2e::TGeometry G = S->Geometry(W);
      if (G.Width == Side && G.Height == Side) return W;
    }
    return 0;
  }
};

TEST_F(LinuxToolbar, ADwellClickLandsOnceWhereThePointerRests) {
  ASSERT_NO_FATAL_FAILURE(Start());
  MoveTo(600, 500);
  ASSERT_TRUE(WaitEvents(2));
  // Resting on gives no second click: the pointer must move away first.
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(Events(), (std::vector<std::string>{"press 1 600 500", "release 1 600 500"}));
}

struct TActionCase {
  const char* Name;
  int Column; // a face column of the button to rest on
  std::vector<std::string> Expected;
};

void PrintTo(const TActionCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class LinuxToolbarAction : public LinuxToolbar,
                           public ::testing::WithParamInterface<TActionCase> {};

TEST_P(LinuxToolbarAction, RestingOnAButtonChoosesTheNextAction) {
  const TActionCase& Case = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Select(Case.Column));
  MoveTo(700, 450);
  ASSERT_TRUE(WaitEvents(Case.Expected.size()));
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Events(), Case.Expected);
  // After the action the toolbar falls back to single clicks.
  EXPECT_TRUE(WaitFor([&] { return ClientPixel(Case.Column, 2) != 0xFFFF00; }, 3s));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, LinuxToolbarAction,
    ::testing::Values(TActionCase{"Double",
                                  28,
                                  {"press 1 700 450", "release 1 700 450", "press 1 700 450",
                                   "release 1 700 450"}},
                      TActionCase{"Right", 158, {"press 3 700 450", "release 3 700 450"}},
                      TActionCase{"Alt", 190, {"keydown Alt_L", "keyup Alt_L"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(LinuxToolbar, ADragPressesAtOneRestAndReleasesAtTheNext) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Select(98));
  MoveTo(500, 400);
  ASSERT_TRUE(WaitEvents(1));
  EXPECT_EQ(Events(), (std::vector<std::string>{"press 1 500 400"}));
  MoveTo(760, 620);
  ASSERT_TRUE(WaitEvents(2));
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Events(), (std::vector<std::string>{"press 1 500 400", "release 1 760 620"}));
}

TEST_F(LinuxToolbar, NeverTakesTheFocusFromTheTarget) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(S->Focus(), Target) << "showing the toolbar took the focus";
  // Real clicks on the background and on a button, then a dwell click on the background.
  MoveTo(CX(10), CY(10));
  S->Xdo({"click", "1"});
  MoveTo(CX(50), CY(10));
  S->Xdo({"click", "1"});
  MoveTo(CX(12), CY(12));
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(S->Focus(), Target);
  for (const auto& Line : Events())
    EXPECT_NE(Line, "focusout");
}

TEST_F(LinuxToolbar, MovesByItsBackgroundAndSavesThePosition) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 100, .Y = 120, .On = false}));
  MoveTo(CX(10), CY(10));
  S->Xdo({"mousedown", "1"});
  MoveTo(CX(60), CY(40));
  MoveTo(CX(160), CY(110));
  S->Xdo({"mouseup", "1"});
  ASSERT_TRUE(WaitToolbarAt(250, 220));
  // The next hit test over the background writes the new position.
  EXPECT_TRUE(WaitSavedAt(250, 220));
  EXPECT_TRUE(Events().empty()) << "a press on the toolbar reached the window below";
}

TEST_F(LinuxToolbar, WritesItsSettingsUnderXdgConfigHome) {
  // A fresh account may have no configuration folder yet.
  std::filesystem::remove_all(S->ConfigHome());
  ASSERT_NO_FATAL_FAILURE(StartTarget());
  ASSERT_NO_FATAL_FAILURE(StartToolbar());
  // Resting on the background saves all eight settings.
  MoveTo(CX(5), CY(5));
  ASSERT_TRUE(WaitFor([&] { return Settings().find("Ver=") != std::string::npos; }, 5s));
  const std::string Raw = e2e::ReadFile(S->SettingsPath());
  // Shift-JIS section names, CR LF lines, the defaults for a 1280 x 1024 screen.
  EXPECT_NE(Raw.find("[" + profile::Utf8ToAnsi("クリック開始までの時間") + "]\r\nTimer=30\r\n"),
            std::string::npos);
  const std::string Text = Settings();
  for (const char* Line : {"XPOS=640", "YPOS=512", "Ver=「たずクリック。」Ver" TAZU_VERSION})
    EXPECT_NE(Text.find(Line), std::string::npos) << Line << " missing in\n" << Text;
  EXPECT_FALSE(std::filesystem::exists(S->Folder() + "/home/.config/Tazu"));
  EXPECT_EQ(std::filesystem::status(S->ConfigHome()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

TEST_F(LinuxToolbar, ASecondCopyWarnsAndExitsWithZero) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string Before = e2e::ReadFile(S->SettingsPath());
  const pid_t Second = S->Start({TAZUCLICK}, "second.log");
  std::uintptr_t Box = 0;
  ASSERT_TRUE(WaitFor([&] { return (Box = S->FindWindow("警告")) != 0; }, 20s))
      << e2e::ReadFile(S->Folder() + "/second.log");
  S->Xdo({"windowfocus", "--sync", std::to_string(Box)});
  S->Xdo({"key", "Return"});
  const auto Status = S->WaitExit(Second, 10s);
  ASSERT_TRUE(Status.has_value());
  EXPECT_TRUE(WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0)
      << e2e::ReadFile(S->Folder() + "/second.log");
  EXPECT_TRUE(S->Running(App));
  EXPECT_TRUE(S->Viewable(Toolbar));
  EXPECT_EQ(e2e::ReadFile(S->SettingsPath()), Before);
}

TEST_F(LinuxToolbar, ExitsFromTheMenuByItsAccessKeys) {
  ASSERT_NO_FATAL_FAILURE(Start());
  MoveTo(CX(10), CY(10));
  S->Xdo({"click", "3"});
  // Keys reach a menu only once it is open and holds the keyboard.
  ASSERT_TRUE(WaitFor([&] { return S->MenusShown() == 1; }, 10s)) << "no menu";
  S->Xdo({"key", "x"}); // 終了(&X)
  ASSERT_TRUE(WaitFor([&] { return S->MenusShown() == 2; }, 10s)) << "no submenu";
  S->Xdo({"key", "f"}); // OFFで起動(&F)
  const auto Status = S->WaitExit(App, 10s);
  ASSERT_TRUE(Status.has_value()) << "still running after the exit command";
  EXPECT_TRUE(WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0);
  App = -1;
  const std::string Text = Settings();
  EXPECT_NE(Text.find("[起動時の状態]\r\nON=0\r\n"), std::string::npos) << Text;
}

TEST_F(LinuxToolbar, SavesItsSettingsWhenTheSessionEndsIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  MoveTo(600, 600); // away from the toolbar, so that no hit test saves
  std::this_thread::sleep_for(300ms);
  std::filesystem::remove(S->SettingsPath());
  ASSERT_EQ(::kill(App, SIGTERM), 0);
  const auto Status = S->WaitExit(App, 10s);
  ASSERT_TRUE(Status.has_value()) << "still running after SIGTERM";
  EXPECT_TRUE(WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0);
  App = -1;
  const std::string Text = Settings();
  EXPECT_NE(Text.find("[クリック開始までの時間]\r\nTimer=5\r\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("[バージョン]\r\nVer=「たずクリック。」Ver" TAZU_VERSION "\r\n"),
            std::string::npos)
      << Text;
}

TEST_F(LinuxToolbar, StaysAboveWindowsMappedLaterWithoutAWindowManager) {
  ASSERT_NO_FATAL_FAILURE(Start());
  S->Start({TAZU_XTARGET, S->Folder() + "/cover.log", "0", "0", "600", "400"}, "cover.out");
  ASSERT_TRUE(WaitFor([&] { return !e2e::ReadLines(S->Folder() + "/cover.log").empty(); }, 10s));
  EXPECT_TRUE(
      WaitFor([&] { return !S->Stacking().empty() && S->Stacking().back() == Toolbar; }, 5s));
  EXPECT_TRUE(WaitFor([&] { return ClientPixel(5, 5) == 0x008000; }, 5s));
}

// Rows of a button's client columns that hold caption pixels (dark text).
std::pair<int, int> CaptionRows(LinuxToolbar& T, int From, int To, int Rows,
                                const std::function<std::uint32_t(int, int)>& Pixel) {
  (void)T;
  int First = -1, Last = -1;
  for (int Row = 0; Row < Rows; ++Row)
    for (int Column = From; Column <= To; ++Column)
      if (Luma(Pixel(Column, Row)) < 600) {
        if (First < 0) First = Row;
        Last = Row;
        break;
      }
  return {First, Last};
}

struct TGeometryCase {
  const char* Name;
  bool Large;
};

void PrintTo(const TGeometryCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class LinuxToolbarLook : public LinuxToolbar,
                         public ::testing::WithParamInterface<TGeometryCase> {};

TEST_P(LinuxToolbarLook, HasTheLayoutsGeometryAndColours) {
  const bool Large = GetParam().Large;
  const int H = Large ? 40 : 20;
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200, .Large = Large}));
  MoveTo(900, 800); // away from the buttons, so none shows a hover edge
  ASSERT_TRUE(WaitFor([&] { return ClientPixel(0, 0) == 0x008000; }, 5s)) << "not painted";
  EXPECT_TRUE(WaitFor([&] { return S->Geometry(Toolbar).Height == H + 2 * Frame; }, 3s));
  const auto G = S->Geometry(Toolbar);
  EXPECT_EQ(G.X, 300);
  EXPECT_EQ(G.Y, 200);
  EXPECT_EQ(G.Width, 220 + 2 * Frame);
  EXPECT_EQ(G.Height, H + 2 * Frame);

  // The bare green background: columns 0 to 22, the full height.
  for (int Row : {0, H - 1})
    for (int Column : {0, 22})
      EXPECT_EQ(ClientPixel(Column, Row), 0x008000u) << Column << "," << Row;
  // The frame around the client area is not green.
  EXPECT_NE(S->Pixel(G.X, G.Y + 5), 0x008000u);

  const std::uint32_t Face = ClientPixel(50, 1);
  const std::uint32_t Light = ClientPixel(23, 5);
  const std::uint32_t Dark = ClientPixel(93, 5);
  EXPECT_GT(Luma(Light), Luma(Face)) << "raised: the left edge is the light one";
  EXPECT_LT(Luma(Dark), Luma(Face)) << "raised: the right edge is the dark one";
  EXPECT_EQ(ClientPixel(50, 0), Light);    // top edge
  EXPECT_EQ(ClientPixel(50, H - 1), Dark); // bottom edge, as tall as the client area
  EXPECT_EQ(ClientPixel(93, 1), Dark);     // 93 shows SingleButton's right edge
  EXPECT_EQ(ClientPixel(94, 5), Face);     // DragButton's left edge lies under it
  EXPECT_EQ(ClientPixel(153, 5), Light);   // LeftButton lies over DragButton's right edge
  EXPECT_EQ(ClientPixel(183, 5), Dark);    // and over OnButton's left edge
  EXPECT_EQ(ClientPixel(184, 5), Face);    // so OnButton shows no left edge
  EXPECT_EQ(ClientPixel(219, 5), Face);    // OnButton cut off before its right edge

  // The 13-pixel bold caption keeps its size and sits in the middle of the height.
  auto Pixel = [&](int Column, int Row) { return ClientPixel(Column, Row); };
  const auto [First, Last] = CaptionRows(*this, 30, 86, H, Pixel);
  ASSERT_GE(First, 0) << "no caption drawn on ダブル";
  EXPECT_LE(Last - First + 1, 14);
  EXPECT_GE(Last - First + 1, 9);
  EXPECT_NEAR((First + Last) / 2.0, (H - 1) / 2.0, 2.5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LinuxToolbarLook,
                         ::testing::Values(TGeometryCase{"Normal", false},
                                           TGeometryCase{"Large", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(LinuxToolbar, ContinuousDragTurnsTheToolbarFuchsiaAndWidensDrag) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200}));
  MoveTo(CX(98), CY(5));
  ASSERT_TRUE(WaitFor([&] { return ClientPixel(5, 5) == 0xFF00FF; }, 15s));
  MoveTo(900, 800);
  std::this_thread::sleep_for(300ms);
  const std::uint32_t Dark = ClientPixel(93, 5);
  // DragButton covers 93 to 190, over LeftButton's place (hidden) and OnButton's left part.
  EXPECT_EQ(ClientPixel(190, 5), Dark);
  EXPECT_EQ(ClientPixel(168, 1), ClientPixel(100, 1)) << "LeftButton still shown";
  EXPECT_NE(ClientPixel(191, 5), Dark);
  EXPECT_EQ(ClientPixel(0, 0), 0xFF00FFu);
}

TEST_F(LinuxToolbar, CutOffFromTheDisplayItStillReleasesAHeldPressAndSaves) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200}));
  ASSERT_NO_FATAL_FAILURE(HoldDragPress());
  std::filesystem::remove(S->SettingsPath());
  // The server lives on; only the toolkit's connection goes, and Qt ends the
  // process from inside its loop.
  S->Output({"xkill", "-id", Hex(Toolbar)});
  const auto Status = S->WaitExit(App, 10s);
  ASSERT_TRUE(Status.has_value()) << "still running without its connection";
  App = -1;
  EXPECT_TRUE(WIFEXITED(*Status)) << "ended by signal " << WTERMSIG(*Status);
  EXPECT_EQ(XTestLeft(), "up");
  EXPECT_EQ(Events(), (std::vector<std::string>{"press 1 500 400", "release 1 500 400"}));
  const std::string Text = Settings();
  EXPECT_NE(Text.find("[起動時の横座標]\r\nXPOS=300\r\n"), std::string::npos) << Text;
}

// Under a real window manager, which frames and places the windows, keeps the
// toolbar above and sends close requests.
class LinuxToolbarUnderOpenbox : public LinuxToolbar {
protected:
  void SetUp() override {
    LinuxToolbar::SetUp();
    S->StartWindowManager();
  }
};

TEST_F(LinuxToolbarUnderOpenbox, ACloseRequestSavesTheLastPositionAndEndsTheProgram) {
  WriteSettings({.X = 100, .Y = 120, .On = false});
  ASSERT_NO_FATAL_FAILURE(StartToolbar());
  // Moved by the window manager, as when a person drags it there.
  S->Output({"wmctrl", "-i", "-r", Hex(Toolbar), "-e", "0,300,250,-1,-1"});
  ASSERT_TRUE(WaitToolbarAt(300, 250));
  std::filesystem::remove(S->SettingsPath());
  S->Output({"wmctrl", "-i", "-c", Hex(Toolbar)});
  const auto Status = S->WaitExit(App, 10s);
  ASSERT_TRUE(Status.has_value()) << "still running after the close request";
  App = -1;
  EXPECT_TRUE(ExitedWithZero(Status));
  const std::string Text = Settings();
  EXPECT_NE(Text.find("[起動時の縦座標]\r\nYPOS=250\r\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("[起動時の横座標]\r\nXPOS=300\r\n"), std::string::npos) << Text;
}

TEST_F(LinuxToolbarUnderOpenbox, TheSessionsEndReleasesAHeldPress) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200}));
  ASSERT_NO_FATAL_FAILURE(HoldDragPress());
  ASSERT_EQ(::kill(App, SIGTERM), 0);
  const auto Status = S->WaitExit(App, 10s);
  ASSERT_TRUE(Status.has_value()) << "still running after SIGTERM";
  App = -1;
  EXPECT_TRUE(ExitedWithZero(Status));
  EXPECT_EQ(XTestLeft(), "up");
  EXPECT_EQ(Events(), (std::vector<std::string>{"press 1 500 400", "release 1 500 400"}));
}

TEST_F(LinuxToolbarUnderOpenbox, APressAKilledCopyLeftHeldIsReleasedAtTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200}));
  ASSERT_NO_FATAL_FAILURE(HoldDragPress());
  ASSERT_EQ(::kill(App, SIGKILL), 0);
  ASSERT_TRUE(S->WaitExit(App, 10s).has_value());
  App = -1;
  ASSERT_EQ(XTestLeft(), "down") << "nothing is left to release";
  // Started OFF, the next copy makes no click of its own.
  WriteSettings({.X = 300, .Y = 200, .On = false});
  ASSERT_NO_FATAL_FAILURE(StartToolbar());
  EXPECT_EQ(XTestLeft(), "up");
  EXPECT_EQ(Events(), (std::vector<std::string>{"press 1 500 400", "release 1 500 400"}));
}

struct TSignalCase {
  const char* Name;
  int Signal;
};

void PrintTo(const TSignalCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class LinuxToolbarSecondCopy : public LinuxToolbarUnderOpenbox,
                               public ::testing::WithParamInterface<TSignalCase> {};

TEST_P(LinuxToolbarSecondCopy, ItsWarningEndsWithTheSession) {
  WriteSettings({.On = false});
  ASSERT_NO_FATAL_FAILURE(StartToolbar());
  const pid_t Second = S->Start({TAZUCLICK}, "second.log");
  ASSERT_TRUE(WaitFor([&] { return S->FindWindow("警告") != 0; }, 20s))
      << e2e::ReadFile(S->Folder() + "/second.log");
  ASSERT_EQ(::kill(Second, GetParam().Signal), 0);
  const auto Status = S->WaitExit(Second, 10s);
  ASSERT_TRUE(Status.has_value()) << "the warning is still waiting for an answer";
  const std::string Log = e2e::ReadFile(S->Folder() + "/second.log");
  EXPECT_TRUE(ExitedWithZero(Status)) << Log;
  EXPECT_EQ(Log.find("Sanitizer:"), std::string::npos) << Log;
  EXPECT_TRUE(S->Running(App));
}

INSTANTIATE_TEST_SUITE_P(Signals, LinuxToolbarSecondCopy,
                         ::testing::Values(TSignalCase{"SIGTERM", SIGTERM},
                                           TSignalCase{"SIGHUP", SIGHUP}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Xvfb has one output; RandR monitors split its wide screen in two, as a
// desk with two monitors side by side reports them.
TEST_F(LinuxToolbar, AToolbarDraggedToTheSecondMonitorStaysThere) {
  S = std::make_unique<TXSession>(2560, 1024);
  ASSERT_NO_FATAL_FAILURE(
      Run({"xrandr", "--setmonitor", "Left", "1280/339x1024/271+0+0", "screen"}));
  ASSERT_NO_FATAL_FAILURE(
      Run({"xrandr", "--setmonitor", "Right", "1280/339x1024/271+1280+0", "none"}));
  WriteSettings({.X = 1100, .Y = 300});
  ASSERT_NO_FATAL_FAILURE(StartTarget(2560, 1024));
  ASSERT_NO_FATAL_FAILURE(StartToolbar());
  ASSERT_EQ(Origin.X, 1100);
  MoveTo(CX(10), CY(10));
  S->Xdo({"mousedown", "1"});
  MoveTo(CX(200), CY(100));
  MoveTo(CX(400), CY(200));
  S->Xdo({"mouseup", "1"});
  ASSERT_TRUE(WaitFor([&] { return S->Geometry(Toolbar).X == 1490; }, 5s))
      << "at " << S->Geometry(Toolbar).X;
  // Dwell clicks on the second monitor: each countdown tick clamps the toolbar.
  MoveTo(2000, 700);
  ASSERT_TRUE(WaitEvents(2));
  MoveTo(2100, 800);
  ASSERT_TRUE(WaitEvents(4));
  const auto G = S->Geometry(Toolbar);
  EXPECT_EQ(G.X, 1490);
  EXPECT_EQ(G.Y, 490);
}

struct TShrinkCase {
  const char* Name;
  bool On;
};

void PrintTo(const TShrinkCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class LinuxToolbarShrink : public LinuxToolbar,
                           public ::testing::WithParamInterface<TShrinkCase> {};

// Xvfb shrinks its screen when its output is set to a smaller mode, as a
// monitor unplugged or a resolution changed does.
TEST_P(LinuxToolbarShrink, AToolbarOutsideAShrunkScreenIsPulledIn) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 1000, .Y = 900, .On = GetParam().On}));
  MoveTo(300, 200);
  ASSERT_NO_FATAL_FAILURE(Run({"xrandr", "--newmode", "800x600", "40", "800", "840", "968", "1056",
                               "600", "601", "605", "628"}));
  ASSERT_NO_FATAL_FAILURE(Run({"xrandr", "--addmode", "screen", "800x600"}));
  ASSERT_NO_FATAL_FAILURE(Run({"xrandr", "--output", "screen", "--mode", "800x600"}));
  EXPECT_TRUE(WaitFor(
      [&] {
        const auto G = S->Geometry(Toolbar);
        return G.X == 800 - G.Width && G.Y == 600 - G.Height;
      },
      2s))
      << "at " << S->Geometry(Toolbar).X << "," << S->Geometry(Toolbar).Y;
}

INSTANTIATE_TEST_SUITE_P(States, LinuxToolbarShrink,
                         ::testing::Values(TShrinkCase{"ClickingOn", true},
                                           TShrinkCase{"ClickingOff", false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TScaleCase {
  const char* Name;
  std::vector<std::string> Environment;
  std::string Resources; // for xrdb
};

void PrintTo(const TScaleCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class LinuxToolbarScale : public LinuxToolbar, public ::testing::WithParamInterface<TScaleCase> {
protected:
  // Starts the target, then the toolbar at the case's display scale.
  void StartScaled(const TSettings& Settings) {
    const TScaleCase& Case = GetParam();
    if (!Case.Resources.empty()) {
      const std::string File = S->Folder() + "/resources";
      std::ofstream(File) << Case.Resources;
      ASSERT_NO_FATAL_FAILURE(Run({"xrdb", "-nocpp", "-merge", File}));
    }
    WriteSettings(Settings);
    ASSERT_NO_FATAL_FAILURE(StartTarget());
    ASSERT_NO_FATAL_FAILURE(StartToolbar(Case.Environment));
  }
};

// At display scale 2 the toolbar is drawn twice as large, while its position,
// the pointer and the clicks stay in device pixels.
TEST_P(LinuxToolbarScale, IsDrawnAtTheScaleAndKeepsDevicePixels) {
  ASSERT_NO_FATAL_FAILURE(StartScaled({.X = 100, .Y = 300, .Large = true}));
  const int Scale = 2, Frame2 = Frame * Scale;
  EXPECT_TRUE(WaitFor([&] { return S->Geometry(Toolbar).Width == 452; }, 3s));
  const auto G = S->Geometry(Toolbar);
  EXPECT_EQ(G.X, 100);
  EXPECT_EQ(G.Y, 300);
  EXPECT_EQ(G.Width, 452);
  EXPECT_EQ(G.Height, 92);
  // Screen point of a written client column and row, at its scaled place.
  auto X = [&](int Column) { return G.X + Frame2 + Column * Scale; };
  auto Y = [&](int Row) { return G.Y + Frame2 + Row * Scale; };
  MoveTo(900, 800);
  EXPECT_TRUE(WaitFor([&] { return S->Pixel(X(0), Y(0)) == 0x008000; }, 5s)) << "not painted";
  EXPECT_EQ(S->Pixel(X(22) + 1, Y(39) + 1), 0x008000u); // the background's last device pixel
  EXPECT_NE(S->Pixel(X(23), Y(5)), 0x008000u);          // ダブル's scaled left edge

  // Resting on the drawn 右 selects it; the next dwell click is a right click
  // on the resting pixel.
  MoveTo(X(158), Y(10));
  ASSERT_TRUE(WaitFor([&] { return S->Pixel(X(158), Y(2)) == 0xFFFF00; }, 6s))
      << "the drawn button was not selected";
  EXPECT_TRUE(Events().empty()) << "a click landed while resting on the toolbar";
  MoveTo(701, 451);
  ASSERT_TRUE(WaitEvents(2));
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Events(), (std::vector<std::string>{"press 3 701 451", "release 3 701 451"}));
}

// At display scale 2 the countdown view is twice as large and twice as far
// from the hot spot, on either side of the pointer, so that the arrow, drawn
// twice as large too, leaves it clear; the ring fills the larger window.
TEST_P(LinuxToolbarScale, ShowsTheRingAtTheScaleClearOfThePointer) {
  ASSERT_NO_FATAL_FAILURE(
      StartScaled({.Timer = 30, .X = 40, .Y = 40, .CountdownView = true, .SteadyRest = true}));
  const int Side = 2 * 28, Gap = 2 * 16;
  struct TRest {
    int X, Y;
    bool Fits; // below and to the right, else the screen's corner puts it above and left
  };
  for (const TRest Rest : {TRest{600, 500, true}, TRest{1250, 1000, false}}) {
    SCOPED_TRACE("resting at " + std::to_string(Rest.X) + "," + std::to_string(Rest.Y));
    MoveTo(Rest.X, Rest.Y);
    const int X = Rest.Fits ? Rest.X + Gap : Rest.X - Gap - Side;
    const int Y = Rest.Fits ? Rest.Y + Gap : Rest.Y - Gap - Side;
    std::uintptr_t View = 0;
    e2e::TGeometry G;
    const bool Placed = WaitFor(
        [&] {
          View = Ring(Side);
          if (View) G = S->Geometry(View);
          return View && G.X == X && G.Y == Y;
        },
        8s);
    ASSERT_TRUE(Placed) << (View ? "the view lies at " + std::to_string(G.X) + "," +
                                       std::to_string(G.Y) + ", not " + std::to_string(X) + "," +
                                       std::to_string(Y)
                            : Ring() ? "the view is 28 x 28"
                                     : "no view");
    // The band, 6 pixels in from the left, is the ring's, over the target;
    // the hole in the middle shows the target.
    EXPECT_TRUE(WaitFor(
        [&] {
          const std::uint32_t Band = S->Pixel(X + 6, Y + Side / 2);
          return Band == 0xE8E8E8 || Band == 0x008000;
        },
        5s))
        << "band pixel " << Hex(S->Pixel(X + 6, Y + Side / 2));
    EXPECT_EQ(S->Pixel(X + Side / 2, Y + Side / 2), 0x404060u) << "the hole";
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, LinuxToolbarScale,
                         ::testing::Values(TScaleCase{"QtScaleFactor", {"QT_SCALE_FACTOR=2"}, ""},
                                           TScaleCase{"XftDpi", {}, "Xft.dpi: 192\n"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A pointer going round and round, moved every 20 ms like a hand on a mouse,
// then resting. Without steady rest the toolbar clicks it on the way wherever
// the probe and the countdown tick together (every other second with a
// half-second dwell, so once or twice in four seconds); steady rest waits for
// the rest.
struct TCirclingCase {
  const char* Name;
  bool SteadyRest;
};

void PrintTo(const TCirclingCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class LinuxToolbarCircling : public LinuxToolbar,
                             public ::testing::WithParamInterface<TCirclingCase> {};

TEST_P(LinuxToolbarCircling, ClicksOnTheWayOnlyWithoutSteadyRest) {
  ASSERT_NO_FATAL_FAILURE(Start({.SteadyRest = GetParam().SteadyRest}));
  const auto End = std::chrono::steady_clock::now() + 4s;
  for (int Step = 0; std::chrono::steady_clock::now() < End; ++Step) {
    const double Angle = Step * 2 * 3.14159265358979 / 50; // a turn a second
    S->Warp(640 + static_cast<int>(150 * std::cos(Angle)),
            600 + static_cast<int>(150 * std::sin(Angle)));
    std::this_thread::sleep_for(20ms);
  }
  const std::vector<std::string> Rested = {"press 1 700 650", "release 1 700 650"};
  S->Warp(700, 650);
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto E = Events();
        return E.size() >= 2 && std::equal(Rested.begin(), Rested.end(), E.end() - 2);
      },
      5s))
      << "the rest after the circling was not clicked";
  std::this_thread::sleep_for(1500ms);
  std::vector<std::string> OnTheWay = Events();
  ASSERT_GE(OnTheWay.size(), 2u);
  EXPECT_TRUE(std::equal(Rested.begin(), Rested.end(), OnTheWay.end() - 2))
      << "clicked again after the rest";
  OnTheWay.resize(OnTheWay.size() - 2);
  const auto Presses = std::count_if(OnTheWay.begin(), OnTheWay.end(),
                                     [](const std::string& L) { return L.starts_with("press"); });
  if (GetParam().SteadyRest)
    EXPECT_TRUE(OnTheWay.empty()) << "clicked while circling: " << OnTheWay.front();
  else
    EXPECT_GE(Presses, 1) << "without steady rest a circling pointer is clicked";
}

INSTANTIATE_TEST_SUITE_P(SteadyRest, LinuxToolbarCircling,
                         ::testing::Values(TCirclingCase{"Off", false}, TCirclingCase{"On", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The countdown view beside a resting pointer: clear of the hot spot, a click
// into its rectangle goes to the window below, and the focus stays where it
// was, without a window manager and under one.
struct TDeskCase {
  const char* Name;
  bool WindowManager; // openbox, else none
};

void PrintTo(const TDeskCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class LinuxToolbarRing : public LinuxToolbar, public ::testing::WithParamInterface<TDeskCase> {};

TEST_P(LinuxToolbarRing, LetsClicksThroughAndNeverTakesTheFocus) {
  if (GetParam().WindowManager) S->StartWindowManager();
  ASSERT_NO_FATAL_FAILURE(
      Start({.Timer = 30, .X = 40, .Y = 40, .CountdownView = true, .SteadyRest = true}));
  ASSERT_TRUE(WaitFor([&] { return S->Focus() == Target; }, 5s));
  MoveTo(600, 500);
  std::uintptr_t View = 0;
  ASSERT_TRUE(WaitFor([&] { return (View = Ring()) != 0; }, 3s)) << "no countdown view";
  const e2e::TGeometry G = S->Geometry(View);
  EXPECT_EQ(G.X, 616);
  EXPECT_EQ(G.Y, 516);
  EXPECT_EQ(S->Focus(), Target) << "showing the view took the focus";

  // A click on the ring itself (its top, not the hole in its middle), the
  // program held still meanwhile, so that the view can neither follow the
  // pointer nor go before the click lands.
  const int X = G.X + G.Width / 2, Y = G.Y + 4;
  ASSERT_EQ(::kill(App, SIGSTOP), 0);
  const bool ShownBefore = S->Viewable(View);
  S->ClickAt(X, Y);
  const bool ArrivedBelow = WaitEvents(2);
  const bool ShownAfter = S->Viewable(View);
  ASSERT_EQ(::kill(App, SIGCONT), 0);
  EXPECT_TRUE(ShownBefore && ShownAfter) << "the view was not there for the click";
  ASSERT_TRUE(ArrivedBelow) << "the view took the click";
  const std::string At = " 1 " + std::to_string(X) + " " + std::to_string(Y);
  EXPECT_EQ(Events(), (std::vector<std::string>{"press" + At, "release" + At}));
  // Moved beyond reach by the click, the pointer is not steady: the view goes.
  EXPECT_TRUE(WaitFor([&] { return !S->Viewable(View); }, 2s));
  EXPECT_EQ(S->Focus(), Target);
  EXPECT_TRUE(S->Viewable(Toolbar));
  for (const auto& Line : Events())
    EXPECT_NE(Line, "focusout");
}

INSTANTIATE_TEST_SUITE_P(Desks, LinuxToolbarRing,
                         ::testing::Values(TDeskCase{"NoWindowManager", false},
                                           TDeskCase{"Openbox", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
