// Steady rest's rule on the pointer's motion, as the desktop reports it: a
// rest begins where the pointer arrives more than Reach pixels (on either
// axis) from where the current rest began, so that a tremor within Reach keeps
// the rest going, and it is complete one dwell time after it began. Plain
// values only: times in the backend's milliseconds, points in screen pixels,
// motions given in time order. Owns nothing but the current rest.
#pragma once

#include "platform/Desktop.h"

#include <cstdint>

namespace core {

class TSteadyRest {
public:
  // The movement probe's threshold.
  static constexpr std::int32_t Reach = 10;
  // How long a rest lasts before the countdown view shows it, so that a
  // pointer that only pauses on its way does not flash the view.
  static constexpr std::int64_t StillFor = 300;

  void Clear() { FResting = false; }
  // The pointer is at Spot at Time; true when that began a new rest.
  bool Moved(std::int64_t Time, platform::TPoint Spot);
  bool Resting() const { return FResting; }
  // Where and since when the pointer rests; only while Resting.
  platform::TPoint Spot() const { return FSpot; }
  std::int64_t Since() const { return FSince; }

  // Within Reach of each other on both axes.
  static bool Near(platform::TPoint A, platform::TPoint B);

private:
  bool FResting = false;
  platform::TPoint FSpot;
  std::int64_t FSince = 0;
};

} // namespace core
