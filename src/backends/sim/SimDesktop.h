// What this backend does:
//  - the desktop services and the widget layer's backend, for behaviour tests
//  - a virtual clock, and the loop driven by the test's script
//  - the forms' position changes, the countdown view's and the scroll pad's appearing and
//    going, and wheel steps, as trace lines
//  - the autostart entry, kept in memory
//  - the help file present or missing, and shell opens that start or fail, as the test says
//  - a physical press reported to the application while presses are wanted
// What it does not:
//  - open or draw windows, show the popup menu, or take a display scale other than 1
//  - inject into the real pointer or keyboard, play sound or start programs: it prints each
//    request
//
// A deterministic desktop for behaviour tests: a virtual clock, a pointer and
// mouse buttons that change only when the test says so, and a recorder that
// prints every injected event, sleep, sound, shell call, message box and window
// move with its virtual time (Print adds the test's own lines). Sleep and sounds advance the
// clock. Files are real; relative paths are resolved against the simulated
// current folder, except that a relative settings path is refused as on the
// real desktops.
#pragma once

#include "platform/Desktop.h"
#include "ui/Backend.h"
#include "ui/Control.h"

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace backends::sim {

using platform::TDesktop;
using platform::THandle;
using platform::TPoint;
using platform::TRect;

struct TSimConfig {
  int ScreenWidth = 1280;
  int ScreenHeight = 1024;
  // Empty: one monitor, the screen. Else the primary first, at 0, 0.
  std::vector<TRect> Monitors;
  std::map<std::string, std::string> Environment;
  std::string CurrentDirectory;
  TPoint Pointer;
  std::uint32_t SoundMilliseconds = 0;
  bool OtherInstance = false;
  // A message box stays open, the script going on meanwhile, until a left
  // button release is injected (a dwell on its OK) or the script ends.
  bool BoxesWait = false;
  // The toolbar stands where a compositor placed it, as under XWayland.
  bool PositionUnknown = false;
  // The autostart entry exists at start; a refusal's reason makes making or
  // removing it fail.
  bool AutostartEntry = false;
  std::string AutostartRefused;
  // No help file in the current folder; every shell open fails to start.
  bool HelpMissing = false;
  bool ShellRefused = false;
};

class TSimDesktop final : public TDesktop, public ui::TBackend {
public:
  TSimDesktop(TSimConfig Config, std::ostream& Trace);

  // Runs one step of the test's script; false when the script has no more.
  std::function<bool()> Step;

  // Test-side controls.
  std::int64_t Clock() const { return FNow; }
  // Virtual time passes as on a running loop: the clock moves to each timer
  // deadline in turn, the timers due there run, and idle processing follows
  // each burst; the clock ends Milliseconds later unless the application
  // terminates first.
  void FastForwardBy(ui::TApplication& App, std::int64_t Milliseconds);
  // Time passes with nothing run, as while a call blocks the UI thread.
  void AdvanceClock(std::int64_t Milliseconds) { FNow += Milliseconds; }
  void SetPointer(TPoint P) { FConfig.Pointer = P; }
  // The desktop's monitors change as the system reports it: the program hears of it.
  void SetMonitors(ui::TApplication& App, int ScreenWidth, int ScreenHeight,
                   std::vector<TRect> Monitors);
  void SetButton(int Vk, bool Down);
  void Print(const std::string& Line);

  // TDesktop
  TPoint GetCursorPos() override { return FConfig.Pointer; }
  void MouseEvent(std::uint32_t Flags, std::int32_t X, std::int32_t Y, std::uint32_t Data,
                  std::uintptr_t ExtraInfo) override;
  void SendKeyInput(std::uint16_t Vk, std::uint16_t Scan, std::uint32_t Flags) override;
  void WheelAt(TPoint Spot, std::int32_t Dy, std::int32_t Dx) override;
  std::uint32_t MapVirtualKey(std::uint32_t Code, std::uint32_t MapType) override;
  THandle GetForegroundWindow() override { return FForeground; }
  void SetForegroundWindow(THandle Window) override { FForeground = Window; }
  std::int16_t GetAsyncKeyState(int Vk) override;
  std::int16_t GetKeyState(int Vk) override;
  void Sleep(std::uint32_t Milliseconds) override;
  void PlaySound(const std::string& FileName) override;
  bool ShellOpen(THandle Owner, const std::string& Verb, const std::string& Target,
                 int ShowCommand) override;
  std::string HelpTarget(const std::string& FileName, std::vector<std::string>& Looked) override;
  bool CreateMutexAlreadyExists(const std::string& Name) override;
  std::string ExecutableName() override { return "TazuClick"; }
  int ScreenWidth() override { return FConfig.ScreenWidth; }
  int ScreenHeight() override { return FConfig.ScreenHeight; }
  TRect DesktopRect() override { return {0, 0, FConfig.ScreenWidth, FConfig.ScreenHeight}; }
  std::vector<TRect> Monitors() override;
  bool WindowPositionKnown() override { return !FConfig.PositionUnknown; }
  std::string ExpandEnvironmentStrings(const std::string& Source, std::size_t BufferSize) override;
  bool IsDirectory(const std::string& Path) override;
  bool CreateDir(const std::string& Path) override;
  bool AutostartEntryExists() override { return FConfig.AutostartEntry; }
  void SetAutostart(bool On) override;

  // ui::TBackend
  std::int64_t Now() override { return FNow; }
  void RunLoop(ui::TApplication& App) override;
  // The script's `move` is such an event.
  bool ReportsPointerMotion() override { return true; }
  void ControlChanged(ui::TControl& Control) override;
  void ShowIndicator(const ui::TCountdown& Countdown) override;
  void HideIndicator() override;
  void ShowScrollPad(TPoint Spot, TPoint TopLeft, double Scale) override;
  void HideScrollPad() override;
  void WantPointerPresses(bool Wanted) override { FPressesWanted = Wanted; }
  bool PressesWanted() const { return FPressesWanted; }
  void MessageBox(const std::string& Caption, const std::string& Text,
                  std::uint32_t Flags) override;

private:
  std::string Resolve(const std::string& Path) const;

  TSimConfig FConfig;
  std::ostream& FTrace;
  std::int64_t FNow = 0;
  THandle FForeground = 0x10010;
  std::map<int, bool> FDown;
  std::map<int, bool> FToggled;
  bool FMutexTaken = false;
  std::map<const ui::TControl*, TPoint> FPositions;
  int FBoxesOpen = 0;
  std::uint64_t FLeftReleases = 0;
  bool FPressesWanted = false;
};

// Text in double quotes with " and \ escaped, as the trace prints it.
std::string Quote(const std::string& Text);

} // namespace backends::sim
