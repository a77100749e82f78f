#include "backends/x11/PointerMotion.h"

#include "backends/x11/ServerClock.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace backends::x11 {

struct TPointerMotion::TImpl {
  Display* Dpy = nullptr;
  int Opcode = 0; // the XInput extension's
  bool Lost = false;
  TServerClock Clock;
};

namespace {

void ConnectionLost(Display*, void* Lost) {
  *static_cast<bool*>(Lost) = true;
}

// The selection's own error, told from the ignored ones of other connections.
Display* Selecting = nullptr;
bool SelectFailed = false;

int NoteError(Display* Dpy, XErrorEvent*) {
  if (Dpy == Selecting) SelectFailed = true;
  return 0;
}

} // namespace

TPointerMotion::TPointerMotion() : F(new TImpl) {}

TPointerMotion::~TPointerMotion() {
  if (F->Dpy) XCloseDisplay(F->Dpy);
}

int TPointerMotion::Start(std::string& Why) {
  if (F->Dpy) return F->Lost ? -1 : ConnectionNumber(F->Dpy);
  F->Dpy = XOpenDisplay(nullptr);
  if (!F->Dpy) {
    Why = "no connection of its own";
    return -1;
  }
  const int Fd = Select(Why);
  if (Fd < 0) {
    XCloseDisplay(F->Dpy);
    F->Dpy = nullptr;
  }
  return Fd;
}

int TPointerMotion::Select(std::string& Why) {
  // Xlib would end the process inside Dispatch; the desktop's own connection
  // to the same server notices the loss as well and ends the session.
  XSetIOErrorExitHandler(F->Dpy, ConnectionLost, &F->Lost);
  int Event = 0, Error = 0;
  // Under another client's grab, raw events reach only clients of XInput 2.1 or later.
  int Major = 2, Minor = 2;
  if (!XQueryExtension(F->Dpy, "XInputExtension", &F->Opcode, &Event, &Error) ||
      XIQueryVersion(F->Dpy, &Major, &Minor) != Success || Major < 2 || (Major == 2 && Minor < 1)) {
    Why = "XInput 2.1 missing";
    return -1;
  }
  unsigned char Bits[XIMaskLen(XI_RawMotion)] = {};
  XISetMask(Bits, XI_RawMotion);
  // The master pointer's: one event for each motion, whichever device made it.
  XIEventMask Mask{XIAllMasterDevices, sizeof Bits, Bits};
  Selecting = F->Dpy;
  SelectFailed = false;
  const auto Previous = XSetErrorHandler(NoteError);
  XISelectEvents(F->Dpy, DefaultRootWindow(F->Dpy), &Mask, 1);
  XSync(F->Dpy, False);
  XSetErrorHandler(Previous);
  Selecting = nullptr;
  if (SelectFailed || F->Lost) {
    Why = "the server refused raw motion";
    return -1;
  }
  return ConnectionNumber(F->Dpy);
}

void TPointerMotion::Want(bool Wanted) {
  if (!F->Dpy || F->Lost) return;
  unsigned char Bits[XIMaskLen(XI_RawMotion)] = {};
  if (Wanted) XISetMask(Bits, XI_RawMotion);
  XIEventMask Mask{XIAllMasterDevices, sizeof Bits, Bits};
  XISelectEvents(F->Dpy, DefaultRootWindow(F->Dpy), &Mask, 1);
  XFlush(F->Dpy);
}

TMotionRead TPointerMotion::Dispatch() {
  TMotionRead Out;
  if (!F->Dpy || F->Lost) return Out;
  std::optional<Time> Last;
  std::chrono::steady_clock::time_point LastRead;
  // What the descriptor told of and what came with it, a few rounds at most,
  // so that a pointer moving on cannot hold the loop here.
  for (int Round = 0; Round < 4 && !F->Lost && XPending(F->Dpy) > 0; ++Round) {
    const auto ReadAt = std::chrono::steady_clock::now();
    while (!F->Lost && XEventsQueued(F->Dpy, QueuedAlready) > 0) {
      XEvent E;
      XNextEvent(F->Dpy, &E);
      if (E.xcookie.type != GenericEvent || E.xcookie.extension != F->Opcode ||
          E.xcookie.evtype != XI_RawMotion || !XGetEventData(F->Dpy, &E.xcookie))
        continue;
      const Time Stamp = static_cast<const XIRawEvent*>(E.xcookie.data)->time;
      XFreeEventData(F->Dpy, &E.xcookie);
      F->Clock.Read(static_cast<std::uint32_t>(Stamp), ReadAt);
      Last = Stamp;
      LastRead = ReadAt;
    }
  }
  if (!Last || F->Lost) return Out;
  Out.Moved = true;
  Out.When = F->Clock.Local(static_cast<std::uint32_t>(*Last), LastRead);
  // Motion read with the reply waits in the queue for the caller's next round.
  Window RootReturn = 0, Child = 0;
  int X = 0, Y = 0, WinX = 0, WinY = 0;
  unsigned Mask = 0;
  if (XQueryPointer(F->Dpy, DefaultRootWindow(F->Dpy), &RootReturn, &Child, &X, &Y, &WinX, &WinY,
                    &Mask) &&
      !F->Lost)
    Out.At = platform::TPoint{X, Y};
  return Out;
}

bool TPointerMotion::Queued() const {
  return F->Dpy && !F->Lost && XEventsQueued(F->Dpy, QueuedAlready) > 0;
}

bool TPointerMotion::Lost() const {
  return F->Lost;
}

} // namespace backends::x11
