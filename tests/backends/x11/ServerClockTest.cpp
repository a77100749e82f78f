// The X server's event times turned into local ones: never before the event
// (a rest timed from it never clicks early), and late by no more than the
// quickest delivery seen (plus the stamp's lost fraction of a millisecond).
#include "backends/x11/ServerClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace {

using backends::x11::TServerClock;
using namespace std::chrono_literals;
using TTime = TServerClock::TTime;

const TTime T0 = TTime(1000s);

struct TRead {
  std::uint32_t Stamp;
  std::chrono::milliseconds At; // after T0
};

struct TClockCase {
  const char* Name;
  std::vector<TRead> Reads;
  std::uint32_t Stamp;            // of the event asked about
  std::chrono::milliseconds Read; // when that event was read, after T0
  std::chrono::milliseconds Want; // its local time, after T0
};

void PrintTo(const TClockCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ServerClock : public ::testing::TestWithParam<TClockCase> {};

TEST_P(ServerClock, PlacesAStampOnTheSteadyClock) {
  TServerClock Clock;
  for (const TRead& R : GetParam().Reads)
    Clock.Read(R.Stamp, T0 + R.At);
  EXPECT_EQ(Clock.Local(GetParam().Stamp, T0 + GetParam().Read) - T0, GetParam().Want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerClock,
    ::testing::Values(
        TClockCase{"NothingReadYetGivesTheReadItself", {}, 5000, 70ms, 70ms},
        TClockCase{"TheBoundsOwnEventIsItsRead", {{5000, 0ms}}, 5000, 0ms, 0ms},
        // Read 45 ms after the bound, stamped 40 ms after it: 5 ms in the queue.
        TClockCase{"ALaterEventKeepsItsDistance", {{5000, 0ms}, {5040, 45ms}}, 5040, 45ms, 41ms},
        TClockCase{"NeverAfterItsRead", {{5000, 0ms}}, 5100, 60ms, 60ms},
        // The first read waited 30 ms; the second came at once and replaces it.
        TClockCase{
            "AQuickerReadTightensTheBound", {{5000, 30ms}, {5100, 100ms}}, 5050, 200ms, 51ms},
        TClockCase{"ASlowerReadLeavesTheBound", {{5000, 0ms}, {5100, 120ms}}, 5050, 200ms, 51ms},
        TClockCase{"AcrossTheWrap", {{0xFFFFFFF0u, 0ms}}, 0x10, 100ms, 33ms},
        // After Renewal, even a slower read replaces the bound: the clocks may drift.
        TClockCase{
            "AnOldBoundGivesWay", {{5000, 0ms}, {25000, 20050ms}}, 25000, 20060ms, 20051ms}));

// Events at random moments over less than the renewal's span, delivered after
// random delays, on a server whose clock runs from another origin and counts
// whole milliseconds. A stamp and the bound's own each drop up to a
// millisecond, and the tightest bound may have come a millisecond slower than
// the quickest delivery: 3 ms at most beyond it.
TEST(ServerClockDeliveries, NeverBeforeTheEventNorLaterThanTheQuickestDeliveryAllows) {
  std::mt19937 Random(7);
  std::uniform_int_distribution<int> Gap(0, 8'000), Delay(0, 30'000); // microseconds
  const auto ServerOrigin = T0 - 123'456'789us;
  TServerClock Clock;
  auto Event = T0;
  std::chrono::microseconds Quickest = std::chrono::microseconds::max();
  for (int I = 0; I < 2000; ++I) {
    Event += std::chrono::microseconds(Gap(Random));
    const auto Stamp = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Event - ServerOrigin).count());
    const std::chrono::microseconds Delivery(Delay(Random));
    Quickest = std::min(Quickest, Delivery);
    const TTime Read = Event + Delivery;
    Clock.Read(Stamp, Read);
    const TTime At = Clock.Local(Stamp, Read);
    ASSERT_GE(At, Event) << "event " << I;
    ASSERT_LE(At, Event + Quickest + 3ms) << "event " << I;
  }
}

} // namespace
