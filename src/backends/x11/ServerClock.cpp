#include "backends/x11/ServerClock.h"

#include <algorithm>

namespace backends::x11 {

namespace {

// From one stamp to another, across the wrap.
std::chrono::milliseconds Span(std::uint32_t From, std::uint32_t To) {
  return std::chrono::milliseconds(static_cast<std::int32_t>(To - From));
}

} // namespace

void TServerClock::Read(std::uint32_t Stamp, TTime At) {
  // A read delayed no less than the bound's own adds nothing.
  if (FBound && At - FBound->At <= Renewal && At - FBound->At >= Span(FBound->Stamp, Stamp)) return;
  FBound = TBound{Stamp, At};
}

TServerClock::TTime TServerClock::Local(std::uint32_t Stamp, TTime Latest) const {
  if (!FBound) return Latest;
  // A stamp drops the part of its millisecond that had passed: the event may
  // have come up to one millisecond after it.
  const TTime At = FBound->At + Span(FBound->Stamp, Stamp) + std::chrono::milliseconds(1);
  return std::min(At, Latest);
}

} // namespace backends::x11
