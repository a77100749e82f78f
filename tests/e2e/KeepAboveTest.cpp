// Keeping the toolbar above with no window manager: two programs that each
// keep a window above the others would answer each other's raises for ever;
// side by side they have nothing to answer.
#include "Version.h"
#include "XSession.h"
#include "profile/ShiftJis.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* Title = "「たずクリック。」Ver" TAZU_VERSION;

// Restacking events on the root window during Span.
int RestacksDuring(const std::string& DisplayName, std::chrono::milliseconds Span) {
  Display* Dpy = XOpenDisplay(DisplayName.c_str());
  if (!Dpy) return -1;
  XSelectInput(Dpy, DefaultRootWindow(Dpy), SubstructureNotifyMask);
  XSync(Dpy, True);
  int Count = 0;
  const auto End = std::chrono::steady_clock::now() + Span;
  while (std::chrono::steady_clock::now() < End) {
    while (XPending(Dpy)) {
      XEvent E;
      XNextEvent(Dpy, &E);
      Count += E.type == ConfigureNotify || E.type == CirculateNotify;
    }
    std::this_thread::sleep_for(10ms);
  }
  XCloseDisplay(Dpy);
  return Count;
}

// Where the toolbar starts, in its settings under ConfigHome.
void PlaceToolbar(const std::string& ConfigHome, int X, int Y) {
  std::filesystem::create_directories(ConfigHome + "/Tazu");
  std::ofstream Out(ConfigHome + "/Tazu/TazuClick.ini", std::ios::binary);
  Out << "[" << profile::Utf8ToAnsi("起動時の縦座標") << "]\r\nYPOS=" << Y << "\r\n"
      << "[" << profile::Utf8ToAnsi("起動時の横座標") << "]\r\nXPOS=" << X << "\r\n";
}

// A second user's copy beside the session's own, on the same display, each
// toolbar where given; restacking events in the 2 s after both have shown.
int RestacksOfTwoCopies(e2e::TXSession& S, int FirstX, int FirstY, int SecondX, int SecondY) {
  const std::string Other = S.Folder() + "/other";
  std::filesystem::create_directories(Other + "/runtime");
  std::filesystem::permissions(Other + "/runtime", std::filesystem::perms::owner_all);
  PlaceToolbar(S.ConfigHome(), FirstX, FirstY);
  PlaceToolbar(Other + "/config", SecondX, SecondY);
  const pid_t First = S.Start({TAZUCLICK}, "first.log");
  EXPECT_TRUE(e2e::WaitFor([&] { return S.FindWindow(Title) != 0; }, 10s));
  const pid_t Second =
      S.Start({TAZUCLICK}, "second.log",
              {"XDG_RUNTIME_DIR=" + Other + "/runtime", "XDG_CONFIG_HOME=" + Other + "/config"});
  EXPECT_TRUE(e2e::WaitFor([&] { return S.FindWindows(Title).size() == 2; }, 10s));
  std::this_thread::sleep_for(1s); // both have shown and raised once
  EXPECT_TRUE(S.Running(First) && S.Running(Second));
  return RestacksDuring(S.DisplayName(), 2s);
}

TEST(KeepAbove, TwoCopiesOverEachOtherDoNotRaiseEachOtherInALoop) {
  e2e::TXSession S;
  const int Restacks = RestacksOfTwoCopies(S, 400, 300, 450, 310);
  ASSERT_GE(Restacks, 0) << "cannot open the display";
  // Raises are answered at most a few times a second; looping, each copy
  // answered the other's at once, thousands of times a second.
  EXPECT_LE(Restacks, 20) << "restacking events in 2 s";
}

TEST(KeepAbove, TwoCopiesSideBySideLeaveEachOtherAlone) {
  e2e::TXSession S;
  const int Restacks = RestacksOfTwoCopies(S, 100, 100, 600, 500);
  ASSERT_GE(Restacks, 0) << "cannot open the display";
  // Above the other but over none of it, neither toolbar is covered: raising
  // each other four times a second cost both copies CPU for as long as they ran.
  EXPECT_EQ(Restacks, 0) << "restacking events in 2 s";
}

// A window mapped above the toolbar elsewhere is left there; moved over it,
// the toolbar rises above it.
TEST(KeepAbove, AWindowIsRisenAboveOnlyWhereItCoversTheToolbar) {
  e2e::TXSession S;
  PlaceToolbar(S.ConfigHome(), 100, 100);
  S.Start({TAZUCLICK}, "tazuclick.log");
  ASSERT_TRUE(e2e::WaitFor([&] { return S.FindWindow(Title) != 0; }, 10s));
  const std::uintptr_t Toolbar = S.FindWindow(Title);
  std::this_thread::sleep_for(500ms);
  S.Start({TAZU_XTARGET, S.Folder() + "/target.log", "600", "500", "200", "150"}, "target.out");
  ASSERT_TRUE(
      e2e::WaitFor([&] { return !e2e::ReadLines(S.Folder() + "/target.log").empty(); }, 10s));
  auto ToolbarOver = [&](std::uintptr_t Window) {
    const auto Order = S.Stacking();
    const auto Ours = std::find(Order.begin(), Order.end(), Toolbar);
    return Ours != Order.end() && std::find(Ours, Order.end(), Window) == Order.end();
  };
  std::uintptr_t Target = 0;
  for (std::uintptr_t W : S.Stacking())
    if (S.Geometry(W).Width == 200 && S.Geometry(W).Height == 150) Target = W;
  ASSERT_NE(Target, 0u);
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(ToolbarOver(Target)) << "the toolbar rose over a window that covers none of it";
  S.Xdo({"windowmove", std::to_string(Target), "150", "80"});
  EXPECT_TRUE(e2e::WaitFor([&] { return ToolbarOver(Target); }, 3s))
      << "the toolbar stayed under a window moved over it";
}

} // namespace
