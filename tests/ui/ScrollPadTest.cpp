// The scroll pad's place beside its spot, its cells, and its picture.
#include "ui/ScrollPad.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace platform {
void PrintTo(const TPoint& P, std::ostream* Out) {
  *Out << P.x << "," << P.y;
}
} // namespace platform

namespace {

using platform::TPoint;
using platform::TRect;
using ui::TScrollPadCell;

TEST(ScrollPadPlace, SitsBesideTheSpotOnItsMonitorNeverOverIt) {
  const std::vector<TRect> Two = {{0, 0, 1280, 1024}, {-1024, 0, 0, 768}};
  const struct {
    TPoint Spot;
    double Scale;
    TPoint Expected;
  } Cases[] = {
      {{300, 300}, 1, {316, 316}},
      {{1168, 300}, 1, {1184, 316}},  // just fits: ends at the right edge
      {{1169, 300}, 1, {1057, 316}},  // one more and it goes to the left
      {{300, 1015}, 1, {316, 903}},   // above, by the bottom
      {{1279, 1023}, 1, {1167, 911}}, // a corner: both
      {{-10, 760}, 1, {-122, 648}},   // the left monitor's own corner
      {{-1000, 10}, 1, {-984, 26}},
      {{300, 300}, 2, {332, 332}}, // gap and cells scale
      {{1200, 300}, 2, {976, 332}},
      {{2000, 2000}, 1, {1888, 1888}}, // off every monitor: the nearest one's edges
  };
  for (const auto& C : Cases) {
    const TPoint P = ui::ScrollPadPlace(C.Spot, Two, C.Scale);
    EXPECT_EQ(P, C.Expected) << C.Spot.x << "," << C.Spot.y << " at " << C.Scale;
    EXPECT_EQ(ui::ScrollPadCellAt(P, C.Scale, C.Spot), TScrollPadCell::None)
        << "the pad covers its spot " << C.Spot.x << "," << C.Spot.y;
  }
}

TEST(ScrollPadCellAt, TellsEachCellAndNothingOffThePad) {
  const TPoint At{100, 200};
  const struct {
    TPoint P;
    double Scale;
    TScrollPadCell Expected;
  } Cases[] = {
      {{100, 200}, 1, TScrollPadCell::Corner}, {{131, 231}, 1, TScrollPadCell::Corner},
      {{132, 200}, 1, TScrollPadCell::Up},     {{100, 232}, 1, TScrollPadCell::Left},
      {{150, 250}, 1, TScrollPadCell::Close},  {{195, 250}, 1, TScrollPadCell::Right},
      {{150, 295}, 1, TScrollPadCell::Down},   {{195, 295}, 1, TScrollPadCell::Corner},
      {{196, 250}, 1, TScrollPadCell::None},   {{99, 250}, 1, TScrollPadCell::None},
      {{150, 199}, 1, TScrollPadCell::None},   {{150, 296}, 1, TScrollPadCell::None},
      {{200, 300}, 2, TScrollPadCell::Close},  {{291, 391}, 2, TScrollPadCell::Corner},
      {{292, 300}, 2, TScrollPadCell::None},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ui::ScrollPadCellAt(At, C.Scale, C.P), C.Expected) << C.P.x << "," << C.P.y;
}

TEST(ScrollPadStep, TurnsTheWheelTheArrowsWayOnly) {
  EXPECT_EQ(ui::ScrollPadStep(TScrollPadCell::Up).Dy, 120);
  EXPECT_EQ(ui::ScrollPadStep(TScrollPadCell::Down).Dy, -120);
  EXPECT_EQ(ui::ScrollPadStep(TScrollPadCell::Left).Dx, -120);
  EXPECT_EQ(ui::ScrollPadStep(TScrollPadCell::Right).Dx, 120);
  for (TScrollPadCell C : {TScrollPadCell::Close, TScrollPadCell::Corner, TScrollPadCell::None}) {
    EXPECT_EQ(ui::ScrollPadStep(C).Dy, 0);
    EXPECT_EQ(ui::ScrollPadStep(C).Dx, 0);
  }
}

TEST(ScrollPadPixels, DrawEachArrowPointingItsWayAndTheCornersBare) {
  for (double Scale : {1.0, 1.5, 2.0}) {
    const int Side = ui::ScaledScrollPadSide(Scale), Cell = ui::ScaledScrollPadCell(Scale);
    const std::vector<std::uint32_t> Pixels = ui::ScrollPadPixels(Scale);
    ASSERT_EQ(Pixels.size(), static_cast<std::size_t>(Side) * Side);
    auto At = [&](int Column, int Row, double U, double V) {
      return Pixels[static_cast<std::size_t>(Row * Cell + V * Cell) * Side +
                    static_cast<std::size_t>(Column * Cell + U * Cell)];
    };
    const std::uint32_t Face = At(1, 0, 0.5, 0.15);
    // Each arrow's mark is wide at its base and narrow at its tip.
    EXPECT_NE(At(1, 0, 0.35, 0.65), Face) << Scale; // ▲ base
    EXPECT_EQ(At(1, 0, 0.35, 0.35), Face) << Scale; // beside its tip
    EXPECT_NE(At(1, 2, 0.35, 0.35), Face) << Scale; // ▼ base, above
    EXPECT_EQ(At(1, 2, 0.35, 0.65), Face) << Scale;
    EXPECT_NE(At(0, 1, 0.65, 0.35), Face) << Scale; // ◀ base, right
    EXPECT_EQ(At(0, 1, 0.35, 0.35), Face) << Scale;
    EXPECT_NE(At(2, 1, 0.35, 0.35), Face) << Scale; // ▶ base, left
    EXPECT_EQ(At(2, 1, 0.65, 0.35), Face) << Scale;
    EXPECT_NE(At(1, 1, 0.5, 0.5), Face) << Scale; // ✕
    EXPECT_NE(At(1, 1, 0.5, 0.5), At(1, 0, 0.5, 0.6)) << "the close mark looks like an arrow";
    // A corner holds one colour inside its outline, unlike the face.
    std::set<std::uint32_t> Corner;
    for (double U = 0.2; U < 0.8; U += 0.05)
      for (double V = 0.2; V < 0.8; V += 0.05)
        Corner.insert(At(2, 2, U, V));
    EXPECT_EQ(Corner.size(), 1u) << Scale;
    EXPECT_NE(*Corner.begin(), Face) << Scale;
    for (std::uint32_t P : Pixels)
      ASSERT_EQ(P >> 24, 0xFFu) << "the pad is opaque";
  }
}

} // namespace
