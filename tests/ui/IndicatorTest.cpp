// The countdown view's model, shared by every backend: how full it is, where
// it goes beside the pointer, and what it looks like.
#include "ui/Indicator.h"

#include <gtest/gtest.h>

namespace {

using platform::TPoint;
using platform::TRect;

TEST(Indicator, FillsFromEmptyAtTheStartToFullAtTheDeadline) {
  const ui::TCountdown C{1000, 4000};
  EXPECT_EQ(ui::IndicatorFill(C, 999), 0.0);
  EXPECT_EQ(ui::IndicatorFill(C, 1000), 0.0);
  EXPECT_DOUBLE_EQ(ui::IndicatorFill(C, 1750), 0.25);
  EXPECT_LT(ui::IndicatorFill(C, 3999), 1.0);
  EXPECT_EQ(ui::IndicatorFill(C, 4000), 1.0);
  EXPECT_EQ(ui::IndicatorFill(C, 9000), 1.0);
  EXPECT_EQ(ui::IndicatorFill({5, 5}, 0), 1.0) << "a period of no length is due at once";
}

struct TPlaceCase {
  const char* Name;
  TPoint Pointer;
  TPoint Place;
};

void PrintTo(const TPlaceCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class IndicatorPlace : public ::testing::TestWithParam<TPlaceCase> {};

const TRect Monitor{-1280, 0, 0, 1024}; // a monitor left of the primary one

TEST_P(IndicatorPlace, SitsBesideThePointerOnItsMonitor) {
  const TPlaceCase& C = GetParam();
  const TPoint P = ui::IndicatorPlace(C.Pointer, Monitor);
  EXPECT_EQ(P.x, C.Place.x);
  EXPECT_EQ(P.y, C.Place.y);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IndicatorPlace,
    ::testing::Values(TPlaceCase{"BelowRight", {-600, 500}, {-584, 516}},
                      TPlaceCase{"LastColumnThatFitsRight", {-44, 500}, {-28, 516}},
                      TPlaceCase{"RightEdgeFlipsLeft", {-43, 500}, {-87, 516}},
                      TPlaceCase{"BottomEdgeFlipsUp", {-600, 1000}, {-584, 956}},
                      TPlaceCase{"BottomRightCorner", {-1, 1023}, {-45, 979}},
                      TPlaceCase{"TopLeftCorner", {-1280, 0}, {-1264, 16}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Indicator, NeverCoversTheHotSpot) {
  const TRect Small{0, 0, 100, 80};
  for (int Y = -5; Y < 85; ++Y)
    for (int X = -5; X < 105; ++X) {
      const TPoint P = ui::IndicatorPlace({X, Y}, Small);
      const bool Inside =
          X >= P.x && X < P.x + ui::IndicatorSize && Y >= P.y && Y < P.y + ui::IndicatorSize;
      ASSERT_FALSE(Inside) << X << "," << Y;
    }
}

TEST(Indicator, IsARingThatFillsClockwiseFromTwelve) {
  constexpr int N = ui::IndicatorSize;
  auto At = [](const std::vector<std::uint32_t>& Pixels, int X, int Y) {
    return Pixels[static_cast<std::size_t>(Y * N + X)];
  };
  const auto Quarter = ui::IndicatorPixels(0.3);
  ASSERT_EQ(Quarter.size(), static_cast<std::size_t>(N * N));
  // Transparent in the middle and in the corners, opaque on the ring.
  EXPECT_EQ(At(Quarter, N / 2, N / 2) >> 24, 0u);
  EXPECT_EQ(At(Quarter, 0, 0) >> 24, 0u);
  const std::uint32_t Right = At(Quarter, N - 4, N / 2), Left = At(Quarter, 3, N / 2);
  const std::uint32_t Top = At(Quarter, N / 2 + 1, 3);
  EXPECT_EQ(Right >> 24, 0xFFu);
  EXPECT_EQ(Right, Top) << "three o'clock and just after twelve are both filled at 0.3";
  EXPECT_NE(Left, Right) << "nine o'clock is not yet filled";
  EXPECT_EQ(At(ui::IndicatorPixels(0.0), N - 4, N / 2), Left) << "empty: all track";
  EXPECT_EQ(At(ui::IndicatorPixels(1.0), 3, N / 2), Right) << "full: all filled";
}

} // namespace
