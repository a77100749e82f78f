#include "backends/x11/X11Desktop.h"

#include "backends/posix/Autostart.h"
#include "backends/posix/InstanceLock.h"
#include "backends/posix/Locations.h"
#include "backends/posix/Paths.h"
#include "backends/posix/Sound.h"
#include "backends/x11/PointerMotion.h"
#include "backends/x11/XWayland.h"
#include "profile/ProfileFile.h"
#include "profile/ShiftJis.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef TAZU_INSTALLED_COMMAND
#define TAZU_INSTALLED_COMMAND ""
#endif
#ifndef TAZU_DATADIR
#define TAZU_DATADIR ""
#endif

namespace backends::x11 {

using namespace platform;

namespace fs = std::filesystem;

namespace {

// Results are unchecked where the Windows calls' are; a window that vanished
// between two requests must not end the program.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

// Xlib's default for a broken connection ends the process; returning hands
// the loss to the connection's exit handler instead.
int KeepGoing(Display*) {
  return 0;
}

// Whether the XTest device holds the left button down. Only input injected
// through XTest presses it, so outside our own drag it is a press that a copy
// killed in mid-drag left behind. XI2 reports each device's button state in
// its button class; the core protocol knows only the master's, which the
// physical mouse shares.
bool XTestLeftHeld(Display* Dpy) {
  int Opcode = 0, Event = 0, Error = 0;
  if (!XQueryExtension(Dpy, "XInputExtension", &Opcode, &Event, &Error)) return false;
  int Major = 2, Minor = 0;
  if (XIQueryVersion(Dpy, &Major, &Minor) != Success) return false;
  int Count = 0;
  XIDeviceInfo* Devices = XIQueryDevice(Dpy, XIAllDevices, &Count);
  bool Held = false;
  for (int I = 0; I < Count; ++I) {
    const XIDeviceInfo& Device = Devices[I];
    // The core pointer's own XTest device, the one XTestFakeButtonEvent uses.
    if (Device.use != XISlavePointer || std::strcmp(Device.name, "Virtual core XTEST pointer") != 0)
      continue;
    for (int C = 0; C < Device.num_classes; ++C) {
      if (Device.classes[C]->type != XIButtonClass) continue;
      const auto* Buttons = reinterpret_cast<const XIButtonClassInfo*>(Device.classes[C]);
      Held |= Buttons->num_buttons >= 1 && Buttons->state.mask_len > 0 &&
              XIMaskIsSet(Buttons->state.mask, 1);
    }
  }
  if (Devices) XIFreeDeviceInfo(Devices);
  return Held;
}

} // namespace

struct TX11Desktop::TImpl {
  Display* Dpy = nullptr;
  Window Root = 0;
  bool HaveRandR = false;
  std::optional<bool> XWayland; // asked when first needed: not at start
  // The connection broke: nothing reaches the server any more.
  bool Lost = false;
  std::string GuardError;
  posix::TSoundPlayer Sound;
  TPoint Pointer;
  std::optional<std::chrono::steady_clock::time_point> PointerAt;
  TPointerMotion Motion;
  int MotionFd = -2; // -2: not asked for yet
  std::optional<TPoint> Reported;

  // Where the pointer moved since the last report, if it did.
  std::optional<TPoint> Report(TPoint P) {
    if (Reported == P) return std::nullopt;
    Reported = P;
    return P;
  }
};

TX11Desktop::TX11Desktop() : F(new TImpl) {
  F->Dpy = XOpenDisplay(nullptr);
  if (!F->Dpy) throw std::runtime_error("cannot open the X display");
  XSetErrorHandler(IgnoreErrors);
  XSetIOErrorHandler(KeepGoing);
  // Xlib would end the process inside whichever call found the connection
  // broken, in the middle of a handler. Losing the display is X's hang-up
  // instead: SIGHUP ends the session on the one shutdown path, whose close
  // saves the settings. A held press can no longer be released through this
  // connection; with the server gone, nothing of it is left there either.
  XSetIOErrorExitHandler(
      F->Dpy,
      [](Display*, void* Impl) {
        static_cast<TImpl*>(Impl)->Lost = true;
        ::raise(SIGHUP);
      },
      F.get());
  F->Root = DefaultRootWindow(F->Dpy);
  int EventBase = 0, ErrorBase = 0;
  F->HaveRandR = XRRQueryExtension(F->Dpy, &EventBase, &ErrorBase) != 0;
  // Where the pointer is at start: a move made before the motion is watched,
  // which waits for the toolbar to show, is still told once it is.
  F->Reported = GetCursorPos();
}

TX11Desktop::~TX11Desktop() {
  if (!F->Dpy) return;
  // A release injected last must reach the server before the process goes.
  if (!F->Lost) XSync(F->Dpy, False);
  XCloseDisplay(F->Dpy);
}

TPoint TX11Desktop::GetCursorPos() {
  // Each query is a round trip to the server; the probe's tick and the idle
  // step that follows it ask within microseconds, and one answer serves both.
  const auto Now = std::chrono::steady_clock::now();
  if (F->PointerAt && Now - *F->PointerAt < std::chrono::milliseconds(2)) return F->Pointer;
  Window RootReturn, Child;
  int RootX = 0, RootY = 0, WinX, WinY;
  unsigned Mask;
  XQueryPointer(F->Dpy, F->Root, &RootReturn, &Child, &RootX, &RootY, &WinX, &WinY, &Mask);
  F->Pointer = {RootX, RootY};
  F->PointerAt = Now;
  return F->Pointer;
}

int TX11Desktop::PointerMotionFd() {
  if (F->MotionFd == -2) {
    std::string Why;
    F->MotionFd = F->Motion.Start(Why);
    if (F->MotionFd < 0) {
      std::fprintf(stderr,
                   "tazuclick: no pointer motion events from X (%s): sampling the pointer while "
                   "a rest may run\n",
                   Why.c_str());
      std::fflush(stderr);
    }
  }
  return F->Motion.Lost() ? -1 : F->MotionFd;
}

TMotionRead TX11Desktop::DispatchPointerMotion() {
  TMotionRead Read = F->Motion.Dispatch();
  if (!Read.At) return Read;
  // As fresh as an answer of GetCursorPos.
  F->Pointer = *Read.At;
  F->PointerAt = std::chrono::steady_clock::now();
  Read.At = F->Report(*Read.At);
  return Read;
}

bool TX11Desktop::PointerMotionQueued() {
  return F->Motion.Queued();
}

void TX11Desktop::WantPointerMotion(bool Wanted) {
  if (F->MotionFd < 0 || F->Lost) return;
  F->Motion.Want(Wanted);
  // What moved while nobody listened is news to nobody.
  if (Wanted) F->Reported = GetCursorPos();
}

std::optional<TPoint> TX11Desktop::PointerMovedUnreported() {
  if (F->MotionFd < 0 || F->Lost) return std::nullopt;
  return F->Report(GetCursorPos());
}

void TX11Desktop::MouseEvent(std::uint32_t Flags, std::int32_t, std::int32_t, std::uint32_t,
                             std::uintptr_t) {
  if (F->Lost) return;
  // The coordinates move nothing: each button event lands where the pointer is.
  const struct {
    std::uint32_t Flag;
    unsigned Button;
    bool Down;
  } Events[] = {{MOUSEEVENTF_LEFTDOWN, 1, true},
                {MOUSEEVENTF_LEFTUP, 1, false},
                {MOUSEEVENTF_RIGHTDOWN, 3, true},
                {MOUSEEVENTF_RIGHTUP, 3, false}};
  for (const auto& E : Events)
    if (Flags & E.Flag) XTestFakeButtonEvent(F->Dpy, E.Button, E.Down, CurrentTime);
  // Synchronous, so the events are in the server before the handler sleeps.
  XSync(F->Dpy, False);
}

void TX11Desktop::SendKeyInput(std::uint16_t Vk, std::uint16_t, std::uint32_t Flags) {
  if (Vk != VK_MENU || F->Lost) return;
  const KeyCode Code = XKeysymToKeycode(F->Dpy, XK_Alt_L);
  if (Code == 0) return;
  XTestFakeKeyEvent(F->Dpy, Code, (Flags & KEYEVENTF_KEYUP) ? False : True, CurrentTime);
  XSync(F->Dpy, False);
}

void TX11Desktop::WheelAt(TPoint Spot, std::int32_t Dy, std::int32_t Dx) {
  if (F->Lost || (Dy == 0 && Dx == 0)) return;
  // The step's own sample, fresh within 2 ms, is where the pointer goes back to.
  const auto [X, Y] = GetCursorPos();
  // Buttons 4 and 5 turn the wheel up and down, 6 and 7 left and right.
  const unsigned Button = Dy > 0 ? 4 : Dy < 0 ? 5 : Dx < 0 ? 6 : 7;
  // One batch: the server runs the requests in a row, so the step lands on
  // the window under Spot and the pointer is back before anyone asks.
  XTestFakeMotionEvent(F->Dpy, -1, Spot.x, Spot.y, CurrentTime);
  XTestFakeButtonEvent(F->Dpy, Button, True, CurrentTime);
  XTestFakeButtonEvent(F->Dpy, Button, False, CurrentTime);
  XTestFakeMotionEvent(F->Dpy, -1, X, Y, CurrentTime);
  XSync(F->Dpy, False);
  F->Pointer = {X, Y};
  F->PointerAt = std::chrono::steady_clock::now();
}

std::uint32_t TX11Desktop::MapVirtualKey(std::uint32_t Code, std::uint32_t MapType) {
  // The PC scan code of Alt, as Windows reports it; X11 needs none.
  return Code == VK_MENU && MapType == 0 ? 0x38 : 0;
}

THandle TX11Desktop::GetForegroundWindow() {
  Window Focus = 0;
  int Revert = 0;
  XGetInputFocus(F->Dpy, &Focus, &Revert);
  return static_cast<THandle>(Focus);
}

void TX11Desktop::SetForegroundWindow(THandle Window) {
  // None and PointerRoot are states of the focus, not windows to give it to.
  if (Window <= PointerRoot || Window == GetForegroundWindow()) return;
  XSetInputFocus(F->Dpy, static_cast<::Window>(Window), RevertToParent, CurrentTime);
  XSync(F->Dpy, False);
}

std::int16_t TX11Desktop::GetAsyncKeyState(int Vk) {
  unsigned Bit = 0;
  if (Vk == VK_LBUTTON) Bit = Button1Mask;
  if (Vk == VK_RBUTTON) Bit = Button3Mask;
  if (Bit == 0) return 0;
  Window RootReturn, Child;
  int RootX, RootY, WinX, WinY;
  unsigned Mask = 0;
  XQueryPointer(F->Dpy, F->Root, &RootReturn, &Child, &RootX, &RootY, &WinX, &WinY, &Mask);
  return (Mask & Bit) ? static_cast<std::int16_t>(-32768) : 0;
}

std::int16_t TX11Desktop::GetKeyState(int Vk) {
  // Read when a notification is handled, right after the event that caused it.
  return GetAsyncKeyState(Vk) < 0 ? static_cast<std::int16_t>(-128) : 0;
}

void TX11Desktop::Sleep(std::uint32_t Milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

void TX11Desktop::PlaySound(const std::string& FileName) {
  F->Sound.Play(posix::FindSoundFile(FileName, TAZU_DATADIR));
}

bool TX11Desktop::ShellOpen(THandle, const std::string&, const std::string& Target, int) {
  // Detached through a short-lived middle child, so no zombie is left behind
  // and the opener outlives nothing of ours. The opener's exec closes the
  // pipe; a failed one writes its errno there first, so the open is known to
  // have started or not without waiting for what it shows.
  std::vector<char*> Argv = {const_cast<char*>("xdg-open"), const_cast<char*>(Target.c_str()),
                             nullptr};
  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC) != 0) return false;
  const pid_t Middle = ::fork();
  if (Middle < 0) {
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    return false;
  }
  if (Middle == 0) {
    ::close(Pipe[0]);
    const pid_t Opener = ::fork();
    if (Opener == 0) {
      ::setsid();
      ::execvp(Argv[0], Argv.data());
    }
    if (Opener <= 0) {
      const int Error = errno;
      [[maybe_unused]] const ssize_t Written = ::write(Pipe[1], &Error, sizeof Error);
      ::_exit(127);
    }
    ::_exit(0);
  }
  ::close(Pipe[1]);
  int Error = 0;
  ssize_t Got;
  while ((Got = ::read(Pipe[0], &Error, sizeof Error)) < 0 && errno == EINTR) {
  }
  ::close(Pipe[0]);
  int ExitState = 0;
  while (::waitpid(Middle, &ExitState, 0) < 0 && errno == EINTR) {
  }
  return Got == 0;
}

std::string TX11Desktop::HelpTarget(const std::string& FileName, std::vector<std::string>& Looked) {
  // By its absolute path: xdg-open knows nothing of our folders.
  return posix::FindHelpFile(FileName, TAZU_DATADIR, Looked);
}

bool TX11Desktop::CreateMutexAlreadyExists(const std::string& Name) {
  const posix::TInstanceLock Lock =
      posix::TakeInstanceLock(posix::LockFolders(posix::ProcessEnv), Name);
  if (Lock.State == posix::TLockState::Refused) {
    F->GuardError = Lock.Why;
    std::fprintf(stderr, "tazuclick: no single-instance lock: %s\n", Lock.Why.c_str());
    std::fflush(stderr);
    return false;
  }
  const bool Elsewhere = Lock.State == posix::TLockState::HeldElsewhere;
  // With the lock ours, no other copy is in a drag: a left button the XTest
  // device still holds is a killed copy's press, and every movement would
  // drag until it is released. The physical mouse's button is left alone.
  if (!Elsewhere && !F->Lost && XTestLeftHeld(F->Dpy)) {
    XTestFakeButtonEvent(F->Dpy, 1, False, CurrentTime);
    XSync(F->Dpy, False);
  }
  return Elsewhere;
}

std::string TX11Desktop::InstanceGuardError() {
  return F->GuardError;
}

std::string TX11Desktop::ExecutableName() {
  const std::string Self = posix::ExecutablePath();
  return Self.empty() ? std::string("tazuclick") : fs::path(Self).filename().string();
}

std::vector<TRect> TX11Desktop::Monitors() {
  // RandR monitors, read at each call: a screen may shrink or gain a monitor at
  // any time, and Xlib's own screen size is only the one seen at connection.
  std::vector<TRect> Out;
  if (F->HaveRandR) {
    int Count = 0;
    if (XRRMonitorInfo* List = XRRGetMonitors(F->Dpy, F->Root, True, &Count)) {
      for (int I = 0; I < Count; ++I) {
        const XRRMonitorInfo& M = List[I];
        if (M.width <= 0 || M.height <= 0) continue;
        const TRect R{M.x, M.y, M.x + M.width, M.y + M.height};
        // The primary first, as Windows lists it; without one, the server's order.
        if (M.primary)
          Out.insert(Out.begin(), R);
        else
          Out.push_back(R);
      }
      XRRFreeMonitors(List);
    }
  }
  if (Out.empty()) {
    // No monitor set up (no RandR, or every output switched off): the whole screen.
    ::Window RootReturn = 0;
    int X = 0, Y = 0;
    unsigned Width = 0, Height = 0, Border = 0, Depth = 0;
    XGetGeometry(F->Dpy, F->Root, &RootReturn, &X, &Y, &Width, &Height, &Border, &Depth);
    Out.push_back({0, 0, static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height)});
  }
  return Out;
}

bool TX11Desktop::WindowPositionKnown() {
  if (!F->XWayland && !F->Lost) F->XWayland = ServerIsXWayland(F->Dpy);
  return !F->XWayland.value_or(false);
}

TRect TX11Desktop::DesktopRect() {
  // The primary monitor's size: what Windows calls the primary screen.
  const TRect Primary = Monitors().front();
  return {0, 0, Primary.Right - Primary.Left, Primary.Bottom - Primary.Top};
}

int TX11Desktop::ScreenWidth() {
  return DesktopRect().Right;
}
int TX11Desktop::ScreenHeight() {
  return DesktopRect().Bottom;
}

std::string TX11Desktop::ExpandEnvironmentStrings(const std::string& Source,
                                                  std::size_t BufferSize) {
  return posix::ExpandEnvironmentStrings(Source, BufferSize, posix::ProcessEnv);
}

bool TX11Desktop::IsDirectory(const std::string& Path) {
  std::error_code Error;
  return !Path.empty() && fs::is_directory(Path, Error);
}

bool TX11Desktop::CreateDir(const std::string& Path) {
  if (!profile::IsAbsolutePath(Path)) return false;
  // %APPDATA% always exists on Windows; XDG_CONFIG_HOME need not on a fresh
  // account, and is then made private (0700), as the XDG rules ask.
  const fs::path Parent = fs::path(Path).parent_path();
  std::error_code Error;
  if (!fs::exists(Parent, Error)) {
    fs::path Partial;
    for (const fs::path& Part : Parent) {
      Partial /= Part;
      if (!fs::exists(Partial, Error)) ::mkdir(Partial.c_str(), 0700);
    }
  }
  return ::mkdir(Path.c_str(), 0777) == 0;
}

bool TX11Desktop::AutostartEntryExists() {
  return posix::AutostartEntryIn(posix::AutostartFolder(posix::ProcessEnv));
}

void TX11Desktop::SetAutostart(bool On) {
  const std::string Folder = posix::AutostartFolder(posix::ProcessEnv);
  if (!On) return posix::RemoveAutostartEntry(Folder);
  const std::string Self = posix::ExecutablePath();
  if (Self.empty()) throw std::runtime_error("/proc/self/exe: the program's own file is unknown");
  const auto Text =
      posix::AutostartEntryText(posix::AutostartCommand(Self, TAZU_INSTALLED_COMMAND));
  if (!Text) throw std::runtime_error(Self + ": a desktop entry cannot name this path");
  posix::WriteAutostartEntry(Folder, *Text);
}

} // namespace backends::x11
