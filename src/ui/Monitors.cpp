#include "ui/Monitors.h"

#include <algorithm>
#include <cstdint>

namespace ui {

const platform::TRect* MonitorFor(const platform::TRect& Area,
                                  const std::vector<platform::TRect>& Monitors) {
  const std::int64_t L = Area.Left, T = Area.Top, R = Area.Right, B = Area.Bottom;
  const platform::TRect* Best = nullptr;
  std::int64_t BestArea = 0, BestDistance = 0;
  for (const platform::TRect& M : Monitors) {
    const std::int64_t W = std::min<std::int64_t>(R, M.Right) - std::max<std::int64_t>(L, M.Left);
    const std::int64_t H = std::min<std::int64_t>(B, M.Bottom) - std::max<std::int64_t>(T, M.Top);
    const std::int64_t Shared = W > 0 && H > 0 ? W * H : 0;
    const std::int64_t Dx = std::max<std::int64_t>({0, M.Left - R, L - M.Right});
    const std::int64_t Dy = std::max<std::int64_t>({0, M.Top - B, T - M.Bottom});
    const std::int64_t Distance = Dx * Dx + Dy * Dy;
    if (!Best || Shared > BestArea || (BestArea == 0 && Shared == 0 && Distance < BestDistance)) {
      Best = &M;
      BestArea = Shared;
      BestDistance = Distance;
    }
  }
  return Best;
}

} // namespace ui
