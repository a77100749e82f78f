// Random pointer walks away from the toolbar with both options on: rests of
// any length, trembles within reach, jumps, slow drifts, at every dwell time of
// the menu. Whatever the walk, these hold:
//   - a click comes exactly one dwell after a move to a place that began a
//     rest, and every place the pointer held since lay within 10 pixels of
//     that place on each axis, the click's spot too;
//   - the view shows and hides in turn, starting hidden;
//   - every click comes while the view shows, and the view hides at its time.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TPlace {
  std::int64_t Since; // virtual time of the move
  int X, Y;
};

struct TWalk {
  std::string Script;
  int Dwell = 0; // ms
  std::vector<std::pair<int, int>> Moves;
};

TWalk MakeWalk(unsigned WalkStart, int Steps) {
  std::mt19937 Random(WalkStart);
  auto Uniform = [&](int From, int To) {
    return std::uniform_int_distribution<int>(From, To)(Random);
  };
  const struct {
    const char* Item;
    int Dwell;
  } Times[] = {{"Time05", 500}, {"Time1", 1000}, {"Time2", 2000}, {"Time3", 3000}};
  const auto& Time = Times[Uniform(0, 3)];
  TWalk W;
  W.Dwell = Time.Dwell;
  std::ostringstream S;
  S << "pointer 300 300\nstart\nmenu " << Time.Item << "\nmenu SteadyRest\nmenu CountdownView\n";
  int X = 300, Y = 300;
  auto Move = [&](int NewX, int NewY) {
    X = std::clamp(NewX, 0, 600);
    Y = std::clamp(NewY, 0, 400);
    W.Moves.emplace_back(X, Y);
    S << "move " << X << " " << Y << "\ndump\n";
  };
  for (int I = 0; I < Steps; ++I) {
    switch (Uniform(0, 3)) {
    case 0: // a jump
      Move(Uniform(0, 600), Uniform(0, 400));
      break;
    case 1: // a tremble within reach of where it is
      Move(X + Uniform(-5, 5), Y + Uniform(-5, 5));
      break;
    case 2: // a drift just beyond reach
      Move(X + Uniform(-12, 12), Y + Uniform(-12, 12));
      break;
    default:
      break;
    }
    S << "wait " << 100 * Uniform(1, Uniform(0, 3) == 0 ? 40 : 4) << "\n";
  }
  W.Script = S.str();
  return W;
}

class SteadyRestWalk : public ::testing::TestWithParam<unsigned> {};

TEST_P(SteadyRestWalk, ClicksOnlyAfterAWholeSteadyDwellWithTheViewShown) {
  const TWalk W = MakeWalk(GetParam(), 400);
  std::istringstream In(W.Script);
  std::ostringstream Out, Err;
  ASSERT_EQ(RunScenario(In, Out, Err), 0) << Err.str();

  std::vector<TPlace> Places{{0, 300, 300}};
  struct TClick {
    std::int64_t Time;
    int X, Y;
  };
  std::vector<TClick> Clicks;
  bool Shown = false;
  std::int64_t HiddenAt = -1;
  std::istringstream Trace(Out.str());
  for (std::string Line; std::getline(Trace, Line);) {
    std::istringstream Words(Line);
    std::int64_t Time = 0;
    std::string Word;
    Words >> Time >> Word;
    if (Word == "state") { // the dump after a move tells when it came
      const auto& [X, Y] = W.Moves.at(Places.size() - 1);
      Places.push_back({Time, X, Y});
    } else if (Word == "indicator") {
      std::string What;
      Words >> What;
      ASSERT_EQ(What, Shown ? "hide" : "show") << "at " << Time;
      Shown = !Shown;
      if (!Shown) HiddenAt = Time;
    } else if (Word == "mouse_event") {
      std::string Flags;
      TClick C{Time, 0, 0};
      Words >> Flags >> C.X >> C.Y;
      if (Flags != "0x8002") continue;
      EXPECT_EQ(HiddenAt, Time) << "the view was not shown up to the click at " << Time;
      Clicks.push_back(C);
    }
  }
  ASSERT_EQ(Places.size(), W.Moves.size() + 1);
  EXPECT_FALSE(Clicks.empty()) << "a walk with no click tests little";

  auto Near = [](const TPlace& A, int X, int Y) {
    return std::abs(A.X - X) <= 10 && std::abs(A.Y - Y) <= 10;
  };
  for (const TClick& C : Clicks) {
    // The move that began the rest, a dwell before the click (the last one
    // then: several moves may come at one moment).
    const TPlace* Rest = nullptr;
    for (const TPlace& P : Places)
      if (P.Since == C.Time - W.Dwell) Rest = &P;
    ASSERT_NE(Rest, nullptr) << "no move a dwell before the click at " << C.Time;
    EXPECT_TRUE(Near(*Rest, C.X, C.Y)) << "click at " << C.Time;
    for (const TPlace& P : Places) {
      if (P.Since <= Rest->Since || P.Since >= C.Time) continue;
      EXPECT_TRUE(Near(*Rest, P.X, P.Y))
          << "click at " << C.Time << " on " << C.X << "," << C.Y << ", but the pointer was at "
          << P.X << "," << P.Y << " from " << P.Since;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, SteadyRestWalk, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
