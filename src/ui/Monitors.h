// Which monitor an area belongs to, among several.
#pragma once

#include "platform/Desktop.h"

#include <vector>

namespace ui {

// The monitor sharing the largest area with Area, else the nearest to it; ties
// go to the one listed first. Null when there are none.
const platform::TRect* MonitorFor(const platform::TRect& Area,
                                  const std::vector<platform::TRect>& Monitors);

} // namespace ui
