// Two programs that each keep a window above the others, with no window
// manager: each raise of one would make the other raise its own, for ever.
#include "Version.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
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

TEST(KeepAbove, TwoCopiesDoNotRaiseEachOtherInALoop) {
  e2e::TXSession S;
  // A second user's copy: its own lock and settings, the same display.
  const std::string Other = S.Folder() + "/other";
  std::filesystem::create_directories(Other + "/runtime");
  std::filesystem::permissions(Other + "/runtime", std::filesystem::perms::owner_all);
  const pid_t First = S.Start({TAZUCLICK}, "first.log");
  ASSERT_TRUE(e2e::WaitFor([&] { return S.FindWindow(Title) != 0; }, 10s));
  const pid_t Second =
      S.Start({TAZUCLICK}, "second.log",
              {"XDG_RUNTIME_DIR=" + Other + "/runtime", "XDG_CONFIG_HOME=" + Other + "/config"});
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        int Toolbars = 0;
        for (std::uintptr_t W : S.Stacking())
          Toolbars += S.Geometry(W).Width == 226;
        return Toolbars == 2;
      },
      10s));
  std::this_thread::sleep_for(1s); // both have shown and raised once
  ASSERT_TRUE(S.Running(First) && S.Running(Second));
  // Raises are answered at most a few times a second; looping, each copy
  // answered the other's at once, thousands of times a second.
  const int Restacks = RestacksDuring(S.DisplayName(), 2s);
  ASSERT_GE(Restacks, 0) << "cannot open the display";
  EXPECT_LE(Restacks, 20) << "restacking events in 2 s";
}

} // namespace
