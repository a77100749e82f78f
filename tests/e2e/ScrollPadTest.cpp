// Scrolling by dwell on the Linux program, as its users do it: the pointer
// moves and rests, nothing is clicked or typed. The wheel steps land on the
// window under the scroll spot while the pointer stays on the pad.
#include "ToolbarTest.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using e2e::WaitFor;

class ScrollByDwell : public e2e::TToolbarTest {
protected:
  void SetUp() override {
    TToolbarTest::SetUp();
    Watcher = XOpenDisplay(S->DisplayName().c_str());
    ASSERT_NE(Watcher, nullptr);
  }

  void TearDown() override {
    if (Watcher) XCloseDisplay(Watcher);
    TToolbarTest::TearDown();
  }

  // The pad: a mapped override-redirect window of its size at scale 1; 0 when
  // none is shown.
  std::uintptr_t Pad() {
    for (const std::uintptr_t W : S->OverrideRedirect()) {
      const e2e::TGeometry G = S->Geometry(W);
      if (G.Width == 96 && G.Height == 96) return W;
    }
    return 0;
  }

  // Whether W is the topmost mapped window of the screen, override-redirect or not.
  bool OnTop(std::uintptr_t W) {
    Window Root = 0, Parent = 0, *Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(Watcher, DefaultRootWindow(Watcher), &Root, &Parent, &Children, &Count))
      return false;
    Window Top = 0;
    for (unsigned I = 0; I < Count; ++I) {
      XWindowAttributes A;
      if (XGetWindowAttributes(Watcher, Children[I], &A) && A.map_state == IsViewable)
        Top = Children[I];
    }
    if (Children) XFree(Children);
    return Top == W;
  }

  std::string Pointer() {
    std::string Out = S->Output({"xdotool", "getmouselocation"});
    return Out.substr(0, Out.find(" screen:"));
  }

  // The target's lines of button B, presses and releases, from line From of Clicks() on.
  std::vector<std::string> Buttons(int B, std::size_t From = 0) {
    std::vector<std::string> Out = Clicks();
    Out.erase(Out.begin(), Out.begin() + std::min(From, Out.size()));
    std::erase_if(Out, [B](const std::string& L) {
      std::istringstream In(L);
      std::string Word;
      int Button = 0;
      return !(In >> Word >> Button) || Button != B;
    });
    return Out;
  }

  std::size_t Presses(int B) {
    const std::vector<std::string> Lines = Buttons(B);
    return std::count_if(Lines.begin(), Lines.end(),
                         [](const std::string& L) { return L.starts_with("press "); });
  }

  // Scroll chosen from the menu by dwell, and a rest at Spot: the pad beside it.
  void OpenPad(int X, int Y) {
    ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200}));
    ASSERT_NO_FATAL_FAILURE(OpenMenuByDwell());
    ASSERT_NO_FATAL_FAILURE(ChooseByDwell(ScrollRow));
    const std::size_t Before = Clicks().size();
    MoveTo(X, Y);
    ASSERT_TRUE(WaitFor([&] { return (ThePad = Pad()) != 0; }, 15s)) << "no pad";
    Place = S->Geometry(ThePad);
    EXPECT_EQ(Place.X, X + 16);
    EXPECT_EQ(Place.Y, Y + 16);
    EXPECT_EQ(Clicks().size(), Before) << "the rest that opened the pad pressed a button";
  }

  Display* Watcher = nullptr;
  std::uintptr_t ThePad = 0;
  e2e::TGeometry Place;
};

// Under openbox, the whole round: Scroll chosen from the menu, a rest over
// the target brings the pad beside it, a rest on ▼ turns the target's wheel at
// the spot step after step (the program's own steps never count as the user's
// press, which would close the pad) with the pointer left where it rests, the
// pad never takes the focus, a rest on ✕ closes it, and the next rest clicks.
TEST_F(ScrollByDwell, ThePadScrollsTheWindowUnderTheSpotUntilARestOnItsCloseMark) {
  S->StartWindowManager(e2e::TWindowManager::Openbox);
  const int X = 600, Y = 450;
  const std::string Spot = std::to_string(X) + " " + std::to_string(Y);
  ASSERT_NO_FATAL_FAILURE(OpenPad(X, Y));
  const std::size_t Before = Clicks().size();
  EXPECT_TRUE(WaitFor([&] { return OnTop(ThePad); }, 5s));

  const int DownX = Place.X + 48, DownY = Place.Y + 80;
  MoveTo(DownX, DownY);
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(WaitFor([&] { return Presses(5) >= 5; }, 15s)) << Presses(5) << " steps";
  EXPECT_EQ(Pointer(), "x:" + std::to_string(DownX) + " y:" + std::to_string(DownY));
  ASSERT_EQ(Pad(), ThePad) << "the pad went while its arrow was scrolling";
  const std::vector<std::string> Lines = Clicks();
  ASSERT_GT(Lines.size(), Before);
  for (std::size_t I = Before; I < Lines.size(); ++I)
    EXPECT_TRUE(Lines[I] == "press 5 " + Spot || Lines[I] == "release 5 " + Spot) << Lines[I];
  EXPECT_EQ(S->Focus(), Target);
  EXPECT_NE(S->ActiveWindow(), ThePad);
  for (const std::string& L : Events())
    EXPECT_NE(L, "focusout");

  MoveTo(Place.X + 48, Place.Y + 48);
  ASSERT_TRUE(WaitFor([&] { return Pad() == 0; }, 15s)) << "a rest on ✕ did not close the pad";
  const std::size_t Closed = Clicks().size();

  MoveTo(300, 700);
  EXPECT_TRUE(WaitFor([&] { return Buttons(1, Closed).size() >= 2; }, 15s))
      << "no click after the pad";
  EXPECT_EQ(Buttons(1, Closed), (std::vector<std::string>{"press 1 300 700", "release 1 300 700"}));
  EXPECT_EQ(Buttons(5, Closed), std::vector<std::string>{}) << "steps after the pad closed";
}

// Bare, where nothing else keeps the pad above: a window mapped later goes
// below it again. A wheel turn of the user's own on the pad reaches the window
// below and closes the pad; the user's hand is a second pointer here, whose
// presses come through an XTest device that is not the program's.
TEST_F(ScrollByDwell, ThePadStaysOnTopUntilTheUsersOwnWheelTurn) {
  ASSERT_NO_FATAL_FAILURE(OpenPad(600, 450));
  EXPECT_TRUE(WaitFor([&] { return OnTop(ThePad); }, 5s));
  const pid_t Cover =
      S->Start({TAZU_XTARGET, S->Folder() + "/cover.log", std::to_string(Place.X - 20),
                std::to_string(Place.Y + 20), "200", "150"},
               "cover.out");
  ASSERT_TRUE(WaitFor([&] { return e2e::ReadLines(S->Folder() + "/cover.log").size() > 0; }, 10s));
  EXPECT_TRUE(WaitFor([&] { return OnTop(ThePad); }, 5s)) << "the pad stayed covered";
  S->Stop(Cover);
  ASSERT_EQ(Pad(), ThePad);

  ASSERT_NO_FATAL_FAILURE(Run({"xinput", "create-master", "Hand"}));
  int Hand = -1, Count = 0;
  XIDeviceInfo* Devices = XIQueryDevice(Watcher, XIAllMasterDevices, &Count);
  for (int I = 0; I < Count; ++I)
    if (std::string(Devices[I].name) == "Hand pointer") Hand = Devices[I].deviceid;
  XIFreeDeviceInfo(Devices);
  ASSERT_GE(Hand, 0) << "no second pointer";
  ASSERT_TRUE(XISetClientPointer(Watcher, None, Hand) == Success);
  const int X = Place.X + 16, Y = Place.Y + 16; // an inert corner
  XIWarpPointer(Watcher, Hand, None, DefaultRootWindow(Watcher), 0, 0, 0, 0, X, Y);
  XTestFakeButtonEvent(Watcher, 5, True, CurrentTime);
  XTestFakeButtonEvent(Watcher, 5, False, CurrentTime);
  XSync(Watcher, False);
  EXPECT_TRUE(WaitFor([&] { return Pad() == 0; }, 10s)) << "the user's wheel left the pad open";
  const std::string At = " 5 " + std::to_string(X) + " " + std::to_string(Y);
  EXPECT_EQ(Buttons(5), (std::vector<std::string>{"press" + At, "release" + At}));
}

} // namespace
