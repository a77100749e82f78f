// The steady-rest rule on plain samples, on both sides of each boundary: the
// reach of 10 pixels, the longest gap of 150 ms, the window's open start.
#include "core/SteadyRest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::TSteadyRest;
using platform::TPoint;

struct TSample {
  std::int64_t Time;
  TPoint Spot;
};

// Samples every 100 ms from From to To, all at Spot.
std::vector<TSample> Every100(std::int64_t From, std::int64_t To, TPoint Spot) {
  std::vector<TSample> Out;
  for (std::int64_t T = From; T <= To; T += 100)
    Out.push_back({T, Spot});
  return Out;
}

TSteadyRest Make(const std::vector<TSample>& Samples) {
  TSteadyRest R;
  for (const TSample& S : Samples)
    R.Add(S.Time, S.Spot);
  return R;
}

struct TWindowCase {
  const char* Name;
  std::vector<TSample> Samples;
  bool Steady; // at 100,100 over (1000, 4000]
};

void PrintTo(const TWindowCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class SteadyWindow : public ::testing::TestWithParam<TWindowCase> {};

TEST_P(SteadyWindow, NeedsSamplesOverTheWholeWindowWithinReach) {
  EXPECT_EQ(Make(GetParam().Samples).SteadyAt({100, 100}, 1000, 4000), GetParam().Steady);
}

std::vector<TSample> With(std::vector<TSample> Samples, std::int64_t Time, TPoint Spot) {
  for (TSample& S : Samples)
    if (S.Time == Time) S.Spot = Spot;
  return Samples;
}

std::vector<TSample> Without(std::vector<TSample> Samples, std::int64_t From, std::int64_t To) {
  std::erase_if(Samples, [&](const TSample& S) { return S.Time >= From && S.Time <= To; });
  return Samples;
}

const std::vector<TSample> Rest = Every100(1000, 3900, {100, 100});

INSTANTIATE_TEST_SUITE_P(
    Table, SteadyWindow,
    ::testing::Values(TWindowCase{"RestedThroughout", Rest, true},
                      TWindowCase{"NoSamples", {}, false},
                      TWindowCase{"TenPixelsAcrossIsStillNear", With(Rest, 2500, {110, 90}), true},
                      TWindowCase{"ElevenPixelsAcrossIsAway", With(Rest, 2500, {111, 100}), false},
                      TWindowCase{"ElevenPixelsDownIsAway", With(Rest, 2500, {100, 89}), false},
                      // The window starts after From: a sample there saw the pointer arrive.
                      TWindowCase{"AwayAtTheWindowsStartOnly", With(Rest, 1000, {300, 300}), true},
                      TWindowCase{"AwayJustInside", With(Rest, 1100, {300, 300}), false},
                      TWindowCase{"AwayAtTheLastSample", With(Rest, 3900, {300, 300}), false},
                      TWindowCase{"StartedHalfAPeriodLate", Every100(1050, 3950, {100, 100}), true},
                      TWindowCase{"StartedLaterThanThat", Every100(1051, 3951, {100, 100}), false},
                      TWindowCase{"GapOfTwoPeriods", Without(Rest, 2100, 2100), false},
                      TWindowCase{"PausedHalfway", Without(Rest, 2000, 2500), false},
                      TWindowCase{"StoppedTwoPeriodsBeforeTheTick", Without(Rest, 3900, 3900),
                                  false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(SteadyRest, GapsAreMeasuredToTheMillisecond) {
  // 150 ms between two samples is no gap yet; 151 is.
  TSteadyRest R = Make({{1000, {0, 0}}, {1150, {0, 0}}, {1300, {0, 0}}});
  EXPECT_TRUE(R.SteadyAt({0, 0}, 1000, 1450));
  EXPECT_FALSE(R.SteadyAt({0, 0}, 1000, 1451));
  R.Add(1451, {0, 0});
  EXPECT_FALSE(R.SteadyAt({0, 0}, 1000, 1451)) << "1300 to 1451 is a gap";
}

TEST(SteadyRest, ForgettingKeepsWhatLaterWindowsNeed) {
  TSteadyRest R = Make(Every100(0, 5000, {7, 7}));
  R.Forget(2050);
  EXPECT_TRUE(R.SteadyAt({7, 7}, 2000, 5000)) << "the sample at 2000 still shows the start";
  R.Forget(3000);
  EXPECT_FALSE(R.SteadyAt({7, 7}, 2000, 5000)) << "no window from 2000 is asked any more";
  EXPECT_TRUE(R.SteadyAt({7, 7}, 3000, 5000));
  R.Clear();
  EXPECT_TRUE(R.Empty());
  EXPECT_FALSE(R.SteadyAt({7, 7}, 3000, 5000));
}

struct THoldCase {
  const char* Name;
  std::vector<TSample> Samples;
  std::int64_t From, Now;
  bool Holding; // with the pointer at 100,100 now
};

void PrintTo(const THoldCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class SteadyHolding : public ::testing::TestWithParam<THoldCase> {};

TEST_P(SteadyHolding, ShowsOnlyAStillPointerInACoveredWindow) {
  const THoldCase& C = GetParam();
  EXPECT_EQ(Make(C.Samples).Holding({100, 100}, C.From, C.Now), C.Holding);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SteadyHolding,
    ::testing::Values(
        THoldCase{"StillForThreePeriods", Every100(1000, 1300, {100, 100}), 1000, 1300, true},
        THoldCase{"StillForTwoPeriods", Every100(1000, 1200, {100, 100}), 1000, 1200, false},
        THoldCase{"JustStarted", Every100(1000, 1000, {100, 100}), 1000, 1000, false},
        // Still since before a tick that just passed: the new window shows at once.
        THoldCase{"AtTheStartOfTheNextWindow", Every100(1000, 4000, {100, 100}), 4000, 4000, true},
        THoldCase{"MovedAtTheWindowsStart", With(Every100(1000, 4300, {100, 100}), 4000, {0, 0}),
                  4000, 4300, false},
        THoldCase{"MovedEarlierInTheWindow", With(Every100(1000, 3000, {100, 100}), 1500, {0, 0}),
                  1000, 3000, false},
        THoldCase{"SamplingBeganInsideTheWindow", Every100(2000, 3000, {100, 100}), 1000, 3000,
                  false},
        THoldCase{"SamplesStoppedTwoPeriodsAgo", Every100(1000, 2800, {100, 100}), 1000, 3000,
                  false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
