// Steady rest on the Linux program, which learns of pointer motion from X as
// it happens: a pointer moved in steps and left resting is clicked once, at
// the resting spot, no sooner than a dwell (1 s) after its last motion by the
// X server's own clock. tazu-xtarget --motion logs the server's times: of the
// motion and presses it receives, and of the raw ones it sees under any grab.
#include "ToolbarTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using e2e::WaitFor;

constexpr int Dwell = 1000; // ms: Timer=10

// One line of the target's log: its words and, when it has one, the server time.
struct TLine {
  std::vector<std::string> Words;
  std::optional<unsigned long> At;

  bool Is(const std::string& Kind, const std::string& Button = "") const {
    return !Words.empty() && Words[0] == Kind &&
           (Button.empty() || (Words.size() > 1 && Words[1] == Button));
  }
  std::string Text() const {
    std::string Out;
    for (const std::string& W : Words)
      Out += (Out.empty() ? "" : " ") + W;
    return Out;
  }
};

TLine Parse(const std::string& Text) {
  TLine Line;
  std::istringstream In(Text);
  for (std::string Word; In >> Word;)
    if (Word.starts_with("s="))
      Line.At = std::stoul(Word.substr(2));
    else
      Line.Words.push_back(Word);
  return Line;
}

using TLog = std::vector<TLine>;

// Milliseconds from one server time to a later one; the server's clock wraps.
long Elapsed(unsigned long From, unsigned long To) {
  return static_cast<long>(static_cast<std::uint32_t>(To - From));
}

// The press at Press came a dwell or more after the last motion of MotionKind
// logged between From and it; that motion, when it is a window's, at Spot.
void ExpectADwellAfterTheLastMotion(TLog::const_iterator From, TLog::const_iterator Press,
                                    const std::string& MotionKind, const std::string& Spot = "") {
  const auto Motion =
      std::find_if(std::make_reverse_iterator(Press), std::make_reverse_iterator(From),
                   [&](const TLine& L) { return L.Is(MotionKind); });
  ASSERT_NE(Motion, std::make_reverse_iterator(From)) << "no " << MotionKind << " before the press";
  if (!Spot.empty()) {
    EXPECT_EQ(Motion->Text(), MotionKind + " " + Spot);
  }
  ASSERT_TRUE(Press->At && Motion->At);
  // The program's clock and the server's both count whole milliseconds.
  EXPECT_GE(Elapsed(*Motion->At, *Press->At), Dwell - 1)
      << "clicked before the rest lasted a dwell";
}

enum class TMover {
  Device, // XTest, which the server handles as a device's motion
  Warp,   // xdotool, whose mousemove warps the pointer: no raw motion
};

class LinuxRestMotion : public e2e::TToolbarTest {
protected:
  void StartWithMotionLog(bool WindowManager) {
    if (WindowManager) S->StartWindowManager(e2e::TWindowManager::Openbox);
    WriteSettings({.Timer = Dwell / 100, .SteadyRest = true});
    S->Start({TAZU_XTARGET, S->Folder() + "/target.log", "0", "0", "1280", "1024", "--motion"},
             "target.out");
    ASSERT_TRUE(WaitFor([&] { return !TargetLines().empty(); }, 10s))
        << e2e::ReadFile(S->Folder() + "/target.out");
    ASSERT_NO_FATAL_FAILURE(StartToolbar());
  }

  TLog Log() {
    TLog Out;
    for (const std::string& Text : Events())
      Out.push_back(Parse(Text));
    return Out;
  }

  // The target's presses and releases, without their times.
  std::vector<std::string> ClickLines() {
    std::vector<std::string> Out;
    for (const TLine& L : Log())
      if (L.Is("press") || L.Is("release")) Out.push_back(L.Text());
    return Out;
  }

  void Move(TMover Mover, int X, int Y) {
    if (Mover == TMover::Device)
      S->Warp(X, Y);
    else
      MoveTo(X, Y);
  }

  // Through the positions, Pause apart; the rest begins at the last.
  void Glide(TMover Mover, const std::vector<std::pair<int, int>>& Positions,
             std::chrono::milliseconds Pause) {
    for (std::size_t I = 0; I < Positions.size(); ++I) {
      if (I > 0) std::this_thread::sleep_for(Pause);
      Move(Mover, Positions[I].first, Positions[I].second);
    }
  }

  // Five positions 40 px apart to the right of X, Y.
  static std::vector<std::pair<int, int>> Steps(int X, int Y) {
    std::vector<std::pair<int, int>> Out;
    for (int Step = 0; Step < 5; ++Step)
      Out.push_back({X + 40 * Step, Y});
    return Out;
  }
};

struct TDeskCase {
  const char* Name;
  bool WindowManager; // openbox, else none
  TMover Mover;
};

void PrintTo(const TDeskCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class LinuxRestMotionDesk : public LinuxRestMotion,
                            public ::testing::WithParamInterface<TDeskCase> {};

TEST_P(LinuxRestMotionDesk, ClicksTheRestOnceADwellAfterItsLastMotion) {
  ASSERT_NO_FATAL_FAILURE(StartWithMotionLog(GetParam().WindowManager));
  Glide(GetParam().Mover, Steps(500, 400), 100ms);
  const std::string Spot = "660 400";
  // A warp is found when the program next wakes, at most a second later.
  ASSERT_TRUE(WaitClicks(2, 8s)) << "the rest was not clicked";
  std::this_thread::sleep_for(std::chrono::milliseconds(Dwell + 500));
  EXPECT_EQ(ClickLines(), (std::vector<std::string>{"press 1 " + Spot, "release 1 " + Spot}));
  const TLog Lines = Log();
  const auto Press =
      std::find_if(Lines.begin(), Lines.end(), [](const TLine& L) { return L.Is("press"); });
  ASSERT_NE(Press, Lines.end());
  ExpectADwellAfterTheLastMotion(Lines.begin(), Press, "motion", Spot);
}

INSTANTIATE_TEST_SUITE_P(Desks, LinuxRestMotionDesk,
                         ::testing::Values(TDeskCase{"NoWindowManager", false, TMover::Device},
                                           TDeskCase{"Openbox", true, TMover::Device},
                                           TDeskCase{"NoWindowManagerWarped", false, TMover::Warp}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// After a click the pointer rests with nothing awake; an excursion of 150 ms
// that comes back to the clicked spot is a new rest there all the same, which
// no sampling started only once the pointer is found away would see.
TEST_F(LinuxRestMotion, ClicksTheSpotAgainAfterAQuickExcursion) {
  ASSERT_NO_FATAL_FAILURE(StartWithMotionLog(false));
  S->Warp(600, 500);
  ASSERT_TRUE(WaitClicks(2, 5s)) << "the first rest was not clicked";
  std::this_thread::sleep_for(1500ms);
  Glide(TMover::Device, {{640, 500}, {680, 500}, {640, 500}, {600, 500}}, 50ms);
  ASSERT_TRUE(WaitClicks(4, 5s)) << "the rest after the excursion was not clicked";
  std::this_thread::sleep_for(std::chrono::milliseconds(Dwell + 500));
  EXPECT_EQ(ClickLines(), (std::vector<std::string>{"press 1 600 500", "release 1 600 500",
                                                    "press 1 600 500", "release 1 600 500"}));
  const TLog Lines = Log();
  const auto First =
      std::find_if(Lines.begin(), Lines.end(), [](const TLine& L) { return L.Is("press"); });
  ASSERT_NE(First, Lines.end());
  const auto Second =
      std::find_if(First + 1, Lines.end(), [](const TLine& L) { return L.Is("press"); });
  ASSERT_NE(Second, Lines.end());
  ExpectADwellAfterTheLastMotion(First, Second, "motion", "600 500");
}

// Our popup menu, opened by dwell, grabs the pointer, and the target sees none
// of its motion then: its raw events tell when the pointer last moved and when
// the button went down. The click a dwell after the rest closes the menu.
TEST_F(LinuxRestMotion, ClicksARestBesideOurOpenMenu) {
  ASSERT_NO_FATAL_FAILURE(StartWithMotionLog(false));
  ASSERT_NO_FATAL_FAILURE(OpenMenuByDwell());
  const std::vector<e2e::TGeometry> Menus = S->Menus();
  ASSERT_EQ(Menus.size(), 1u);
  const e2e::TGeometry M = Menus.front(), T = S->Geometry(Toolbar);
  Glide(TMover::Device, Steps(std::max(M.X + M.Width, T.X + T.Width) + 60, M.Y + M.Height / 2),
        100ms);
  ASSERT_TRUE(WaitFor([&] { return S->MenusShown() == 0; }, 5s)) << "the rest did not click";
  std::this_thread::sleep_for(std::chrono::milliseconds(Dwell + 500));

  const TLog Lines = Log();
  const auto Opened = std::find_if(Lines.begin(), Lines.end(),
                                   [](const TLine& L) { return L.Is("rawpress", "3"); });
  ASSERT_NE(Opened, Lines.end()) << "the target saw no right press";
  std::vector<std::string> Presses;
  for (auto L = Opened + 1; L != Lines.end(); ++L)
    if (L->Is("rawpress")) Presses.push_back(L->Text());
  ASSERT_EQ(Presses, std::vector<std::string>{"rawpress 1"}) << "not one click with the menu open";
  const auto Press =
      std::find_if(Opened + 1, Lines.end(), [](const TLine& L) { return L.Is("rawpress"); });
  ExpectADwellAfterTheLastMotion(Opened, Press, "rawmotion");
}

} // namespace
