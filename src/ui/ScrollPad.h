// The scroll pad: three by three cells beside the spot being scrolled, an
// arrow in each side's middle cell and a close mark in the centre; the
// corners do nothing. The core decides when it shows and where; each backend
// owns its window and paints it with what is here, so that every backend
// places and draws it alike. Sizes are written for scale 1 and grow with the
// display scale, as the toolbar's layout does (Scaling.h).
#pragma once

#include "platform/Desktop.h"
#include "ui/Scaling.h"

#include <cstdint>
#include <vector>

namespace ui {

enum class TScrollPadCell { None, Up, Down, Left, Right, Close, Corner };

// One cell's side at scale 1, and the gap between the spot and the pad.
inline constexpr int ScrollPadCellSize = 32;
inline constexpr int ScrollPadGap = 16;

inline int ScaledScrollPadCell(double Scale) {
  return ScaleValue(ScrollPadCellSize, Scale);
}
// The pad's square side in device pixels.
inline int ScaledScrollPadSide(double Scale) {
  return 3 * ScaledScrollPadCell(Scale);
}

// Top-left corner of the pad for a scroll spot: the gap right of and below
// the spot, flipped to its left and/or above it where the pad would leave the
// spot's monitor (the one holding the spot, else the nearest). The spot itself
// is never covered.
platform::TPoint ScrollPadPlace(platform::TPoint Spot, const std::vector<platform::TRect>& Monitors,
                                double Scale);

// The cell under a screen point, None off the pad.
TScrollPadCell ScrollPadCellAt(platform::TPoint TopLeft, double Scale, platform::TPoint P);

// One wheel step of an arrow cell, in wheel units: +120 is up / right.
struct TWheelStep {
  int Dy = 0;
  int Dx = 0;
};
TWheelStep ScrollPadStep(TScrollPadCell Cell);

// The pad's picture, ScaledScrollPadSide squared pixels, rows top down, each
// 0xAARRGGBB, opaque.
std::vector<std::uint32_t> ScrollPadPixels(double Scale);

} // namespace ui
