#include "backends/x11/PointerPresses.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstring>

namespace backends::x11 {

struct TPointerPresses::TImpl {
  Display* Dpy = nullptr;
  bool Failed = false; // no display or no XInput 2.1: never asked again
  bool Lost = false;
  int Opcode = 0; // the XInput extension's
  int XTest = -1; // the core pointer's XTest device, the one injections come through
};

namespace {

void ConnectionLost(Display*, void* Lost) {
  *static_cast<bool*>(Lost) = true;
}

// Found by name, as xinput shows it: its id depends on the order the server
// met the devices in.
int XTestDevice(Display* Dpy) {
  int Count = 0, Id = -1;
  XIDeviceInfo* Devices = XIQueryDevice(Dpy, XIAllDevices, &Count);
  for (int I = 0; I < Count && Id < 0; ++I)
    if (Devices[I].use == XISlavePointer &&
        std::strcmp(Devices[I].name, "Virtual core XTEST pointer") == 0)
      Id = Devices[I].deviceid;
  if (Devices) XIFreeDeviceInfo(Devices);
  return Id;
}

} // namespace

TPointerPresses::TPointerPresses() : F(new TImpl) {}

TPointerPresses::~TPointerPresses() {
  if (F->Dpy) XCloseDisplay(F->Dpy);
}

int TPointerPresses::Want(bool Wanted) {
  if (F->Failed || F->Lost) return -1;
  if (!F->Dpy) {
    if (!Wanted) return -1;
    F->Dpy = XOpenDisplay(nullptr);
    int Event = 0, Error = 0;
    // Under another client's grab, raw events reach only clients of XInput 2.1 or later.
    int Major = 2, Minor = 2;
    if (!F->Dpy || !XQueryExtension(F->Dpy, "XInputExtension", &F->Opcode, &Event, &Error) ||
        XIQueryVersion(F->Dpy, &Major, &Minor) != Success || Major < 2 ||
        (Major == 2 && Minor < 1)) {
      if (F->Dpy) XCloseDisplay(F->Dpy);
      F->Dpy = nullptr;
      F->Failed = true;
      return -1;
    }
    // Xlib would end the process inside Dispatch; the desktop's own connection
    // to the same server notices the loss as well and ends the session.
    XSetIOErrorExitHandler(F->Dpy, ConnectionLost, &F->Lost);
  }
  // Asked again each time: a device plugged in meanwhile may have moved the ids.
  if (Wanted) F->XTest = XTestDevice(F->Dpy);
  unsigned char Bits[XIMaskLen(XI_RawButtonPress)] = {};
  if (Wanted) XISetMask(Bits, XI_RawButtonPress);
  // The master pointer's: one event for each press, whichever device made it,
  // which the event names as its source.
  XIEventMask Mask{XIAllMasterDevices, sizeof Bits, Bits};
  XISelectEvents(F->Dpy, DefaultRootWindow(F->Dpy), &Mask, 1);
  XFlush(F->Dpy);
  return F->Lost ? -1 : ConnectionNumber(F->Dpy);
}

bool TPointerPresses::Dispatch() {
  if (!F->Dpy || F->Lost) return false;
  bool Pressed = false;
  // A few rounds at most, so that a flood cannot hold the loop here.
  for (int Round = 0; Round < 4 && !F->Lost && XPending(F->Dpy) > 0; ++Round)
    while (!F->Lost && XEventsQueued(F->Dpy, QueuedAlready) > 0) {
      XEvent E;
      XNextEvent(F->Dpy, &E);
      if (E.xcookie.type != GenericEvent || E.xcookie.extension != F->Opcode ||
          E.xcookie.evtype != XI_RawButtonPress || !XGetEventData(F->Dpy, &E.xcookie))
        continue;
      const auto* Raw = static_cast<const XIRawEvent*>(E.xcookie.data);
      // The three buttons and the wheel's four ways.
      Pressed |= Raw->sourceid != F->XTest && Raw->detail >= 1 && Raw->detail <= 7;
      XFreeEventData(F->Dpy, &E.xcookie);
    }
  return Pressed;
}

bool TPointerPresses::Queued() const {
  return F->Dpy && !F->Lost && XEventsQueued(F->Dpy, QueuedAlready) > 0;
}

bool TPointerPresses::Lost() const {
  return F->Lost;
}

} // namespace backends::x11
