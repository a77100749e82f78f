// What the widget layer needs from a windowing backend: a clock, a loop that
// wakes at the next timer deadline and calls the application's loop steps, and
// rendering of what the controls report as changed. The rules (timers, pointer
// tracking, hit tests, capture) live in the widget layer, not here.
#pragma once

#include "platform/Desktop.h"
#include "ui/Indicator.h"
#include "ui/ScrollPad.h"

#include <cstdint>
#include <string>

namespace ui {

class TApplication;
class TControl;
class TPopupMenu;

class TBackend {
public:
  virtual ~TBackend() = default;

  // Monotonic milliseconds.
  virtual std::int64_t Now() = 0;
  // Width of the dialog frame around a form's client area at scale 1, and at
  // a display scale.
  virtual int FrameWidth() { return 3; }
  virtual int ScaledFrameWidth(double Scale);
  // The display scale a new form starts with (ui/Scaling.h); its backend may
  // set another once it knows the form's monitor.
  virtual double DisplayScale() { return 1.0; }

  // Runs until the application is terminated. Each turn: wait for input or the
  // next timer deadline, deliver input through the application's input calls,
  // call ProcessTimers(), and call Idle() once the queue is empty.
  virtual void RunLoop(TApplication& App) = 0;
  // The next timer deadline may have changed.
  virtual void TimersChanged() {}
  // True where every motion of the pointer anywhere on the desktop reaches
  // TApplication::PointerMoved as it happens, so that nothing needs to poll.
  virtual bool ReportsPointerMotion() { return false; }
  // Whether anything needs the pointer's motion now: a backend that would
  // wake at every motion otherwise listens only while it is wanted. Cheap to
  // call with an unchanged value.
  virtual void WantPointerMotion(bool Wanted) { (void)Wanted; }
  // Whether anything needs to hear of the user's own presses and wheel turns
  // anywhere on the desktop (TApplication::PointerPressed); none of the
  // program's injected input counts. A backend that cannot tell never calls it.
  virtual void WantPointerPresses(bool Wanted) { (void)Wanted; }

  // True where the window manager itself asks the form's hit test (on pointer
  // motion, button events and window lookups) and moves the form on HTCAPTION;
  // the application then does neither itself.
  virtual bool NativeHitTest() { return false; }
  // The control under the pointer for the idle-time tracking: a child of the
  // main form, else the form, else none. The default looks it up by geometry
  // and asks the form's hit test when the pointer is on its background; a
  // native backend asks the window manager, which sends the hit test itself.
  virtual TControl* IdleLookup(TApplication& App, platform::TPoint Screen);

  // Something the control shows (geometry, colour, caption, bevel, visibility) changed.
  virtual void ControlChanged(TControl& Control) { (void)Control; }
  virtual void CaptureChanged(TControl* Control) { (void)Control; }
  // The control is being destroyed: drop what renders it.
  virtual void ControlDestroyed(TControl& Control) { (void)Control; }
  // The native window of a control, for calls that name an owner window; 0 if none.
  virtual std::uintptr_t WindowHandle(TControl& Control) {
    (void)Control;
    return 0;
  }
  // Shows the menu modally at the screen point and runs the chosen item's Click.
  virtual void ShowPopupMenu(TPopupMenu& Menu, int X, int Y) { (void)Menu, (void)X, (void)Y; }
  // The countdown view: a window of the backend's own beside the pointer that
  // takes no input, never the focus, and stays above the others. Show maps it
  // for one countdown period; until Hide it follows the pointer and fills by
  // IndicatorFill, redrawn at most IndicatorFramesPerSecond times a second.
  // Hidden, it costs nothing: no timer, no redraw.
  virtual void ShowIndicator(const TCountdown& Countdown) { (void)Countdown; }
  virtual void HideIndicator() {}
  // The scroll pad (ScrollPad.h) for the scroll spot Spot, its top-left corner
  // at TopLeft, drawn by ScrollPadPixels at Scale: a window of the backend's
  // own that takes no input (a press goes to the window below), never the
  // focus, and stays above the others, until Hide.
  virtual void ShowScrollPad(platform::TPoint Spot, platform::TPoint TopLeft, double Scale) {
    (void)Spot, (void)TopLeft, (void)Scale;
  }
  virtual void HideScrollPad() {}
  // Modal message box with an OK button and the icon of the MB_ICON flags;
  // returns when it has been answered. Timers keep ticking meanwhile.
  virtual void MessageBox(const std::string& Caption, const std::string& Text,
                          std::uint32_t Flags) = 0;
};

// The backend of this process; a do-nothing one with a clock at 0 until one is set.
TBackend& Backend();
void SetBackend(TBackend* Value);

} // namespace ui
