// What this backend does:
//  - the widget layer's backend on Qt 6 Widgets over X11 (xcb); owns the QApplication
//  - xcb whatever QT_QPA_PLATFORM asks (the variable is given back once Qt has started)
//  - the clock; the loop: the idle step when Qt would block, one precise timer for the next
//    deadline, input handed to TApplication (hit tests, the move)
//  - pointer motion anywhere on the desktop handed to TApplication as the X11 desktop reads
//    it, with the time of its last motion and no idle step for it: the first motion after a
//    rest at once, then one look every 100 ms while it goes on (200 ms after a second); a
//    pointer that another client warped (no motion event), at the loop's next turn; before
//    WatchPointerMotion and without the desktop's motion, ReportsPointerMotion false
//  - what the first frame does not need, run once the first window is mapped
//  - per form, a frameless, always-on-top tool window that never takes the focus; the
//    panels' bevels, faces and captions; tooltips from Hint
//  - the popup menu (QMenu) and message boxes (QMessageBox)
//  - the background move through the window manager, the layer's own move without one
//  - the toolbar kept above other windows where no window manager does
//  - close requests through the form's Close
//  - the session's end on SIGTERM, SIGHUP, SIGINT, and when Qt exits on a broken display
//  - Qt's screen signals as the layer's display changes
//  - the countdown view: an override-redirect window beside the pointer, shaped to its ring,
//    input-transparent, unmanaged, raised, redrawn at most 30 times a second while shown;
//    a loop turn that ran only its frames does no idle step
//  - the scroll pad: an override-redirect window at the place the layer gives, drawn once per
//    scale, input-transparent, never focused, raised again whenever another window covers it
//    (under a window manager too); hidden, it selects nothing and has no timer
//  - the user's own presses and wheel turns anywhere on the desktop handed to TApplication, as
//    XInput 2 raw button presses (1 to 7) of every device but XTest's (the program's own
//    injections), selected only while wanted
// What it does not:
//  - apply the display scale: the layer does, with Qt's own off (QtScale.h)
//  - allow a second one in the process, or calls off the UI thread
#pragma once

#include "ui/Backend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QApplication;

namespace backends::x11 {
class TX11Desktop;
struct TDisplayFacts;
} // namespace backends::x11

namespace backends::qt {

using platform::TDesktop;
using platform::THandle;
using platform::TPoint;
using platform::TRect;

class TQtBackend final : public ui::TBackend {
public:
  // Argc must outlive the backend, as QApplication asks; Facts as read before
  // Qt starts (its scale).
  TQtBackend(int& Argc, char** Argv, const x11::TDisplayFacts& Facts);
  ~TQtBackend() override;
  TQtBackend(const TQtBackend&) = delete;
  TQtBackend& operator=(const TQtBackend&) = delete;

  std::int64_t Now() override;
  int FrameWidth() override { return 3; }
  // One scale for every form: Qt's own, which the program switched off
  // (QtScale.h), applied by the widget layer instead.
  void SetDisplayScale(double Value);
  double DisplayScale() override;
  void RunLoop(ui::TApplication& App) override;
  void TimersChanged() override;
  // Runs Work once the loop has first run out of things to do, when the first
  // window has been mapped: for what its first frame does not need.
  void AfterFirstFrame(std::function<void()> Work);
  // Hands the desktop's pointer motion to the application from now on; the
  // desktop must outlive the loop.
  void WatchPointerMotion(x11::TX11Desktop& Desktop);
  bool ReportsPointerMotion() override;
  void WantPointerMotion(bool Wanted) override;
  void ControlChanged(ui::TControl& Control) override;
  void ControlDestroyed(ui::TControl& Control) override;
  std::uintptr_t WindowHandle(ui::TControl& Control) override;
  void ShowPopupMenu(ui::TPopupMenu& Menu, int X, int Y) override;
  void ShowIndicator(const ui::TCountdown& Countdown) override;
  void HideIndicator() override;
  void ShowScrollPad(TPoint Spot, TPoint TopLeft, double Scale) override;
  void HideScrollPad() override;
  void WantPointerPresses(bool Wanted) override;

  void MessageBox(const std::string& Caption, const std::string& Text,
                  std::uint32_t Flags) override;

  struct TImpl;

private:
  double FStartScale = 1.0; // found before Qt starts, so declared before it
  std::unique_ptr<QApplication> FQt;
  std::unique_ptr<TImpl> F;
};

} // namespace backends::qt
