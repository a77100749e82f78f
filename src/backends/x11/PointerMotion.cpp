#include "backends/x11/PointerMotion.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace backends::x11 {

struct TPointerMotion::TImpl {
  Display* Dpy = nullptr;
  int Opcode = 0; // the XInput extension's
  bool Lost = false;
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

std::optional<platform::TPoint> TPointerMotion::Dispatch() {
  if (!F->Dpy || F->Lost) return std::nullopt;
  std::optional<platform::TPoint> At;
  // The query's reply can come with motion made after it, which the
  // descriptor will not tell of again: the queue is read until it stays
  // empty, a few rounds at most, so that a pointer moving on cannot hold the
  // loop here.
  for (int Round = 0; Round < 4 && !F->Lost && XPending(F->Dpy) > 0; ++Round) {
    bool Moved = false;
    while (!F->Lost && XEventsQueued(F->Dpy, QueuedAlready) > 0) {
      XEvent E;
      XNextEvent(F->Dpy, &E);
      Moved |= E.xcookie.type == GenericEvent && E.xcookie.extension == F->Opcode &&
               E.xcookie.evtype == XI_RawMotion;
    }
    if (!Moved || F->Lost) continue;
    Window RootReturn = 0, Child = 0;
    int X = 0, Y = 0, WinX = 0, WinY = 0;
    unsigned Mask = 0;
    if (XQueryPointer(F->Dpy, DefaultRootWindow(F->Dpy), &RootReturn, &Child, &X, &Y, &WinX, &WinY,
                      &Mask) &&
        !F->Lost)
      At = platform::TPoint{X, Y};
  }
  return At;
}

bool TPointerMotion::Queued() const {
  return F->Dpy && !F->Lost && XEventsQueued(F->Dpy, QueuedAlready) > 0;
}

bool TPointerMotion::Lost() const {
  return F->Lost;
}

} // namespace backends::x11
