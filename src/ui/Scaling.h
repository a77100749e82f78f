// Display scale: the factor between the written layout and device pixels (1 at
// 96 DPI, 2 at 192). Positions, pointer samples and the form's outer geometry
// are device pixels everywhere; a form's children, their fonts and the form's
// written client size stay in written units, and the form's scale maps them.
// Edges are scaled, not widths, so that controls that touch keep touching.
#pragma once

#include <cmath>

namespace ui {

inline int ScaleValue(int Value, double Scale) {
  return Scale == 1.0 ? Value : static_cast<int>(std::lround(Value * Scale));
}

// A device distance from a scaled origin in written units, for handlers.
inline int UnscaleValue(int Device, double Scale) {
  return Scale == 1.0 ? Device : static_cast<int>(std::floor(Device / Scale));
}

} // namespace ui
