#include "backends/x11/KeepAbove.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace backends::x11 {

struct TKeepAbove::TImpl {
  Display* Dpy = nullptr;
  Window Root = 0;
  Window Target = 0;
  bool OverrideRedirect = false; // the target: watched under a window manager too
  Atom SupportingCheck = 0;
  bool Waiting = false; // a raise is due once the interval has passed
  std::optional<std::chrono::steady_clock::time_point> LastRaise;
  bool Lost = false;
};

TKeepAbove::TKeepAbove() : F(new TImpl) {}

TKeepAbove::~TKeepAbove() {
  if (F->Dpy) XCloseDisplay(F->Dpy);
}

namespace {

// Xlib would end the process inside Dispatch; the toolkit's own connection to
// the same server notices the loss as well and ends the session.
int KeepGoing(Display*) {
  return 0;
}

void ConnectionLost(Display*, void* Lost) {
  *static_cast<bool*>(Lost) = true;
}

// The watched window may be gone by the time it is raised.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

bool WindowManagerRunning(Display* Dpy, Window Root, Atom Check) {
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  const bool Found = XGetWindowProperty(Dpy, Root, Check, 0, 1, False, XA_WINDOW, &Type, &Format,
                                        &Count, &After, &Data) == Success &&
                     Type == XA_WINDOW && Count == 1;
  if (Data) XFree(Data);
  return Found;
}

} // namespace

int TKeepAbove::Watch(std::uintptr_t Window, bool OverrideRedirect) {
  if (!F->Dpy) {
    F->Dpy = XOpenDisplay(nullptr);
    if (!F->Dpy) return -1;
    XSetIOErrorHandler(KeepGoing);
    XSetIOErrorExitHandler(F->Dpy, ConnectionLost, &F->Lost);
  }
  if (F->Lost) return -1;
  XSetErrorHandler(IgnoreErrors);
  F->Root = DefaultRootWindow(F->Dpy);
  F->SupportingCheck = XInternAtom(F->Dpy, "_NET_SUPPORTING_WM_CHECK", False);
  if (!OverrideRedirect && WindowManagerRunning(F->Dpy, F->Root, F->SupportingCheck)) return -1;
  F->Target = static_cast<::Window>(Window);
  F->OverrideRedirect = OverrideRedirect;
  XSelectInput(F->Dpy, F->Root, SubstructureNotifyMask);
  XRaiseWindow(F->Dpy, F->Target);
  XFlush(F->Dpy);
  return ConnectionNumber(F->Dpy);
}

std::optional<std::chrono::milliseconds> TKeepAbove::Dispatch() {
  if (!F->Dpy || F->Lost) return std::nullopt;
  // A round trip below may queue events without the descriptor turning
  // readable again, so the queue is drained until it stays empty.
  bool Raise = F->Waiting;
  for (int Round = 0; Round < 4 && !F->Lost && XPending(F->Dpy); ++Round)
    Raise |= DispatchQueued();
  if (!Raise || F->Target == 0 || F->Lost) return std::nullopt;
  const auto Now = std::chrono::steady_clock::now();
  if (F->LastRaise && Now - *F->LastRaise < MinRaiseInterval) {
    F->Waiting = true;
    return std::chrono::ceil<std::chrono::milliseconds>(MinRaiseInterval - (Now - *F->LastRaise));
  }
  F->Waiting = false;
  if (!F->OverrideRedirect && WindowManagerRunning(F->Dpy, F->Root, F->SupportingCheck)) {
    // A window manager came: it keeps the window above from now on.
    XSelectInput(F->Dpy, F->Root, NoEventMask);
    F->Target = 0;
  } else if (Covered()) {
    XRaiseWindow(F->Dpy, F->Target);
    F->LastRaise = Now;
  }
  XFlush(F->Dpy);
  return std::nullopt;
}

void TKeepAbove::Unwatch() {
  if (!F->Dpy || F->Lost || F->Target == 0) return;
  XSelectInput(F->Dpy, F->Root, NoEventMask);
  F->Target = 0;
  F->Waiting = false;
  XFlush(F->Dpy);
}

bool TKeepAbove::Lost() const {
  return F->Lost;
}

namespace {

struct TArea {
  long Left, Top, Right, Bottom;
};

TArea AreaOf(const XWindowAttributes& A) {
  return {A.x, A.y, A.x + A.width + 2L * A.border_width, A.y + A.height + 2L * A.border_width};
}

bool Overlap(const TArea& A, const TArea& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

} // namespace

// Whether a mapped, managed window lies above ours and over some of it; a
// window that moved or changed below it, or lies above it elsewhere, needs no
// answer: two programs keeping windows above, side by side, then leave each
// other alone.
bool TKeepAbove::Covered() {
  XWindowAttributes Ours;
  if (!XGetWindowAttributes(F->Dpy, F->Target, &Ours)) return false; // gone
  const TArea Area = AreaOf(Ours);
  Window RootReturn = 0, Parent = 0;
  Window* Children = nullptr;
  unsigned Count = 0;
  if (!XQueryTree(F->Dpy, F->Root, &RootReturn, &Parent, &Children, &Count)) return true;
  bool Covering = false, Found = false;
  for (unsigned I = 0; I < Count; ++I) { // bottom to top
    if (Children[I] == F->Target) {
      Found = true;
      continue;
    }
    if (!Found) continue;
    XWindowAttributes A;
    if (XGetWindowAttributes(F->Dpy, Children[I], &A) && A.map_state == IsViewable &&
        !A.override_redirect && Overlap(AreaOf(A), Area)) {
      Covering = true;
      break;
    }
  }
  if (Children) XFree(Children);
  return Covering || !Found;
}

bool TKeepAbove::DispatchQueued() {
  bool Raise = false;
  while (!F->Lost && XPending(F->Dpy)) {
    XEvent E;
    XNextEvent(F->Dpy, &E);
    // Only a window of ours raising itself, or an override-redirect one, may
    // come and go without a reply; ours moved may have gone under another.
    switch (E.type) {
    case MapNotify:
      Raise |= E.xmap.window != F->Target && !E.xmap.override_redirect;
      break;
    case ConfigureNotify:
      Raise |= E.xconfigure.window == F->Target || !E.xconfigure.override_redirect;
      break;
    case CirculateNotify:
      Raise |= E.xcirculate.window != F->Target;
      break;
    default:
      break;
    }
  }
  return Raise;
}

} // namespace backends::x11
