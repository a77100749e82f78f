// The pointer's path while a click can come, sampled every SamplePeriod, and the
// steady-rest rule on it. A dwell window (From, To] is steady at a spot when
// the samples cover it, never more than a period and a half apart from its
// start to its end, and each sample inside lies within Reach pixels of the spot
// on both axes. Plain values only: times in the backend's milliseconds, points
// in screen pixels, samples given in time order. Owns nothing but the samples.
#pragma once

#include "platform/Desktop.h"

#include <cstdint>
#include <deque>

namespace core {

class TSteadyRest {
public:
  static constexpr std::int64_t SamplePeriod = 100;
  // The movement probe's threshold.
  static constexpr std::int32_t Reach = 10;

  void Clear() { FSamples.clear(); }
  bool Empty() const { return FSamples.empty(); }
  void Add(std::int64_t Time, platform::TPoint Spot);
  // Drops what no window starting at Before or later needs.
  void Forget(std::int64_t Before);

  // The tick's rule: the pointer stayed near Spot all through (From, To].
  bool SteadyAt(platform::TPoint Spot, std::int64_t From, std::int64_t To) const;
  // The view's rule at Now, inside a window that started at From: the window
  // would be steady if the pointer stayed at Spot from now on, and the samples
  // have seen it near Spot for StillFor already, so that a pointer that only
  // pauses on its way does not flash the view.
  bool Holding(platform::TPoint Spot, std::int64_t From, std::int64_t Now) const;
  static constexpr std::int64_t StillFor = 3 * SamplePeriod;

private:
  struct TSample {
    std::int64_t Time;
    platform::TPoint Spot;
  };
  static bool Near(platform::TPoint A, platform::TPoint B);
  bool Covered(std::int64_t From, std::int64_t To) const;

  std::deque<TSample> FSamples;
};

} // namespace core
