#include "core/SteadyRest.h"

#include <cstdlib>

namespace core {

bool TSteadyRest::Near(platform::TPoint A, platform::TPoint B) {
  return std::llabs(std::int64_t{A.x} - B.x) <= Reach &&
         std::llabs(std::int64_t{A.y} - B.y) <= Reach;
}

bool TSteadyRest::Moved(std::int64_t Time, platform::TPoint Spot) {
  if (FResting && Near(Spot, FSpot)) return false;
  FResting = true;
  FSpot = Spot;
  FSince = Time;
  return true;
}

} // namespace core
