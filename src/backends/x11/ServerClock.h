// The X server's event times on this machine's steady clock. An event carries
// the server's count of milliseconds from when it was made (wrapping at 2^32)
// and is read here later, by however long its delivery took. Each read bounds
// the offset between the two clocks from above; the tightest bound is kept, so
// that a time converted here is never before the event itself (a rest counted
// from it never ends early), and late by no more than the quickest delivery
// seen. A bound older than Renewal gives way to the next read: another
// machine's clock may drift from ours. Plain values only, no X types.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace backends::x11 {

class TServerClock {
public:
  using TTime = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::seconds Renewal{10};

  // An event stamped Stamp was read at At.
  void Read(std::uint32_t Stamp, TTime At);
  // When an event stamped Stamp happened, no later than Latest, the moment it
  // was read; Latest itself before any Read.
  TTime Local(std::uint32_t Stamp, TTime Latest) const;

private:
  struct TBound {
    std::uint32_t Stamp;
    TTime At;
  };
  std::optional<TBound> FBound;
};

} // namespace backends::x11
