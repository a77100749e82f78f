// What the program reads from the X server before the toolkit connects to it:
// whether there is one at all, and what the toolkit's display scale depends on.
#pragma once

#include <string>

namespace backends::x11 {

struct TDisplayFacts {
  // Why DISPLAY names no server that answers, in one line; empty when it does.
  // Qt would abort the process, core and all, with a message of its own.
  std::string Unusable;
  int XftDpi = 0;            // the Xft.dpi resource; 0 when unset or not a whole number
  std::string PrimaryScreen; // the primary RandR monitor's name, else the first one's
};

// Connects to DISPLAY for the time of the reading, on one connection for all
// of it. The screen's name takes RandR's round trips: read only where asked.
TDisplayFacts ReadDisplayFacts(bool ScreenName);

} // namespace backends::x11
