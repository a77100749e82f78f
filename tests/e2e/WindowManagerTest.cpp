// The Linux program under the window managers people run, each in an Xvfb of
// its own: the cases a window manager changes. It frames, stacks and focuses
// the windows, moves the toolbar when asked to (Qt's startSystemMove sends it
// _NET_WM_MOVERESIZE, which bare X never sees) and sends close requests.
#include "ToolbarTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using e2e::HoldsFor;
using e2e::TWindowManager;
using e2e::WaitFor;

class ToolbarUnderWindowManager : public e2e::TToolbarTest,
                                  public ::testing::WithParamInterface<TWindowManager> {
protected:
  void SetUp() override {
    TToolbarTest::SetUp();
    S->StartWindowManager(GetParam());
  }

  // A second normal window; it takes the focus once mapped.
  std::uintptr_t StartCover(int X, int Y, int Width, int Height) {
    const std::string Log = S->Folder() + "/cover.log";
    S->Start({TAZU_XTARGET, Log, std::to_string(X), std::to_string(Y), std::to_string(Width),
              std::to_string(Height)},
             "cover.out");
    if (!WaitFor([&] { return !e2e::ReadLines(Log).empty(); }, 10s)) return 0;
    return std::stoul(e2e::ReadLines(Log).front().substr(6));
  }

  // Whether Upper's frame lies above Lower's on the screen.
  bool Above(std::uintptr_t Upper, std::uintptr_t Lower) {
    const auto Stack = S->Stacking();
    const auto U = std::find(Stack.begin(), Stack.end(), S->TopLevel(Upper));
    const auto L = std::find(Stack.begin(), Stack.end(), S->TopLevel(Lower));
    return U != Stack.end() && L != Stack.end() && U > L;
  }

  bool Focused(std::uintptr_t Window) {
    return S->Focus() == Window && S->ActiveWindow() != Toolbar;
  }

  // A dwell click on the target just left of the toolbar. The pointer then goes
  // to the toolbar's background within 10 pixels of it, too little to start the
  // countdown again: a menu opened there is not dwell-clicked (and so closed, as
  // Qt closes a menu clicked where it opened) before the pointer moves on.
  void DwellClickBesideTheToolbar() {
    const int X = Origin.X - 6, Y = CY(10);
    MoveTo(X, Y);
    const std::string Release = "release 1 " + std::to_string(X) + " " + std::to_string(Y);
    ASSERT_TRUE(WaitFor(
        [&] {
          const auto C = Clicks();
          return std::find(C.begin(), C.end(), Release) != C.end();
        },
        10s))
        << "no dwell click beside the toolbar";
  }

  int MenuX() const { return CX(1); }
  int MenuY() const { return CY(10); }

  void OpenMenu() {
    MoveTo(MenuX(), MenuY());
    S->Xdo({"click", "3"});
    ASSERT_TRUE(WaitFor([&] { return S->MenusShown() == 1; }, 10s)) << "no menu";
  }
};

TEST_P(ToolbarUnderWindowManager, StaysAboveAnActivatedWindow) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200, .On = false}));
  const std::uintptr_t Cover = StartCover(200, 150, 500, 300);
  ASSERT_NE(Cover, 0u) << "the second window did not show";
  auto ToolbarShown = [&] { return ClientPixel(5, 5) == 0x008000; };

  // Activated by a click on it: the full-screen target comes over the other.
  MoveTo(900, 800);
  S->Xdo({"click", "1"});
  ASSERT_TRUE(WaitFor([&] { return Above(Target, Cover); }, 5s))
      << "the click did not raise the target";
  EXPECT_TRUE(WaitFor([&] { return Above(Toolbar, Target) && ToolbarShown(); }, 5s));

  // Activated as a window list or a pager does it.
  S->Xdo({"windowactivate", "--sync", std::to_string(Cover)});
  ASSERT_TRUE(WaitFor([&] { return S->ActiveWindow() == Cover && Above(Cover, Target); }, 5s))
      << "the window manager did not raise the second window";
  EXPECT_TRUE(WaitFor([&] { return Above(Toolbar, Cover) && ToolbarShown(); }, 5s));
  EXPECT_TRUE(HoldsFor([&] { return Above(Toolbar, Cover) && ToolbarShown(); }, 1s));
}

TEST_P(ToolbarUnderWindowManager, NeverTakesTheFocus) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200}));
  // Away from the middle of the screen, where the pointer starts and may get a
  // dwell click of its own.
  const std::uintptr_t Cover = StartCover(800, 600, 400, 300);
  ASSERT_NE(Cover, 0u) << "the second window did not show";
  ASSERT_TRUE(WaitFor([&] { return Focused(Cover); }, 5s));
  const std::size_t Before = Events().size();

  // A dwell click gives the focus to the window clicked, as a click does.
  ASSERT_NO_FATAL_FAILURE(DwellClickBesideTheToolbar());
  auto FocusedAgain = [&] {
    const auto Lines = Events();
    return Focused(Target) &&
           std::find(Lines.begin() + Before, Lines.end(), "focusin") != Lines.end();
  };
  ASSERT_TRUE(WaitFor(FocusedAgain, 5s))
      << "focus " << e2e::Hex(S->Focus()) << ", active " << e2e::Hex(S->ActiveWindow());
  const std::size_t Seen = Events().size();

  // Its menu holds the keyboard while open; closed, it leaves the focus where it was.
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  S->Xdo({"key", "Escape"});
  ASSERT_TRUE(WaitFor([&] { return S->MenusShown() == 0; }, 5s)) << "the menu stayed open";
  EXPECT_TRUE(WaitFor([&] { return Focused(Target); }, 5s));

  // A press on its background, as when moving it, with no movement.
  S->Xdo({"click", "1"});
  EXPECT_TRUE(HoldsFor([&] { return Focused(Target); }, 1500ms))
      << "focus " << e2e::Hex(S->Focus()) << ", active " << e2e::Hex(S->ActiveWindow());
  // The menu took the key; only its release, once the menu let the keyboard
  // go, may reach the focused window.
  const auto Lines = Events();
  for (auto It = Lines.begin() + std::min(Seen, Lines.size()); It != Lines.end(); ++It)
    EXPECT_EQ(*It, "keyup Escape") << "the target lost the focus or received the menu's keys";
}

TEST_P(ToolbarUnderWindowManager, MovesByItsBackgroundThroughTheWindowManagerAndSavesThePosition) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 100, .Y = 120, .On = false}));
  e2e::TRootMessages Messages(S->DisplayName());
  MoveTo(CX(10), CY(10));
  S->Xdo({"mousedown", "1"});
  ASSERT_TRUE(WaitFor([&] { return Messages.Count("_NET_WM_MOVERESIZE") > 0; }, 5s))
      << "the window manager was not asked to move the toolbar";
  // The window follows the pointer while the button is down.
  MoveTo(CX(60), CY(40));
  EXPECT_TRUE(WaitToolbarAt(150, 150));
  MoveTo(CX(160), CY(110));
  S->Xdo({"mouseup", "1"});
  ASSERT_TRUE(WaitToolbarAt(250, 220));
  EXPECT_TRUE(WaitSavedAt(250, 220));
  EXPECT_TRUE(Clicks().empty()) << "a press on the toolbar reached the window below";
  EXPECT_TRUE(Focused(Target));
}

TEST_P(ToolbarUnderWindowManager, ACloseRequestEndsTheProgram) {
  WriteSettings({.X = 300, .Y = 200, .On = false});
  ASSERT_NO_FATAL_FAILURE(StartToolbar());
  std::filesystem::remove(S->SettingsPath());
  S->Output({"wmctrl", "-c", e2e::Title});
  const auto Status = S->WaitExit(App, 10s);
  ASSERT_TRUE(Status.has_value()) << "still running after the close request";
  App = -1;
  EXPECT_TRUE(e2e::ExitedWithZero(Status));
  // Closed as by its own menu: the settings are saved on the way out.
  EXPECT_NE(Settings().find("[起動時の横座標]\r\nXPOS=300\r\n"), std::string::npos) << Settings();
}

TEST_P(ToolbarUnderWindowManager, ItsMenuOpensAtThePointerAndADwellClickChoosesAnItem) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200, .Sound = true}));
  ASSERT_NO_FATAL_FAILURE(DwellClickBesideTheToolbar());
  const std::size_t ClicksBefore = Clicks().size();
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  const auto Menus = S->Menus();
  ASSERT_EQ(Menus.size(), 1u);
  const e2e::TGeometry Menu = Menus.front();
  EXPECT_EQ(Menu.X, MenuX());
  EXPECT_EQ(Menu.Y, MenuY());

  // The third of its rows, all of one height: サウンド（&S）, checked.
  MoveTo(Menu.X + Menu.Width / 2, Menu.Y + Menu.Height * (2 * SoundRow + 1) / (2 * MenuRows));
  ASSERT_TRUE(WaitFor([&] { return S->MenusShown() == 0; }, 10s)) << "no dwell click closed it";
  EXPECT_TRUE(
      WaitFor([&] { return Settings().find("[動作時の音]\r\nON=0\r\n") != std::string::npos; }, 5s))
      << Settings();
  EXPECT_EQ(Clicks().size(), ClicksBefore) << "the dwell click went past the menu";
  EXPECT_TRUE(Focused(Target));
}

TEST_P(ToolbarUnderWindowManager, ShowsTooltips) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200, .On = false}));
  ASSERT_TRUE(S->Tooltips().empty());
  const int X = CX(45), Y = CY(8); // on ダブル
  MoveTo(X - 5, Y);
  MoveTo(X, Y);
  ASSERT_TRUE(WaitFor([&] { return S->Tooltips().size() == 1; }, 5s)) << "no tooltip";
  const auto Tips = S->Tooltips();
  ASSERT_EQ(Tips.size(), 1u);
  const e2e::TGeometry Tip = Tips.front();
  EXPECT_GE(Tip.X, X - 16);
  EXPECT_LE(Tip.X, X + 32);
  EXPECT_GE(Tip.Y, Y);
  EXPECT_LE(Tip.Y, Y + 32);
  // Drawn over the target, below the toolbar, where the screen shows it.
  const int Row = Tip.Y + Tip.Height - 3;
  ASSERT_GT(Row, Origin.Y + Origin.Height);
  EXPECT_TRUE(WaitFor([&] { return S->Pixel(Tip.X + 3, Row) != 0x404060; }, 3s));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ToolbarUnderWindowManager,
                         ::testing::Values(TWindowManager::Openbox, TWindowManager::Xfwm4,
                                           TWindowManager::Mutter),
                         [](const auto& Info) {
                           return std::string(e2e::WindowManagerName(Info.param));
                         });

} // namespace
