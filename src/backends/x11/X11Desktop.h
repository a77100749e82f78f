// What this backend does:
//  - the desktop services on X11, on an Xlib connection of its own (the toolkit keeps its own)
//  - the pointer's position (XQueryPointer; one answer serves the calls within 2 ms) and
//    the left and right buttons' state
//  - pointer motion as it happens, for the toolkit's loop to watch: XInput 2 raw motion on a
//    connection of its own, under any grab too, with the moment of the last motion on the
//    steady clock (PointerMotion.h, ServerClock.h); without it, a line on standard error
//  - injected left and right buttons and Alt_L (XTest), in the server before the call returns
//  - wheel steps (XTest buttons 4 to 7) at a spot, the pointer moved there and back in one batch
//  - the input focus as the foreground window
//  - the monitors: RandR monitors read live at each call, the primary first, else the screen
//  - whether the server is XWayland, whose compositor places the windows where X cannot see
//    (asked when first needed, not at start)
//  - synchronous sound (libcanberra), a relative name looked up in the current, the
//    program's and the data folder
//  - "open" through xdg-open, detached; whether xdg-open could be started
//  - the help: the HTML page beside the program, else in the data folder, by its absolute path
//  - the single-instance flock; taking it also releases a left button that a killed copy
//    left held through XTest (found with XInput2)
//  - %APPDATA% and %NAME% expansion from the process environment; a folder's missing
//    parents made private (0700)
//  - start at login: our entry in the session's autostart folder (posix/Autostart.h)
//  - a lost connection raised as SIGHUP, so that the session ends on its one shutdown path
// What it does not:
//  - move the pointer: an injected button lands where the pointer is
//  - tell of a pointer warped by another client as it happens (XWarpPointer makes no raw
//    motion): the loop finds it the next time it asks
//  - inject keys other than Alt
//  - convert the "ANSI" strings of paths: they stay in the file system's own bytes, as on
//    the simulated desktop
//  - read or write the settings file: the profile code does
//  - run off the UI thread
#pragma once

#include "backends/x11/PointerMotion.h"
#include "platform/Desktop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace backends::x11 {

using platform::TDesktop;
using platform::THandle;
using platform::TPoint;
using platform::TRect;

class TX11Desktop final : public TDesktop {
public:
  // Opens the display named by DISPLAY; throws std::runtime_error without one.
  TX11Desktop();
  ~TX11Desktop() override;

  TPoint GetCursorPos() override;
  void MouseEvent(std::uint32_t Flags, std::int32_t X, std::int32_t Y, std::uint32_t Data,
                  std::uintptr_t ExtraInfo) override;
  void SendKeyInput(std::uint16_t Vk, std::uint16_t Scan, std::uint32_t Flags) override;
  void WheelAt(TPoint Spot, std::int32_t Dy, std::int32_t Dx) override;
  std::uint32_t MapVirtualKey(std::uint32_t Code, std::uint32_t MapType) override;
  THandle GetForegroundWindow() override;
  void SetForegroundWindow(THandle Window) override;
  std::int16_t GetAsyncKeyState(int Vk) override;
  std::int16_t GetKeyState(int Vk) override;
  void Sleep(std::uint32_t Milliseconds) override;
  void PlaySound(const std::string& FileName) override;
  bool ShellOpen(THandle Owner, const std::string& Verb, const std::string& Target,
                 int ShowCommand) override;
  std::string HelpTarget(const std::string& FileName, std::vector<std::string>& Looked) override;
  bool CreateMutexAlreadyExists(const std::string& Name) override;
  std::string InstanceGuardError() override;
  std::string ExecutableName() override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  TRect DesktopRect() override;
  std::vector<TRect> Monitors() override;
  bool WindowPositionKnown() override;
  std::string ExpandEnvironmentStrings(const std::string& Source, std::size_t BufferSize) override;
  bool IsDirectory(const std::string& Path) override;
  bool CreateDir(const std::string& Path) override;
  bool AutostartEntryExists() override;
  void SetAutostart(bool On) override;

  // Pointer motion: the descriptor to watch, else -1 where X reports none
  // (said once on standard error) or the connection was lost.
  int PointerMotionFd();
  // Reads what arrived on it: whether the pointer moved, and when it last did;
  // its position when that changed since the last answer.
  TMotionRead DispatchPointerMotion();
  // Events that the descriptor will not tell of wait: dispatch again soon.
  bool PointerMotionQueued();
  // Asks the pointer, as GetCursorPos does: its position when it moved since
  // the last answer unreported, as after a warp.
  std::optional<TPoint> PointerMovedUnreported();
  // Selects the motion while wanted only.
  void WantPointerMotion(bool Wanted);

private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

} // namespace backends::x11
