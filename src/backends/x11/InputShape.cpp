#include "backends/x11/InputShape.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace backends::x11 {

void ClearInputShape(std::uintptr_t Window) {
  // Once, when the window is made: a connection of its own is cheaper than
  // threading the desktop's through the toolkit's backend.
  Display* Dpy = XOpenDisplay(nullptr);
  if (!Dpy) return;
  int EventBase = 0, ErrorBase = 0;
  if (XShapeQueryExtension(Dpy, &EventBase, &ErrorBase))
    XShapeCombineRectangles(Dpy, static_cast<::Window>(Window), ShapeInput, 0, 0, nullptr, 0,
                            ShapeSet, Unsorted);
  XSync(Dpy, False);
  XCloseDisplay(Dpy);
}

} // namespace backends::x11
