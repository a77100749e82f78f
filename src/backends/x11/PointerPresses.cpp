#include "backends/x11/PointerPresses.h"

#include "backends/x11/RawEvents.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstring>

namespace backends::x11 {

struct TPointerPresses::TImpl {
  TRawConnection X;
  bool Failed = false; // no display or no XInput 2.1: never asked again
  int XTest = -1;      // the core pointer's XTest device, the one injections come through
};

namespace {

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
  if (F->X.Dpy) XCloseDisplay(F->X.Dpy);
}

int TPointerPresses::Want(bool Wanted) {
  if (F->Failed || F->X.Lost) return -1;
  if (!F->X.Dpy) {
    if (!Wanted) return -1;
    if (!OpenRawConnection(F->X).empty()) {
      F->Failed = true;
      return -1;
    }
  }
  // Asked again each time: a device plugged in meanwhile may have moved the ids.
  if (Wanted) F->XTest = XTestDevice(F->X.Dpy);
  SelectRawEvent(F->X, XI_RawButtonPress, Wanted);
  return F->X.Lost ? -1 : ConnectionNumber(F->X.Dpy);
}

bool TPointerPresses::Dispatch() {
  if (!F->X.Dpy || F->X.Lost) return false;
  bool Pressed = false;
  ReadRawEvents(F->X, XI_RawButtonPress, [&](const XIRawEvent& Raw, auto) {
    // The three buttons and the wheel's four ways.
    Pressed |= Raw.sourceid != F->XTest && Raw.detail >= 1 && Raw.detail <= 7;
  });
  return Pressed;
}

bool TPointerPresses::Queued() const {
  return RawEventsQueued(F->X);
}

bool TPointerPresses::Lost() const {
  return F->X.Lost;
}

} // namespace backends::x11
