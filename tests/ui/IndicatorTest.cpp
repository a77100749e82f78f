// The countdown view's model, shared by every backend: how full it is, where
// it goes beside the pointer, and what it looks like, at each display scale.
#include "ui/Indicator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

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

// The ring's side and its gap from the hot spot, in device pixels.
struct TScaleCase {
  const char* Name;
  double Scale;
  int Size, Gap;
};

void PrintTo(const TScaleCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

struct TPlaceCase {
  const char* Name;
  double Scale;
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
  const TPoint P = ui::IndicatorPlace(C.Pointer, Monitor, C.Scale);
  EXPECT_EQ(P.x, C.Place.x);
  EXPECT_EQ(P.y, C.Place.y);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IndicatorPlace,
    ::testing::Values(
        TPlaceCase{"BelowRight", 1, {-600, 500}, {-584, 516}},
        TPlaceCase{"LastColumnThatFitsRight", 1, {-44, 500}, {-28, 516}},
        TPlaceCase{"RightEdgeFlipsLeft", 1, {-43, 500}, {-87, 516}},
        TPlaceCase{"BottomEdgeFlipsUp", 1, {-600, 1000}, {-584, 956}},
        TPlaceCase{"BottomRightCorner", 1, {-1, 1023}, {-45, 979}},
        TPlaceCase{"TopLeftCorner", 1, {-1280, 0}, {-1264, 16}},
        // 42 pixels, 24 from the pointer.
        TPlaceCase{"BelowRightAtOneAndAHalf", 1.5, {-600, 500}, {-576, 524}},
        TPlaceCase{"LastColumnThatFitsRightAtOneAndAHalf", 1.5, {-66, 500}, {-42, 524}},
        TPlaceCase{"RightEdgeFlipsLeftAtOneAndAHalf", 1.5, {-65, 500}, {-131, 524}},
        TPlaceCase{"LastRowThatFitsBelowAtOneAndAHalf", 1.5, {-600, 958}, {-576, 982}},
        TPlaceCase{"BottomEdgeFlipsUpAtOneAndAHalf", 1.5, {-600, 959}, {-576, 893}},
        TPlaceCase{"TopLeftCornerAtOneAndAHalf", 1.5, {-1280, 0}, {-1256, 24}},
        // 56 pixels, 32 from the pointer.
        TPlaceCase{"BelowRightAtTwo", 2, {-600, 500}, {-568, 532}},
        TPlaceCase{"LastColumnThatFitsRightAtTwo", 2, {-88, 500}, {-56, 532}},
        TPlaceCase{"RightEdgeFlipsLeftAtTwo", 2, {-87, 500}, {-175, 532}},
        TPlaceCase{"BottomEdgeFlipsUpAtTwo", 2, {-600, 1000}, {-568, 912}},
        TPlaceCase{"BottomRightCornerAtTwo", 2, {-1, 1023}, {-89, 935}},
        TPlaceCase{"TopLeftCornerAtTwo", 2, {-1280, 0}, {-1248, 32}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

class IndicatorScale : public ::testing::TestWithParam<TScaleCase> {};

TEST_P(IndicatorScale, IsItsScaledSize) {
  const TScaleCase& C = GetParam();
  EXPECT_EQ(ui::ScaledIndicatorSize(C.Scale), C.Size);
  EXPECT_EQ(ui::IndicatorPixels(0.5, C.Scale).size(), static_cast<std::size_t>(C.Size * C.Size));
}

// Wherever the pointer is on a small monitor, even one too small for the ring
// on either side, the ring keeps at least the scaled gap from the hot spot
// across or down, so it misses the arrow that the system draws at that scale.
TEST_P(IndicatorScale, KeepsClearOfThePointer) {
  const TScaleCase& C = GetParam();
  const TRect Small{0, 0, 100, 80};
  for (int Y = -5; Y < 85; ++Y)
    for (int X = -5; X < 105; ++X) {
      const TPoint P = ui::IndicatorPlace({X, Y}, Small, C.Scale);
      const bool Inside = X >= P.x && X < P.x + C.Size && Y >= P.y && Y < P.y + C.Size;
      ASSERT_FALSE(Inside) << X << "," << Y;
      const int Across = std::max(P.x - X, X - (P.x + C.Size));
      const int Down = std::max(P.y - Y, Y - (P.y + C.Size));
      ASSERT_GE(Across, C.Gap) << X << "," << Y;
      ASSERT_GE(Down, C.Gap) << X << "," << Y;
    }
}

TEST_P(IndicatorScale, IsARingThatFillsClockwiseFromTwelve) {
  const double Scale = GetParam().Scale;
  const int N = ui::ScaledIndicatorSize(Scale);
  auto At = [N](const std::vector<std::uint32_t>& Pixels, int X, int Y) {
    return Pixels[static_cast<std::size_t>(Y * N + X)];
  };
  // On the band, clear of its rims: 3 pixels in at scale 1.
  const int In = ui::ScaleValue(3, Scale);
  const auto Quarter = ui::IndicatorPixels(0.3, Scale);
  ASSERT_EQ(Quarter.size(), static_cast<std::size_t>(N * N));
  // Transparent in the middle and in the corners, opaque on the ring.
  EXPECT_EQ(At(Quarter, N / 2, N / 2) >> 24, 0u);
  EXPECT_EQ(At(Quarter, 0, 0) >> 24, 0u);
  EXPECT_EQ(At(Quarter, N - 1, N - 1) >> 24, 0u);
  const std::uint32_t Right = At(Quarter, N - 1 - In, N / 2), Left = At(Quarter, In, N / 2);
  const std::uint32_t Top = At(Quarter, N / 2 + 1, In);
  EXPECT_EQ(Right >> 24, 0xFFu);
  EXPECT_EQ(Right, Top) << "three o'clock and just after twelve are both filled at 0.3";
  EXPECT_NE(Left, Right) << "nine o'clock is not yet filled";
  EXPECT_EQ(At(ui::IndicatorPixels(0.0, Scale), N - 1 - In, N / 2), Left) << "empty: all track";
  EXPECT_EQ(At(ui::IndicatorPixels(1.0, Scale), In, N / 2), Right) << "full: all filled";
}

INSTANTIATE_TEST_SUITE_P(Scales, IndicatorScale,
                         ::testing::Values(TScaleCase{"One", 1.0, 28, 16},
                                           TScaleCase{"OneAndAHalf", 1.5, 42, 24},
                                           TScaleCase{"Two", 2.0, 56, 32}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The ring at scale 2 against the ring at scale 1, both at a fill that shows
// rim, track and fill. Each pixel is told by its colour, unpremultiplied, as
// the nearest of the colours that the scale-1 ring has opaque.
class IndicatorAtTwo : public ::testing::Test {
protected:
  static constexpr int N = ui::IndicatorSize;
  static constexpr int Clear = -1, Edge = -2;

  void SetUp() override {
    One = ui::IndicatorPixels(0.3, 1.0);
    Two = ui::IndicatorPixels(0.3, 2.0);
    ASSERT_EQ(Two.size(), static_cast<std::size_t>(4 * N * N));
    std::set<std::uint32_t> Opaque;
    for (std::uint32_t P : One)
      if (P >> 24 == 0xFF) Opaque.insert(P & 0xFFFFFF);
    Palette.assign(Opaque.begin(), Opaque.end());
    ASSERT_EQ(Palette.size(), 3u) << "rim, track and fill";
  }

  // The palette's index of the pixel's colour, Clear where fully transparent.
  int Colour(std::uint32_t P) const {
    const unsigned A = P >> 24;
    if (A == 0) return Clear;
    int Best = 0, BestDistance = 1 << 30;
    for (std::size_t I = 0; I < Palette.size(); ++I) {
      int Distance = 0;
      for (int Shift : {0, 8, 16})
        Distance += std::abs(static_cast<int>(((P >> Shift) & 0xFF) * 255 / A) -
                             static_cast<int>((Palette[I] >> Shift) & 0xFF));
      if (Distance < BestDistance) Best = static_cast<int>(I), BestDistance = Distance;
    }
    return Best;
  }

  // Like Colour, but Edge for a smoothed pixel.
  int Kind(std::uint32_t P) const {
    const unsigned A = P >> 24;
    return A != 0 && A != 0xFF ? Edge : Colour(P);
  }

  std::vector<std::uint32_t> One, Two;
  std::vector<std::uint32_t> Palette;
};

// Every scale-1 pixel inside a patch of one kind (clear, or one opaque colour)
// is, doubled, a 2 x 2 block of that kind: the ring is in the same place,
// with its band as wide, relative to the window.
TEST_F(IndicatorAtTwo, HasTheRingWhereScaleOneHasIt) {
  int Compared = 0;
  for (int Y = 0; Y < N; ++Y)
    for (int X = 0; X < N; ++X) {
      const int K = Kind(One[Y * N + X]);
      if (K == Edge) continue;
      bool Patch = true;
      for (int Dy = -1; Dy <= 1; ++Dy)
        for (int Dx = -1; Dx <= 1; ++Dx) {
          const int Nx = X + Dx, Ny = Y + Dy;
          if (Nx >= 0 && Ny >= 0 && Nx < N && Ny < N && Kind(One[Ny * N + Nx]) != K) Patch = false;
        }
      if (!Patch) continue;
      ++Compared;
      for (int Dy = 0; Dy < 2; ++Dy)
        for (int Dx = 0; Dx < 2; ++Dx)
          EXPECT_EQ(Kind(Two[(2 * Y + Dy) * 2 * N + 2 * X + Dx]), K)
              << "scale-2 pixel " << 2 * X + Dx << "," << 2 * Y + Dy;
    }
  EXPECT_GT(Compared, N * N / 4) << "too few pixels to compare";
}

// Each colour covers four times its scale-1 area: the dark rims are as thick,
// relative to the ring, as the band.
TEST_F(IndicatorAtTwo, ScalesEachColoursArea) {
  std::array<double, 3> AreaOne{}, AreaTwo{};
  for (std::uint32_t P : One)
    if (const int C = Colour(P); C != Clear) AreaOne[C] += (P >> 24) / 255.0;
  for (std::uint32_t P : Two)
    if (const int C = Colour(P); C != Clear) AreaTwo[C] += (P >> 24) / 255.0;
  for (std::size_t I = 0; I < Palette.size(); ++I) {
    ASSERT_GT(AreaOne[I], 0.0);
    EXPECT_NEAR(AreaTwo[I] / AreaOne[I], 4.0, 0.4) << "colour " << std::hex << Palette[I];
  }
}

} // namespace
