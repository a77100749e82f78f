#include "backends/x11/RawEvents.h"

namespace backends::x11 {

namespace {

void ConnectionLost(Display*, void* Lost) {
  *static_cast<bool*>(Lost) = true;
}

} // namespace

std::string OpenRawConnection(TRawConnection& C) {
  C.Dpy = XOpenDisplay(nullptr);
  if (!C.Dpy) return "no connection of its own";
  XSetIOErrorExitHandler(C.Dpy, ConnectionLost, &C.Lost);
  int Event = 0, Error = 0;
  int Major = 2, Minor = 2;
  if (XQueryExtension(C.Dpy, "XInputExtension", &C.Opcode, &Event, &Error) &&
      XIQueryVersion(C.Dpy, &Major, &Minor) == Success && (Major > 2 || (Major == 2 && Minor >= 1)))
    return {};
  XCloseDisplay(C.Dpy);
  C.Dpy = nullptr;
  return "XInput 2.1 missing";
}

void SelectRawEvent(TRawConnection& C, int EventType, bool On) {
  unsigned char Bits[XIMaskLen(XI_LASTEVENT)] = {};
  if (On) XISetMask(Bits, EventType);
  // The master pointer's: one event for each, whichever device made it, which
  // the event names as its source.
  XIEventMask Mask{XIAllMasterDevices, sizeof Bits, Bits};
  XISelectEvents(C.Dpy, DefaultRootWindow(C.Dpy), &Mask, 1);
  XFlush(C.Dpy);
}

void ReadRawEvents(TRawConnection& C, int EventType,
                   const std::function<void(const XIRawEvent&,
                                            std::chrono::steady_clock::time_point ReadAt)>& Take) {
  if (!C.Dpy) return;
  for (int Round = 0; Round < 4 && !C.Lost && XPending(C.Dpy) > 0; ++Round) {
    const auto ReadAt = std::chrono::steady_clock::now();
    while (!C.Lost && XEventsQueued(C.Dpy, QueuedAlready) > 0) {
      XEvent E;
      XNextEvent(C.Dpy, &E);
      if (E.xcookie.type != GenericEvent || E.xcookie.extension != C.Opcode ||
          E.xcookie.evtype != EventType || !XGetEventData(C.Dpy, &E.xcookie))
        continue;
      Take(*static_cast<const XIRawEvent*>(E.xcookie.data), ReadAt);
      XFreeEventData(C.Dpy, &E.xcookie);
    }
  }
}

bool RawEventsQueued(const TRawConnection& C) {
  return C.Dpy && !C.Lost && XEventsQueued(C.Dpy, QueuedAlready) > 0;
}

} // namespace backends::x11
