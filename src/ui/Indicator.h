// The countdown view: a small ring beside the pointer that fills up until the
// click. The core decides when it shows and which countdown it follows; each
// backend owns its window and draws it with what is here, so every backend
// fills, places and paints it alike. Times are the backend's milliseconds,
// places screen pixels. Its size, stroke and gap from the pointer are written
// for scale 1 and grow with the display scale of its monitor, as the
// toolbar's layout does (Scaling.h), so that it keeps its look and stays
// clear of a cursor the system draws larger there.
#pragma once

#include "platform/Desktop.h"
#include "ui/Scaling.h"

#include <cstdint>
#include <vector>

namespace ui {

// One countdown period: empty at Start, full at Deadline, the click.
struct TCountdown {
  std::int64_t Start = 0;
  std::int64_t Deadline = 0;
  friend bool operator==(const TCountdown&, const TCountdown&) = default;
};

// The share of the period gone at Now, from 0 to 1.
double IndicatorFill(const TCountdown& Countdown, std::int64_t Now);

// Side of the ring's square window at scale 1.
inline constexpr int IndicatorSize = 28;
// That side in device pixels at a display scale.
inline int ScaledIndicatorSize(double Scale) {
  return ScaleValue(IndicatorSize, Scale);
}
// Never redrawn more often than this.
inline constexpr int IndicatorFramesPerSecond = 30;
// The fill is drawn in this many steps a turn, as fine as the ring's outer
// edge has pixels at scale 1; a frame that would draw the same step draws
// nothing.
inline constexpr int IndicatorSteps = 90;

// Top-left corner of the ring for a pointer at Pointer on a monitor of Bounds
// at Scale: below and to the right of the pointer, clear of the arrow's body,
// on the other side where the monitor ends. The hot spot itself is never inside.
platform::TPoint IndicatorPlace(platform::TPoint Pointer, const platform::TRect& Bounds,
                                double Scale);

// The ring's picture at a fill and a scale, ScaledIndicatorSize squared
// pixels, rows top down, each 0xAARRGGBB with premultiplied alpha; fully
// transparent off the ring.
std::vector<std::uint32_t> IndicatorPixels(double Fill, double Scale);

} // namespace ui
