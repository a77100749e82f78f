#include "core/SteadyRest.h"

#include <cstdlib>

namespace core {

namespace {

// Timers wake a little late under load; half a period more is no gap yet.
constexpr std::int64_t Slack = TSteadyRest::SamplePeriod / 2;
constexpr std::int64_t LongestGap = TSteadyRest::SamplePeriod + Slack;

} // namespace

void TSteadyRest::Add(std::int64_t Time, platform::TPoint Spot) {
  FSamples.push_back({Time, Spot});
}

void TSteadyRest::Forget(std::int64_t Before) {
  // The last sample at or before Before still shows that sampling ran then.
  while (FSamples.size() > 1 && FSamples[1].Time <= Before)
    FSamples.pop_front();
}

bool TSteadyRest::Near(platform::TPoint A, platform::TPoint B) {
  return std::llabs(std::int64_t{A.x} - B.x) <= Reach &&
         std::llabs(std::int64_t{A.y} - B.y) <= Reach;
}

bool TSteadyRest::Covered(std::int64_t From, std::int64_t To) const {
  if (FSamples.empty() || FSamples.front().Time > From + Slack) return false;
  std::int64_t Last = From;
  for (const TSample& S : FSamples) {
    if (S.Time <= From) continue;
    if (S.Time > To) break;
    if (S.Time - Last > LongestGap) return false;
    Last = S.Time;
  }
  return To - Last <= LongestGap;
}

bool TSteadyRest::SteadyAt(platform::TPoint Spot, std::int64_t From, std::int64_t To) const {
  if (!Covered(From, To)) return false;
  for (const TSample& S : FSamples)
    if (S.Time > From && S.Time <= To && !Near(S.Spot, Spot)) return false;
  return true;
}

bool TSteadyRest::Holding(platform::TPoint Spot, std::int64_t From, std::int64_t Now) const {
  const std::int64_t Since = Now - StillFor;
  if (!Covered(From, Now) || !Covered(Since, Now)) return false;
  for (const TSample& S : FSamples)
    if (S.Time <= Now && (S.Time > From || S.Time >= Since) && !Near(S.Spot, Spot)) return false;
  return true;
}

} // namespace core
