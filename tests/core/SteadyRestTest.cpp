// Steady rest's rule on the pointer's motion, on plain values.
#include "core/SteadyRest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace {

using core::TSteadyRest;

struct TMotion {
  std::int64_t Time;
  int X, Y;
};

struct TRestCase {
  const char* Name;
  std::vector<TMotion> Motions;
  platform::TPoint Spot; // where the last rest began
  std::int64_t Since;    // and when
};

void PrintTo(const TRestCase& C, std::ostream* Out) {
  *Out << C.Name;
}

class SteadyRestRule : public ::testing::TestWithParam<TRestCase> {};

TEST_P(SteadyRestRule, ARestBeginsWhereThePointerLeavesTheReachOfTheLastOne) {
  TSteadyRest Rest;
  EXPECT_FALSE(Rest.Resting());
  for (const TMotion& M : GetParam().Motions)
    Rest.Moved(M.Time, {M.X, M.Y});
  ASSERT_TRUE(Rest.Resting());
  EXPECT_EQ(Rest.Spot(), GetParam().Spot);
  EXPECT_EQ(Rest.Since(), GetParam().Since);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SteadyRestRule,
    ::testing::Values(TRestCase{"OneMove", {{100, 50, 50}}, {50, 50}, 100},
                      // Within 10 px on both axes of where the rest began, however often.
                      TRestCase{"TremorKeepsTheRest",
                                {{100, 50, 50}, {200, 60, 40}, {300, 40, 60}, {400, 50, 55}},
                                {50, 50},
                                100},
                      // 11 px on one axis is a move: the rest begins again there.
                      TRestCase{
                          "ElevenPixelsBeginAnew", {{100, 50, 50}, {900, 61, 50}}, {61, 50}, 900},
                      TRestCase{"ElevenUpwards", {{100, 50, 50}, {900, 50, 39}}, {50, 39}, 900},
                      // A drift that stays near each last place still leaves the first.
                      TRestCase{"DriftLeavesTheSpot",
                                {{0, 0, 0}, {100, 6, 0}, {200, 12, 0}, {300, 18, 0}},
                                {12, 0},
                                200},
                      TRestCase{"BackWhereItWasIsANewRest",
                                {{0, 50, 50}, {100, 200, 200}, {200, 50, 50}},
                                {50, 50},
                                200}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(SteadyRest, MovedTellsWhenARestBegins) {
  TSteadyRest Rest;
  EXPECT_TRUE(Rest.Moved(0, {0, 0}));
  EXPECT_FALSE(Rest.Moved(10, {10, -10}));
  EXPECT_TRUE(Rest.Moved(20, {-11, 0}));
  Rest.Clear();
  EXPECT_FALSE(Rest.Resting());
  EXPECT_TRUE(Rest.Moved(30, {-11, 0}));
}

} // namespace
