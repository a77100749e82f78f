// The widget layer's backend on Qt 6 Widgets. Implemented: the clock, the loop
// (the layer's idle step on aboutToBlock, one precise single-shot timer for its
// next deadline, input handed to TApplication, which does the hit tests and the
// move), a frameless, always-on-top tool window per form that never takes the
// keyboard focus, child widgets painting the panels' bevels, faces and
// captions, tooltips from Hint, the popup menu as a QMenu, message boxes as
// QMessageBox, the background move through the window manager
// (startSystemMove) with the layer's own move as the fallback, the toolbar kept
// above other windows where no window manager does, close requests through
// the form's Close, the end of the session on SIGTERM, SIGHUP and SIGINT, and
// when Qt ends the process for a broken display connection, and Qt's screen
// signals as the layer's display changes, and the countdown view: a small
// override-redirect window beside the pointer, shaped to its ring and letting
// all pointer input through, that the window manager never manages or focuses,
// raised above the others, redrawn by a timer of at most 30 frames a second
// that runs only while it shows; a loop turn that ran only its frames does no
// idle step. The layer, not Qt, applies the display scale (QtScale.h).
// Owns the QApplication, on X11 (xcb) always; one per process; UI thread only.
#pragma once

#include "ui/Backend.h"

#include <cstdint>
#include <memory>
#include <string>

class QApplication;

namespace backends::qt {

using platform::TDesktop;
using platform::THandle;
using platform::TPoint;
using platform::TRect;

class TQtBackend final : public ui::TBackend {
public:
  // Argc must outlive the backend, as QApplication asks.
  TQtBackend(int& Argc, char** Argv);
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
  void ControlChanged(ui::TControl& Control) override;
  void ControlDestroyed(ui::TControl& Control) override;
  std::uintptr_t WindowHandle(ui::TControl& Control) override;
  void ShowPopupMenu(ui::TPopupMenu& Menu, int X, int Y) override;
  void ShowIndicator(const ui::TCountdown& Countdown) override;
  void HideIndicator() override;

  void MessageBox(const std::string& Caption, const std::string& Text,
                  std::uint32_t Flags) override;

  struct TImpl;

private:
  double FStartScale = 1.0; // found before Qt starts, so declared before it
  std::unique_ptr<QApplication> FQt;
  std::unique_ptr<TImpl> F;
};

} // namespace backends::qt
