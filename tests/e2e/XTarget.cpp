// The end-to-end tests' target program: a window that takes the keyboard focus
// and writes one line per event it receives, flushed at once:
//   ready WINDOW           mapped and focused (window id in decimal), first line
//   press B X Y            button B pressed (4 to 7: a wheel step), root coordinates
//   release B X Y
//   keydown KEYSYM         e.g. keydown Alt_L
//   keyup KEYSYM
//   focusin / focusout     normal focus changes (grabs are not focus changes)
// With --time, button and key lines end in " t=" and the CLOCK_MONOTONIC
// microsecond of their arrival.
// With --motion, the pointer's motion over the window is written too, and so
// is every motion and button press of the master pointer wherever it is, even
// under another client's grab (XInput 2 raw events on the root window); those
// lines and the button lines end in " s=" and the X server's time of the
// event, in milliseconds:
//   motion X Y             the pointer moved over the window, root coordinates
//   rawmotion              the pointer moved (raw events carry no position)
//   rawpress B             button B pressed
// Usage: tazu-xtarget LOG X Y WIDTH HEIGHT [--time] [--motion]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

std::string Stamp(bool Timed) {
  if (!Timed) return {};
  timespec T{};
  clock_gettime(CLOCK_MONOTONIC, &T);
  return " t=" + std::to_string(static_cast<long long>(T.tv_sec) * 1000000 + T.tv_nsec / 1000);
}

std::string ServerTime(bool Motion, Time At) {
  return Motion ? " s=" + std::to_string(static_cast<unsigned long>(At)) : std::string();
}

// Raw motion and presses of the master pointer, on the root window; -1 without XInput 2.1.
int SelectRawEvents(Display* Dpy) {
  int Opcode = 0, Event = 0, Error = 0, Major = 2, Minor = 2;
  if (!XQueryExtension(Dpy, "XInputExtension", &Opcode, &Event, &Error) ||
      XIQueryVersion(Dpy, &Major, &Minor) != Success || (Major == 2 && Minor < 1))
    return -1;
  unsigned char Bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(Bits, XI_RawMotion);
  XISetMask(Bits, XI_RawButtonPress);
  XIEventMask Mask{XIAllMasterDevices, sizeof Bits, Bits};
  XISelectEvents(Dpy, DefaultRootWindow(Dpy), &Mask, 1);
  return Opcode;
}

} // namespace

int main(int argc, char** argv) {
  bool Timed = false, Motion = false, Known = argc >= 6;
  for (int I = 6; I < argc; ++I) {
    Timed |= std::strcmp(argv[I], "--time") == 0;
    Motion |= std::strcmp(argv[I], "--motion") == 0;
    Known &= std::strcmp(argv[I], "--time") == 0 || std::strcmp(argv[I], "--motion") == 0;
  }
  if (!Known) {
    std::fprintf(stderr, "usage: tazu-xtarget LOG X Y WIDTH HEIGHT [--time] [--motion]\n");
    return 2;
  }
  std::FILE* Log = std::fopen(argv[1], "w");
  Display* Dpy = XOpenDisplay(nullptr);
  if (!Log || !Dpy) return 1;
  const int X = std::atoi(argv[2]), Y = std::atoi(argv[3]);
  const unsigned W = std::atoi(argv[4]), H = std::atoi(argv[5]);
  const int Screen = DefaultScreen(Dpy);
  const Window Win = XCreateSimpleWindow(Dpy, RootWindow(Dpy, Screen), X, Y, W, H, 0,
                                         BlackPixel(Dpy, Screen), 0x404060);
  XStoreName(Dpy, Win, "tazu-xtarget");
  XSizeHints Hints{};
  Hints.flags = USPosition | USSize;
  Hints.x = X, Hints.y = Y, Hints.width = W, Hints.height = H;
  XSetWMNormalHints(Dpy, Win, &Hints);
  XSelectInput(Dpy, Win,
               ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask |
                   FocusChangeMask | StructureNotifyMask | ExposureMask |
                   (Motion ? PointerMotionMask : NoEventMask));
  const int RawOpcode = Motion ? SelectRawEvents(Dpy) : -1;
  if (Motion && RawOpcode < 0) return 1;
  // Under a window manager the window is mapped before its frame: focusing it
  // then fails, which must not end the target.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XMapWindow(Dpy, Win);
  bool Ready = false;
  for (;;) {
    XEvent E;
    XNextEvent(Dpy, &E);
    switch (E.type) {
    case MapNotify:
    case Expose: // viewable by now, frame and all
      if (!Ready) XSetInputFocus(Dpy, Win, RevertToParent, CurrentTime);
      break;
    case ButtonPress:
    case ButtonRelease:
      std::fprintf(Log, "%s %u %d %d%s%s\n", E.type == ButtonPress ? "press" : "release",
                   E.xbutton.button, E.xbutton.x_root, E.xbutton.y_root,
                   ServerTime(Motion, E.xbutton.time).c_str(), Stamp(Timed).c_str());
      break;
    case MotionNotify:
      if (!Ready) break; // the ready line comes first
      std::fprintf(Log, "motion %d %d%s\n", E.xmotion.x_root, E.xmotion.y_root,
                   ServerTime(Motion, E.xmotion.time).c_str());
      break;
    case GenericEvent:
      if (Ready && E.xcookie.extension == RawOpcode && XGetEventData(Dpy, &E.xcookie)) {
        const auto* Raw = static_cast<const XIRawEvent*>(E.xcookie.data);
        if (Raw->evtype == XI_RawMotion)
          std::fprintf(Log, "rawmotion%s\n", ServerTime(Motion, Raw->time).c_str());
        else if (Raw->evtype == XI_RawButtonPress)
          std::fprintf(Log, "rawpress %d%s\n", Raw->detail, ServerTime(Motion, Raw->time).c_str());
        XFreeEventData(Dpy, &E.xcookie);
      }
      break;
    case KeyPress:
    case KeyRelease: {
      const KeySym Sym = XLookupKeysym(&E.xkey, 0);
      const char* Name = XKeysymToString(Sym);
      std::fprintf(Log, "%s %s%s\n", E.type == KeyPress ? "keydown" : "keyup", Name ? Name : "?",
                   Stamp(Timed).c_str());
      break;
    }
    case FocusIn:
    case FocusOut:
      if (!Ready && E.type == FocusIn) {
        Ready = true;
        std::fprintf(Log, "ready %lu\n", static_cast<unsigned long>(Win));
      } else if (E.xfocus.mode == NotifyNormal && E.xfocus.detail != NotifyInferior &&
                 E.xfocus.detail != NotifyPointer)
        std::fprintf(Log, "%s\n", E.type == FocusIn ? "focusin" : "focusout");
      break;
    default:
      break;
    }
    std::fflush(Log);
  }
}
