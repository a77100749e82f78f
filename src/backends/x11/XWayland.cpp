#include "backends/x11/XWayland.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace backends::x11 {

namespace {

bool XWaylandOutput(const std::string& Name) {
  const std::string Prefix = "XWAYLAND";
  return Name.size() > Prefix.size() && Name.compare(0, Prefix.size(), Prefix) == 0 &&
         std::all_of(Name.begin() + static_cast<std::ptrdiff_t>(Prefix.size()), Name.end(),
                     [](unsigned char C) { return std::isdigit(C) != 0; });
}

} // namespace

bool IsXWayland(const std::vector<std::string>& Extensions,
                const std::vector<std::string>& Outputs) {
  return std::find(Extensions.begin(), Extensions.end(), "XWAYLAND") != Extensions.end() ||
         std::any_of(Outputs.begin(), Outputs.end(), XWaylandOutput);
}

bool ServerIsXWayland(Display* Dpy) {
  std::vector<std::string> Extensions, Outputs;
  int Count = 0;
  if (char** Names = XListExtensions(Dpy, &Count)) {
    Extensions.assign(Names, Names + Count);
    XFreeExtensionList(Names);
  }
  int EventBase = 0, ErrorBase = 0;
  if (XRRQueryExtension(Dpy, &EventBase, &ErrorBase)) {
    if (XRRScreenResources* Resources = XRRGetScreenResourcesCurrent(Dpy, DefaultRootWindow(Dpy))) {
      for (int I = 0; I < Resources->noutput; ++I)
        if (XRROutputInfo* Info = XRRGetOutputInfo(Dpy, Resources, Resources->outputs[I])) {
          Outputs.emplace_back(Info->name, static_cast<std::size_t>(Info->nameLen));
          XRRFreeOutputInfo(Info);
        }
      XRRFreeScreenResources(Resources);
    }
  }
  return IsXWayland(Extensions, Outputs);
}

} // namespace backends::x11
