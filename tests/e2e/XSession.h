// A private X display for end-to-end tests: Xvfb on a display number it picks
// itself (-displayfd), or XWayland under a headless weston, a private HOME,
// XDG_CONFIG_HOME and XDG_RUNTIME_DIR in a temporary folder, and every process
// started here ended by its PID. The session is also an X client itself, for
// what the tests observe: windows, their geometry and stacking, the focus, and
// pixels. Bare by default; a window manager can be started in it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct TGeometry {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// The X server of a session: Xvfb, or XWayland in a Wayland session that weston
// runs headless (its programs also get WAYLAND_DISPLAY, as in a real one).
enum class TXServer { Xvfb, XWayland };

// The window managers the tests run under, each as Debian ships it.
enum class TWindowManager { Openbox, Xfwm4, Mutter };

const char* WindowManagerName(TWindowManager Manager);
void PrintTo(TWindowManager Manager, std::ostream* Out);

// Polls Condition every 20 ms until it holds or Timeout passes.
bool WaitFor(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout);
// Polls Condition for the whole Span; false as soon as it fails.
bool HoldsFor(const std::function<bool()>& Condition, std::chrono::milliseconds Span);

std::string ReadFile(const std::string& Path);
std::vector<std::string> ReadLines(const std::string& Path);

class TXSession {
public:
  TXSession(int Width = 1280, int Height = 1024, TXServer Server = TXServer::Xvfb);
  ~TXSession();
  TXSession(const TXSession&) = delete;
  TXSession& operator=(const TXSession&) = delete;

  const std::string& DisplayName() const { return FDisplayName; }
  const std::string& Folder() const { return FFolder; }
  std::string ConfigHome() const { return FFolder + "/config"; }
  std::string SettingsPath() const { return ConfigHome() + "/Tazu/TazuClick.ini"; }

  // Starts a program with the session's environment (an extra NAME=VALUE
  // replaces the session's value of NAME); its output goes to
  // LogName in the session's folder. Ended at the latest by the destructor.
  // ExtraEnvironment entries "NAME=VALUE" set a variable, "NAME" alone
  // removes it. WorkingFolder, when given, is the program's current folder.
  pid_t Start(const std::vector<std::string>& Argv, const std::string& LogName,
              const std::vector<std::string>& ExtraEnvironment = {},
              const std::string& WorkingFolder = "");
  // Waits for the program to end; its exit status (as waitpid gives it).
  std::optional<int> WaitExit(pid_t Pid, std::chrono::milliseconds Timeout);
  bool Running(pid_t Pid);
  // SIGTERM, then SIGKILL when it lingers.
  void Stop(pid_t Pid);
  // Runs xdotool with these arguments and waits for it.
  void Xdo(const std::vector<std::string>& Args);
  // Runs a tool, waits for it and returns what it wrote (standard output and error).
  std::string Output(const std::vector<std::string>& Argv);
  // Starts a window manager and waits until it manages the screen. Those
  // that want a session bus get a private one, ended with the session.
  void StartWindowManager(TWindowManager Manager = TWindowManager::Openbox);

  // Input of our own, through XTest: the pointer moves to X Y, and a left click
  // there follows at once, before any other client can react to the motion.
  void Warp(int X, int Y);
  void ClickAt(int X, int Y);

  // Observation.
  // A viewable window with this title, top-level or inside a window manager's frame.
  std::uintptr_t FindWindow(const std::string& Title);
  // Every mapped top-level window of that title, bottom to top.
  std::vector<std::uintptr_t> FindWindows(const std::string& Title);
  // Mapped override-redirect windows (menus, tooltips, the countdown view).
  std::vector<std::uintptr_t> OverrideRedirect();
  bool WindowManagerRunning();
  // Position on the screen, whatever frame holds the window.
  TGeometry Geometry(std::uintptr_t Window);
  bool Viewable(std::uintptr_t Window);
  // Mapped top-level windows, bottom to top.
  std::vector<std::uintptr_t> Stacking();
  // The window a top-level window's frame makes (the window itself when unframed).
  std::uintptr_t TopLevel(std::uintptr_t Window);
  // How many popup menus are open on the screen (a submenu counts on its own).
  int MenusShown();
  // Where the open popup menus and the shown tooltips are, bottom to top.
  std::vector<TGeometry> Menus();
  std::vector<TGeometry> Tooltips();
  std::uintptr_t Focus();
  // The window manager's active window (_NET_ACTIVE_WINDOW), 0 for none.
  std::uintptr_t ActiveWindow();
  // 0xRRGGBB of a screen pixel.
  std::uint32_t Pixel(int X, int Y);

private:
  std::vector<TGeometry> Popups(bool Tooltip);
  std::string StartBus();
  std::string StartXvfb(int Width, int Height);
  std::string StartWeston(int Width, int Height);

  std::string FFolder;
  std::string FDisplayName;
  std::string FWaylandDisplay;
  pid_t FServer = -1;
  std::vector<pid_t> FChildren;
  void* FDisplay = nullptr;
};

// Client messages sent to the root window for its window manager, such as
// _NET_WM_MOVERESIZE, counted from the watch's creation on.
class TRootMessages {
public:
  explicit TRootMessages(const std::string& DisplayName);
  ~TRootMessages();
  TRootMessages(const TRootMessages&) = delete;
  TRootMessages& operator=(const TRootMessages&) = delete;

  int Count(const std::string& Type);

private:
  void* FDisplay = nullptr;
  std::vector<std::uintptr_t> FSeen;
};

} // namespace e2e
