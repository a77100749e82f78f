// What the toolkit's display scale depends on, read from the X server before
// the toolkit connects to it.
#pragma once

#include <string>

namespace backends::x11 {

struct TDisplayFacts {
  int XftDpi = 0;            // the Xft.dpi resource; 0 when unset or not a whole number
  std::string PrimaryScreen; // the primary RandR monitor's name, else the first one's
};

// Connects to DISPLAY for the time of the reading; empty facts without one.
TDisplayFacts ReadDisplayFacts();

} // namespace backends::x11
