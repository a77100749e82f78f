#include "backends/x11/DisplayFacts.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <sstream>

namespace backends::x11 {

namespace {

// The resource database as xrdb leaves it on the root window: "name:\tvalue"
// lines. Qt reads Xft.dpi as a whole number, so only whole numbers count.
int XftDpi(const char* Resources) {
  if (!Resources) return 0;
  std::istringstream In(Resources);
  std::string Line;
  int Out = 0;
  while (std::getline(In, Line)) {
    const auto Colon = Line.find(':');
    if (Colon == std::string::npos) continue;
    const auto NameEnd = Line.find_last_not_of(" \t", Colon - 1);
    if (NameEnd == std::string::npos || Line.substr(0, NameEnd + 1) != "Xft.dpi") continue;
    const std::string Value = Line.substr(Colon + 1);
    char* End = nullptr;
    const long Dpi = std::strtol(Value.c_str(), &End, 10);
    while (*End == ' ' || *End == '\t')
      ++End;
    Out = *End == '\0' && Dpi > 0 && Dpi < 10000 ? static_cast<int>(Dpi) : 0;
  }
  return Out;
}

} // namespace

TDisplayFacts ReadDisplayFacts(bool ScreenName) {
  TDisplayFacts Out;
  const char* Name = std::getenv("DISPLAY");
  if (!Name || !*Name) {
    Out.Unusable = "no X display (DISPLAY is not set): the toolbar runs on X11, or on XWayland "
                   "under Wayland";
    return Out;
  }
  Display* Dpy = XOpenDisplay(nullptr);
  if (!Dpy) {
    Out.Unusable = std::string("no X display (DISPLAY=") + Name + "): cannot connect to it";
    return Out;
  }
  Out.XftDpi = XftDpi(XResourceManagerString(Dpy));
  int EventBase = 0, ErrorBase = 0;
  if (ScreenName && XRRQueryExtension(Dpy, &EventBase, &ErrorBase)) {
    int Count = 0;
    if (XRRMonitorInfo* List = XRRGetMonitors(Dpy, DefaultRootWindow(Dpy), True, &Count)) {
      for (int I = 0; I < Count; ++I) {
        if (I > 0 && !List[I].primary) continue;
        if (char* Monitor = XGetAtomName(Dpy, List[I].name)) {
          Out.PrimaryScreen = Monitor;
          XFree(Monitor);
        }
        if (List[I].primary) break;
      }
      XRRFreeMonitors(List);
    }
  }
  XCloseDisplay(Dpy);
  return Out;
}

} // namespace backends::x11
