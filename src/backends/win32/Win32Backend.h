// What this backend does:
//  - the widget layer's rendering and delivery on the Win32 API;
//  - forms as top-level windows with the style of TForm::CreateParams, made
//    topmost, owned by the application window (zero-sized, so never seen; it
//    carries the title, the task-bar entry and the icon "MAINICON");
//  - controls as child windows, stacked in layout order (later on top), painted
//    as panels: outer and inner bevel, face, caption centred on the height of "W";
//  - WM_NCHITTEST answered by the form's Dispatch; HTCAPTION moves the window
//    by the system's own move loop, and the new position is read back;
//  - the idle lookup by WindowFromPoint, which asks the form's hit test;
//  - mouse buttons, keys and capture routed through TApplication;
//  - WM_DISPLAYCHANGE as the layer's display change;
//  - per-monitor DPI (v2): each form's scale is its monitor's DPI / 96
//    (GetDpiForWindow), laid out anew on WM_DPICHANGED;
//  - message boxes (UTF-16, so captions show whatever the system's code page);
//  - tooltips from the hints; the popup menu by TrackPopupMenu (UTF-16
//    captions, access keys, check marks), its command run before Popup returns;
//  - the loop: MsgWaitForMultipleObjectsEx up to the next timer deadline,
//    ProcessTimers, Idle when the queue is empty; inside modal loops (menu,
//    window move, message box) a system timer keeps the timers ticking;
//  - the countdown view: a topmost layered window beside the pointer, sized
//    for the DPI of the monitor under it, painted with per-pixel alpha,
//    click-through (WS_EX_TRANSPARENT | WS_EX_LAYERED), never activated
//    (WS_EX_NOACTIVATE), kept off the task bar; a system timer of at most 30
//    frames a second runs only while it shows, and a loop turn that ran only
//    its frames does no idle step;
//  - the scroll pad: a topmost layered window of its own, click-through and
//    never activated like the countdown view, painted once per show; while it
//    shows, a slow system timer puts it back on top of any window that came
//    above it;
//  - the user's presses and wheel turns, and pointer motion, from the
//    low-level mouse hook, hooked as soon as either is wanted.
// What it does not:
//  - keep any of the toolbar's rules: the widget layer does;
//  - know a monitor's own DPI where the system lacks GetDpiForWindow (Windows
//    7): forms start at the system DPI's scale;
//  - run off the UI thread.
#pragma once

#include "ui/Backend.h"
#include "ui/Control.h"
#include "ui/Form.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace backends::win32 {

using platform::TDesktop;
using platform::THandle;
using platform::TPoint;
using platform::TRect;

class TWin32Backend final : public ui::TBackend {
public:
  TWin32Backend();
  ~TWin32Backend() override;

  std::int64_t Now() override;
  int FrameWidth() override;
  int ScaledFrameWidth(double Scale) override;
  double DisplayScale() override;
  void RunLoop(ui::TApplication& App) override;
  void TimersChanged() override;
  // From a low-level mouse hook (Win32PointerHook.h), hooked when first asked
  // or wanted; motion is posted only while wanted.
  bool ReportsPointerMotion() override;
  void WantPointerMotion(bool Wanted) override;
  void WantPointerPresses(bool Wanted) override;
  bool NativeHitTest() override { return true; }
  ui::TControl* IdleLookup(ui::TApplication& App, TPoint Screen) override;
  void ControlChanged(ui::TControl& Control) override;
  void CaptureChanged(ui::TControl* Control) override;
  void ControlDestroyed(ui::TControl& Control) override;
  std::uintptr_t WindowHandle(ui::TControl& Control) override;
  void ShowPopupMenu(ui::TPopupMenu& Menu, int X, int Y) override;
  void MessageBox(const std::string& Caption, const std::string& Text,
                  std::uint32_t Flags) override;
  void ShowIndicator(const ui::TCountdown& Countdown) override;
  void HideIndicator() override;
  void ShowScrollPad(TPoint Spot, TPoint TopLeft, double Scale) override;
  void HideScrollPad() override;

  // A modal loop that the system runs for us starts (true) or ends (false).
  void SetModal(bool Entering);

  // Window procedures' entry points.
  std::intptr_t ControlMessage(void* Window, ui::TControl& Control, unsigned Msg,
                               std::uintptr_t WParam, std::intptr_t LParam);
  std::intptr_t ApplicationMessage(void* Window, unsigned Msg, std::uintptr_t WParam,
                                   std::intptr_t LParam);
  // One frame of the countdown view: follow the pointer, repaint when changed.
  void IndicatorFrame();

private:
  // Windows may end the process as soon as WM_ENDSESSION returns: the close,
  // the release of a held press and the save all happen before that.
  static std::intptr_t EndSession(std::uintptr_t Ending);

  void* Find(const ui::TControl& Control) const;
  void CreateFormWindow(ui::TForm& Form);
  void CreateChildWindow(ui::TControl& Control, void* Parent);
  void EnsureApplicationWindow();
  void SyncWindow(ui::TControl& Control, void* Window);
  void ReadBackBounds(ui::TForm& Form, void* Window);
  void Paint(ui::TControl& Control, void* Window);
  void* FontFor(const ui::TFont& Font);
  void ArmModalTimer();
  void DestroyAll();

  std::map<const ui::TControl*, void*> FWindows;
  std::map<std::tuple<std::string, int, bool, int>, void*> FFonts;
  std::map<void*, std::wstring> FTips;
  void* FApplicationWindow = nullptr;
  void* FIndicator = nullptr;
  ui::TCountdown FCountdown;
  int FIndicatorStep = -1;
  TPoint FIndicatorPlace;
  int FIndicatorSize = 0; // device pixels, for its monitor's scale
  void* FScrollPad = nullptr;
  void* FTooltip = nullptr;
  int FModal = 0;
  int FFrame = -1;
  bool FReadingBack = false;
  bool FFinished = false;
};

} // namespace backends::win32
