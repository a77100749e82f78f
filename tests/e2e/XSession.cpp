#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

Display* Dpy(void* P) {
  return static_cast<Display*>(P);
}

int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

std::vector<std::string> SessionEnvironment(const std::string& Folder,
                                            const std::string& DisplayName) {
  std::vector<std::string> Out;
  const std::vector<std::string> Replaced = {"DISPLAY",
                                             "HOME",
                                             "XDG_CONFIG_HOME",
                                             "XDG_RUNTIME_DIR",
                                             "APPDATA",
                                             "WAYLAND_DISPLAY",
                                             "DBUS_SESSION_BUS_ADDRESS",
                                             "QT_QPA_PLATFORM",
                                             "LSAN_OPTIONS"};
  for (char** E = environ; *E; ++E) {
    const std::string Entry = *E;
    const std::string Name = Entry.substr(0, Entry.find('='));
    bool Skip = false;
    for (const auto& R : Replaced)
      Skip |= Name == R;
    if (!Skip) Out.push_back(Entry);
  }
  Out.push_back("DISPLAY=" + DisplayName);
  Out.push_back("HOME=" + Folder + "/home");
  Out.push_back("XDG_CONFIG_HOME=" + Folder + "/config");
  Out.push_back("XDG_RUNTIME_DIR=" + Folder + "/runtime");
  Out.push_back("QT_QPA_PLATFORM=xcb");
  // Libraries outside our code keep a few allocations to the end.
  Out.push_back(std::string("LSAN_OPTIONS=suppressions=") + TAZU_E2E_DIR + "/lsan.supp");
  return Out;
}

pid_t SpawnWith(const std::vector<std::string>& Argv, const std::vector<std::string>& Env,
                const std::string& LogPath, int KeepFd = -1, const std::string& Folder = "") {
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  if (!Folder.empty()) posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 1, LogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  posix_spawn_file_actions_adddup2(&Actions, 1, 2);
  if (KeepFd >= 0 && KeepFd != 3) posix_spawn_file_actions_adddup2(&Actions, KeepFd, 3);
  posix_spawnattr_t Attr;
  posix_spawnattr_init(&Attr);
  // Its own process group, so a terminal's signals reach it only through us.
  posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&Attr, 0);
  std::vector<char*> A, E;
  for (const auto& S : Argv)
    A.push_back(const_cast<char*>(S.c_str()));
  A.push_back(nullptr);
  for (const auto& S : Env)
    E.push_back(const_cast<char*>(S.c_str()));
  E.push_back(nullptr);
  pid_t Pid = -1;
  const int Error = posix_spawnp(&Pid, A[0], &Actions, &Attr, A.data(), E.data());
  posix_spawn_file_actions_destroy(&Actions);
  posix_spawnattr_destroy(&Attr);
  if (Error != 0) throw std::runtime_error("cannot start " + Argv[0] + ": " + std::strerror(Error));
  return Pid;
}

// The first line a child writes to a pipe, without its end of line.
std::string ReadLine(int Fd, std::chrono::milliseconds Timeout) {
  std::string Line;
  const auto End = std::chrono::steady_clock::now() + Timeout;
  while (std::chrono::steady_clock::now() < End) {
    pollfd P{Fd, POLLIN, 0};
    if (::poll(&P, 1, 100) <= 0) continue;
    char C;
    const ssize_t N = ::read(Fd, &C, 1);
    if (N <= 0 || C == '\n') break;
    Line += C;
  }
  return Line;
}

bool HasProperty(Display* D, Window W, Atom Property) {
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  const bool Found = XGetWindowProperty(D, W, Property, 0, 1, False, AnyPropertyType, &Type,
                                        &Format, &Count, &After, &Data) == Success &&
                     Type != None;
  if (Data) XFree(Data);
  return Found;
}

// The check window can come before a window manager handles map requests:
// openbox drops those that arrive while it starts, and the window stays
// unmapped. A window of our own, mapped until the manager takes it in
// (it sets WM_STATE), tells when it does.
bool HandlesMapRequests(Display* D, std::chrono::milliseconds Timeout) {
  const Atom State = XInternAtom(D, "WM_STATE", False);
  const auto End = std::chrono::steady_clock::now() + Timeout;
  bool Managed = false;
  while (!Managed && std::chrono::steady_clock::now() < End) {
    const Window Probe = XCreateSimpleWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 0, 0);
    XMapWindow(D, Probe);
    XFlush(D);
    Managed = WaitFor([&] { return HasProperty(D, Probe, State); }, 500ms);
    XDestroyWindow(D, Probe);
    XSync(D, False);
  }
  return Managed;
}

} // namespace

const char* WindowManagerName(TWindowManager Manager) {
  switch (Manager) {
  case TWindowManager::Openbox:
    return "openbox";
  case TWindowManager::Xfwm4:
    return "xfwm4";
  case TWindowManager::Mutter:
    return "mutter";
  }
  return "?";
}

void PrintTo(TWindowManager Manager, std::ostream* Out) {
  *Out << WindowManagerName(Manager);
}

bool WaitFor(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout) {
  const auto End = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    if (Condition()) return true;
    if (std::chrono::steady_clock::now() >= End) return false;
    std::this_thread::sleep_for(20ms);
  }
}

bool HoldsFor(const std::function<bool()>& Condition, std::chrono::milliseconds Span) {
  return !WaitFor([&] { return !Condition(); }, Span);
}

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Out;
  Out << In.rdbuf();
  return Out.str();
}

std::vector<std::string> ReadLines(const std::string& Path) {
  std::vector<std::string> Lines;
  std::istringstream In(ReadFile(Path));
  for (std::string L; std::getline(In, L);)
    if (!L.empty()) Lines.push_back(L);
  return Lines;
}

TXSession::TXSession(int Width, int Height, TXServer Server) {
  std::string Template = (fs::temp_directory_path() / "tazu-e2e-XXXXXX").string();
  if (!::mkdtemp(Template.data())) throw std::runtime_error("cannot create a temporary folder");
  FFolder = Template;
  fs::create_directories(FFolder + "/home");
  fs::create_directories(FFolder + "/config");
  fs::create_directories(FFolder + "/runtime");
  fs::permissions(FFolder + "/runtime", fs::perms::owner_all);

  FDisplayName =
      Server == TXServer::XWayland ? StartWeston(Width, Height) : StartXvfb(Width, Height);
  XSetErrorHandler(IgnoreErrors);
  FDisplay = XOpenDisplay(FDisplayName.c_str());
  if (!FDisplay) throw std::runtime_error("cannot open " + FDisplayName);
}

std::string TXSession::StartXvfb(int Width, int Height) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) throw std::runtime_error("pipe");
  ::fcntl(Pipe[0], F_SETFD, FD_CLOEXEC);
  const std::string Screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
  FServer =
      SpawnWith({"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", Screen},
                SessionEnvironment(FFolder, ""), FFolder + "/xvfb.log", Pipe[1]);
  ::close(Pipe[1]);
  const std::string Number = ReadLine(Pipe[0], 15s);
  ::close(Pipe[0]);
  if (Number.empty()) {
    Stop(FServer);
    throw std::runtime_error("Xvfb did not start: " + ReadFile(FFolder + "/xvfb.log"));
  }
  return ":" + Number;
}

std::string TXSession::StartWeston(int Width, int Height) {
  // The socket lies in the session's private XDG_RUNTIME_DIR, so its name is free.
  FWaylandDisplay = "wayland-tazu";
  const std::string Log = FFolder + "/weston.log";
  FServer =
      SpawnWith({"weston", "--backend=headless-backend.so", "--xwayland", "--no-config",
                 "--idle-time=0", "--socket=" + FWaylandDisplay, "--width=" + std::to_string(Width),
                 "--height=" + std::to_string(Height), "--log=" + Log},
                SessionEnvironment(FFolder, ""), FFolder + "/weston.out");
  // XWayland takes the first free display number and starts at the first
  // connection to it; weston names the number in its log once it listens.
  const std::string Key = "xserver listening on display :";
  std::string Number;
  WaitFor(
      [&] {
        const std::string Text = ReadFile(Log);
        const auto At = Text.find(Key);
        if (At != std::string::npos) {
          const auto From = At + Key.size();
          Number = Text.substr(From, Text.find_first_not_of("0123456789", From) - From);
        }
        return !Number.empty() || !Running(FServer);
      },
      15s);
  if (Number.empty()) {
    Stop(FServer);
    throw std::runtime_error("weston did not start XWayland: " + ReadFile(Log) +
                             ReadFile(FFolder + "/weston.out"));
  }
  return ":" + Number;
}

TXSession::~TXSession() {
  for (auto It = FChildren.rbegin(); It != FChildren.rend(); ++It)
    Stop(*It);
  if (FDisplay) XCloseDisplay(Dpy(FDisplay));
  Stop(FServer);
  std::error_code Error;
  if (!std::getenv("TAZU_E2E_KEEP")) fs::remove_all(FFolder, Error);
}

pid_t TXSession::Start(const std::vector<std::string>& Argv, const std::string& LogName,
                       const std::vector<std::string>& ExtraEnvironment,
                       const std::string& WorkingFolder) {
  auto Env = SessionEnvironment(FFolder, FDisplayName);
  if (!FWaylandDisplay.empty()) Env.push_back("WAYLAND_DISPLAY=" + FWaylandDisplay);
  for (const std::string& Entry : ExtraEnvironment) {
    const std::string Name = Entry.substr(0, Entry.find('='));
    std::erase_if(Env, [&](const std::string& E) { return E.substr(0, E.find('=')) == Name; });
    if (Entry.find('=') != std::string::npos) Env.push_back(Entry);
  }
  const pid_t Pid = SpawnWith(Argv, Env, FFolder + "/" + LogName, -1, WorkingFolder);
  FChildren.push_back(Pid);
  return Pid;
}

std::optional<int> TXSession::WaitExit(pid_t Pid, std::chrono::milliseconds Timeout) {
  std::optional<int> Result;
  WaitFor(
      [&] {
        int ExitState = 0;
        if (::waitpid(Pid, &ExitState, WNOHANG) == Pid) Result = ExitState;
        return Result.has_value();
      },
      Timeout);
  if (Result) std::erase(FChildren, Pid);
  return Result;
}

bool TXSession::Running(pid_t Pid) {
  int ExitState = 0;
  return ::waitpid(Pid, &ExitState, WNOHANG) == 0;
}

void TXSession::Stop(pid_t Pid) {
  if (Pid <= 0 || !Running(Pid)) return;
  ::kill(Pid, SIGTERM);
  if (!WaitExit(Pid, 3s)) {
    ::kill(Pid, SIGKILL);
    WaitExit(Pid, 3s);
  }
  std::erase(FChildren, Pid);
}

void TXSession::Xdo(const std::vector<std::string>& Args) {
  std::vector<std::string> Argv = {"xdotool"};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  Output(Argv);
}

std::string TXSession::Output(const std::vector<std::string>& Argv) {
  const std::string Log = FFolder + "/" + fs::path(Argv.front()).filename().string() + ".out";
  fs::remove(Log);
  const pid_t Pid = SpawnWith(Argv, SessionEnvironment(FFolder, FDisplayName), Log);
  if (!WaitExit(Pid, 10s)) {
    ::kill(Pid, SIGKILL);
    WaitExit(Pid, 2s);
    throw std::runtime_error(Argv.front() + " did not finish");
  }
  return ReadFile(Log);
}

std::string TXSession::StartBus() {
  int Pipe[2];
  if (::pipe(Pipe) != 0) throw std::runtime_error("pipe");
  ::fcntl(Pipe[0], F_SETFD, FD_CLOEXEC);
  const pid_t Bus =
      SpawnWith({"dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=3"},
                SessionEnvironment(FFolder, FDisplayName), FFolder + "/dbus.log", Pipe[1]);
  ::close(Pipe[1]);
  FChildren.push_back(Bus);
  const std::string Address = ReadLine(Pipe[0], 10s);
  ::close(Pipe[0]);
  if (Address.empty())
    throw std::runtime_error("the session bus did not start: " + ReadFile(FFolder + "/dbus.log"));
  return Address;
}

void TXSession::StartWindowManager(TWindowManager Manager) {
  const std::string Name = WindowManagerName(Manager);
  const std::string Log = Name + ".log";
  switch (Manager) {
  case TWindowManager::Openbox:
    Start({"openbox", "--sm-disable"}, Log);
    break;
  case TWindowManager::Xfwm4:
    // Its compositor would only spend the two cores' time; mutter's is always on.
    Start({"xfwm4", "--compositor=off", "--sm-client-disable"}, Log,
          {"DBUS_SESSION_BUS_ADDRESS=" + StartBus()});
    break;
  case TWindowManager::Mutter:
    Start({"mutter", "--x11", "--replace", "--sm-disable"}, Log,
          {"DBUS_SESSION_BUS_ADDRESS=" + StartBus()});
    break;
  }
  // Up once it names its check window on the root, as EWMH asks.
  Display* D = Dpy(FDisplay);
  const Atom Check = XInternAtom(D, "_NET_SUPPORTING_WM_CHECK", False);
  const bool Up = WaitFor(
      [&] {
        Atom Type = 0;
        int Format = 0;
        unsigned long Count = 0, After = 0;
        unsigned char* Data = nullptr;
        const bool Found =
            XGetWindowProperty(D, DefaultRootWindow(D), Check, 0, 1, False, XA_WINDOW, &Type,
                               &Format, &Count, &After, &Data) == Success &&
            Count == 1;
        if (Data) XFree(Data);
        return Found;
      },
      10s);
  if (!Up || !HandlesMapRequests(D, 10s))
    throw std::runtime_error(Name + " did not start: " + ReadFile(FFolder + "/" + Log));
}

namespace {

std::string WindowTitle(Display* D, Window W) {
  const Atom NetName = XInternAtom(D, "_NET_WM_NAME", False);
  const Atom Utf8 = XInternAtom(D, "UTF8_STRING", False);
  Atom Type;
  int Format;
  unsigned long Count, After;
  unsigned char* Data = nullptr;
  std::string Out;
  if (XGetWindowProperty(D, W, NetName, 0, 1024, False, Utf8, &Type, &Format, &Count, &After,
                         &Data) == Success &&
      Data) {
    Out.assign(reinterpret_cast<char*>(Data), Count);
    XFree(Data);
  }
  if (Out.empty()) {
    char* Name = nullptr;
    if (XFetchName(D, W, &Name) && Name) {
      Out = Name;
      XFree(Name);
    }
  }
  return Out;
}

} // namespace

namespace {

// Viewable children of the root, bottom to top: the managed ones, or the
// override-redirect ones (menus, tooltips) that no window manager handles.
std::vector<std::uintptr_t> MappedChildren(Display* D, bool OverrideRedirect) {
  Window Root, Parent, *Children = nullptr;
  unsigned Count = 0;
  std::vector<std::uintptr_t> Out;
  if (!XQueryTree(D, DefaultRootWindow(D), &Root, &Parent, &Children, &Count)) return Out;
  for (unsigned I = 0; I < Count; ++I) {
    XWindowAttributes A;
    if (XGetWindowAttributes(D, Children[I], &A) && A.map_state == IsViewable &&
        static_cast<bool>(A.override_redirect) == OverrideRedirect)
      Out.push_back(Children[I]);
  }
  if (Children) XFree(Children);
  return Out;
}

} // namespace

std::vector<std::uintptr_t> TXSession::Stacking() {
  return MappedChildren(Dpy(FDisplay), false);
}

namespace {

// Depth first: a window manager puts each client window inside a frame of its own.
Window FindViewable(Display* D, Window Parent, const std::string& Title) {
  Window Root, Up, *Children = nullptr;
  unsigned Count = 0;
  if (!XQueryTree(D, Parent, &Root, &Up, &Children, &Count)) return 0;
  Window Found = 0;
  for (unsigned I = 0; I < Count && !Found; ++I) {
    XWindowAttributes A;
    if (!XGetWindowAttributes(D, Children[I], &A) || A.map_state != IsViewable) continue;
    Found =
        WindowTitle(D, Children[I]) == Title ? Children[I] : FindViewable(D, Children[I], Title);
  }
  if (Children) XFree(Children);
  return Found;
}

} // namespace

std::vector<TGeometry> TXSession::Popups(bool Tooltip) {
  // A menu is an override-redirect window like a tooltip; Qt types its menus
  // as normal windows, its tooltips as tooltips.
  Display* D = Dpy(FDisplay);
  const Atom Type = XInternAtom(D, "_NET_WM_WINDOW_TYPE", False);
  const Atom TooltipType = XInternAtom(D, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
  Window Root, Parent, *Children = nullptr;
  unsigned Count = 0;
  std::vector<TGeometry> Out;
  if (!XQueryTree(D, DefaultRootWindow(D), &Root, &Parent, &Children, &Count)) return Out;
  for (unsigned I = 0; I < Count; ++I) {
    XWindowAttributes A;
    if (!XGetWindowAttributes(D, Children[I], &A) || A.map_state != IsViewable ||
        !A.override_redirect)
      continue;
    // Window managers keep helpers of their own off the screen, typed as well.
    if (A.x + A.width <= 0 || A.y + A.height <= 0 || A.x >= DisplayWidth(D, DefaultScreen(D)) ||
        A.y >= DisplayHeight(D, DefaultScreen(D)))
      continue;
    Atom Actual = 0;
    int Format = 0;
    unsigned long Items = 0, After = 0;
    unsigned char* Data = nullptr;
    bool IsTooltip = false;
    if (XGetWindowProperty(D, Children[I], Type, 0, 8, False, XA_ATOM, &Actual, &Format, &Items,
                           &After, &Data) == Success &&
        Data) {
      const auto* Types = reinterpret_cast<const Atom*>(Data);
      IsTooltip = std::count(Types, Types + Items, TooltipType) > 0;
      XFree(Data);
    }
    if (Actual == XA_ATOM && IsTooltip == Tooltip) Out.push_back({A.x, A.y, A.width, A.height});
  }
  if (Children) XFree(Children);
  return Out;
}

int TXSession::MenusShown() {
  return static_cast<int>(Menus().size());
}

std::vector<TGeometry> TXSession::Menus() {
  return Popups(false);
}

std::vector<TGeometry> TXSession::Tooltips() {
  return Popups(true);
}

std::uintptr_t TXSession::TopLevel(std::uintptr_t W) {
  Display* D = Dpy(FDisplay);
  Window Current = W;
  for (;;) {
    Window Root = 0, Parent = 0, *Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(D, Current, &Root, &Parent, &Children, &Count)) return 0;
    if (Children) XFree(Children);
    if (Parent == Root || Parent == 0) return Current;
    Current = Parent;
  }
}

std::uintptr_t TXSession::FindWindow(const std::string& Title) {
  Display* D = Dpy(FDisplay);
  return FindViewable(D, DefaultRootWindow(D), Title);
}

std::vector<std::uintptr_t> TXSession::FindWindows(const std::string& Title) {
  Display* D = Dpy(FDisplay);
  std::vector<std::uintptr_t> Out;
  for (std::uintptr_t W : Stacking())
    if (WindowTitle(D, W) == Title) Out.push_back(W);
  return Out;
}

std::vector<std::uintptr_t> TXSession::OverrideRedirect() {
  return MappedChildren(Dpy(FDisplay), true);
}

bool TXSession::WindowManagerRunning() {
  Display* D = Dpy(FDisplay);
  const Atom Check = XInternAtom(D, "_NET_SUPPORTING_WM_CHECK", False);
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  const bool Found = XGetWindowProperty(D, DefaultRootWindow(D), Check, 0, 1, False, XA_WINDOW,
                                        &Type, &Format, &Count, &After, &Data) == Success &&
                     Type == XA_WINDOW && Count == 1;
  if (Data) XFree(Data);
  return Found;
}

void TXSession::Warp(int X, int Y) {
  Display* D = Dpy(FDisplay);
  XTestFakeMotionEvent(D, DefaultScreen(D), X, Y, CurrentTime);
  XSync(D, False);
}

void TXSession::ClickAt(int X, int Y) {
  Display* D = Dpy(FDisplay);
  XTestFakeMotionEvent(D, DefaultScreen(D), X, Y, CurrentTime);
  XTestFakeButtonEvent(D, 1, True, CurrentTime);
  XTestFakeButtonEvent(D, 1, False, CurrentTime);
  XSync(D, False);
}

TGeometry TXSession::Geometry(std::uintptr_t W) {
  Display* D = Dpy(FDisplay);
  XWindowAttributes A{};
  XGetWindowAttributes(D, W, &A);
  int X = A.x, Y = A.y;
  Window Child = 0;
  if (A.root) XTranslateCoordinates(D, W, A.root, 0, 0, &X, &Y, &Child);
  return {X, Y, A.width, A.height};
}

bool TXSession::Viewable(std::uintptr_t W) {
  XWindowAttributes A{};
  return XGetWindowAttributes(Dpy(FDisplay), W, &A) && A.map_state == IsViewable;
}

std::uintptr_t TXSession::Focus() {
  Window W = 0;
  int Revert = 0;
  XGetInputFocus(Dpy(FDisplay), &W, &Revert);
  return W;
}

std::uintptr_t TXSession::ActiveWindow() {
  Display* D = Dpy(FDisplay);
  const Atom Active = XInternAtom(D, "_NET_ACTIVE_WINDOW", False);
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  std::uintptr_t Out = 0;
  if (XGetWindowProperty(D, DefaultRootWindow(D), Active, 0, 1, False, XA_WINDOW, &Type, &Format,
                         &Count, &After, &Data) == Success &&
      Data && Count == 1)
    Out = *reinterpret_cast<const Window*>(Data);
  if (Data) XFree(Data);
  return Out;
}

std::uint32_t TXSession::Pixel(int X, int Y) {
  Display* D = Dpy(FDisplay);
  XImage* Image = XGetImage(D, DefaultRootWindow(D), X, Y, 1, 1, AllPlanes, ZPixmap);
  if (!Image) return 0xFFFFFFFF;
  const unsigned long P = XGetPixel(Image, 0, 0);
  XDestroyImage(Image);
  return static_cast<std::uint32_t>(P & 0xFFFFFF); // Xvfb's 24-bit TrueColor is 0xRRGGBB
}

TRootMessages::TRootMessages(const std::string& DisplayName) {
  Display* D = XOpenDisplay(DisplayName.c_str());
  if (!D) throw std::runtime_error("cannot open " + DisplayName);
  FDisplay = D;
  // The notify half of what such messages are sent with: the redirect half
  // belongs to the window manager.
  XSelectInput(D, DefaultRootWindow(D), SubstructureNotifyMask);
  XSync(D, False);
}

TRootMessages::~TRootMessages() {
  XCloseDisplay(Dpy(FDisplay));
}

int TRootMessages::Count(const std::string& Type) {
  Display* D = Dpy(FDisplay);
  XSync(D, False);
  while (XPending(D)) {
    XEvent E;
    XNextEvent(D, &E);
    if (E.type == ClientMessage) FSeen.push_back(E.xclient.message_type);
  }
  const Atom Wanted = XInternAtom(D, Type.c_str(), False);
  return static_cast<int>(std::count(FSeen.begin(), FSeen.end(), Wanted));
}

} // namespace e2e
