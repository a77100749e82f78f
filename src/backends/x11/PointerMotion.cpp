#include "backends/x11/PointerMotion.h"

#include "backends/x11/RawEvents.h"
#include "backends/x11/ServerClock.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace backends::x11 {

struct TPointerMotion::TImpl {
  TRawConnection X;
  TServerClock Clock;
};

namespace {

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
  if (F->X.Dpy) XCloseDisplay(F->X.Dpy);
}

int TPointerMotion::Start(std::string& Why) {
  if (F->X.Dpy) return F->X.Lost ? -1 : ConnectionNumber(F->X.Dpy);
  if (Why = OpenRawConnection(F->X); !Why.empty()) return -1;
  Selecting = F->X.Dpy;
  SelectFailed = false;
  const auto Previous = XSetErrorHandler(NoteError);
  SelectRawEvent(F->X, XI_RawMotion, true);
  XSync(F->X.Dpy, False);
  XSetErrorHandler(Previous);
  Selecting = nullptr;
  if (SelectFailed || F->X.Lost) {
    Why = "the server refused raw motion";
    XCloseDisplay(F->X.Dpy);
    F->X.Dpy = nullptr;
    return -1;
  }
  return ConnectionNumber(F->X.Dpy);
}

void TPointerMotion::Want(bool Wanted) {
  if (F->X.Dpy && !F->X.Lost) SelectRawEvent(F->X, XI_RawMotion, Wanted);
}

TMotionRead TPointerMotion::Dispatch() {
  TMotionRead Out;
  if (!F->X.Dpy || F->X.Lost) return Out;
  std::optional<Time> Last;
  std::chrono::steady_clock::time_point LastRead;
  // What the descriptor told of and what came with it.
  ReadRawEvents(F->X, XI_RawMotion, [&](const XIRawEvent& Raw, auto ReadAt) {
    F->Clock.Read(static_cast<std::uint32_t>(Raw.time), ReadAt);
    Last = Raw.time;
    LastRead = ReadAt;
  });
  if (!Last || F->X.Lost) return Out;
  Out.Moved = true;
  Out.When = F->Clock.Local(static_cast<std::uint32_t>(*Last), LastRead);
  // Motion read with the reply waits in the queue for the caller's next round.
  Window RootReturn = 0, Child = 0;
  int X = 0, Y = 0, WinX = 0, WinY = 0;
  unsigned Mask = 0;
  if (XQueryPointer(F->X.Dpy, DefaultRootWindow(F->X.Dpy), &RootReturn, &Child, &X, &Y, &WinX,
                    &WinY, &Mask) &&
      !F->X.Lost)
    Out.At = platform::TPoint{X, Y};
  return Out;
}

bool TPointerMotion::Queued() const {
  return RawEventsQueued(F->X);
}

bool TPointerMotion::Lost() const {
  return F->X.Lost;
}

} // namespace backends::x11
