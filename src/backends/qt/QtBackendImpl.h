// The backend's state, shared by the files of this folder and by no one else.
#pragma once

#include "backends/qt/QtBackend.h"
#include "backends/qt/QtKeepAbove.h"
#include "backends/qt/QtSession.h"
#include "backends/qt/QtWakeLog.h"
#include "backends/x11/PointerPresses.h"
#include "ui/Application.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace backends::qt {

class TFormWindow;
class TIndicatorWindow;
class TScrollPadWindow;

// Nothing may unwind through Qt's frames.
template <class F> void Guarded(F&& Fn) {
  try {
    Fn();
  } catch (...) {
    if (ui::Application) ui::Application->HandleException(std::current_exception());
  }
}

// Tells the events of the countdown view's own frames from all the others.
class TEventWatch final : public QObject {
public:
  explicit TEventWatch(TQtBackend::TImpl& Impl) : FImpl(Impl) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TQtBackend::TImpl& FImpl;
};

struct TQtBackend::TImpl {
  TQtBackend& Owner;
  QElapsedTimer Clock;
  QTimer Wake;
  std::optional<std::int64_t> ArmedFor;
  ui::TApplication* App = nullptr;
  int Modal = 0;
  // Qt is ending the process: nothing may call into it any more.
  bool Gone = false;
  std::map<const ui::TControl*, TFormWindow*> Windows;
  std::map<const ui::TControl*, QWidget*> Panels;
  TIndicatorWindow* Indicator = nullptr;
  TScrollPadWindow* ScrollPad = nullptr;
  // What the loop delivered since the last idle step. A turn that ran nothing
  // but the view's frames needs no idle step: over the toolbar's background
  // each one's hit test would save the settings, 30 times a second.
  bool ViewEvents = false;
  bool OtherEvents = false;
  // Nor does one that only read pointer motion, which reaches the application
  // by PointerMoved: an idle step for each batch, at the mouse's rate, would
  // cost more than the sampling that the motion replaces.
  bool MotionEvents = false;
  TEventWatch Watch{*this};

  // Without a window manager, nothing else keeps the toolbar above windows
  // mapped later.
  TQtKeepAbove KeepAbove;
  std::unique_ptr<QSocketNotifier> SessionEndWatch;
  struct sigaction Previous[std::size(SessionEndSignals)] = {};

  // The desktop's pointer motion, from WatchPointerMotion on.
  x11::TX11Desktop* Motion = nullptr;
  std::unique_ptr<QSocketNotifier> MotionWatch;
  bool MotionWanted = true; // as selected at first
  bool MotionLost = false;
  QTimer MotionAgain;
  // While the pointer moves on, its motion is read once a pace instead of as
  // it comes (QtPointerMotion.cpp), since the first motion that was read.
  QTimer MotionPace;
  QElapsedTimer MotionPacedSince;
  void DispatchMotion();
  void MotionUnreported();
  // Time: when the pointer got to P, on Clock.
  void PointerMoved(TPoint P, std::int64_t Time);

  // The user's own presses, while the application wants them.
  x11::TPointerPresses Presses;
  bool PressesWanted = false;
  std::unique_ptr<QSocketNotifier> PressWatch;
  QTimer PressAgain;
  void DispatchPresses();

  TWakeLog WakeLog;
  // What waits for the first frame: run at the turn after the loop first ran dry.
  std::vector<std::function<void()>> AfterFirstFrame;

  explicit TImpl(TQtBackend& AOwner);
  ~TImpl();

  void WatchSessionEnd();
  void EndSession();

  void WakeUp();
  void AboutToBlock();

  void WatchScreens(QObject& Context);
  bool DisplayPending = false;
  double Scale = 1.0;

  void SyncForm(ui::TForm& Form);
  void SyncPanel(TFormWindow& Window, ui::TControl& Control);
};

} // namespace backends::qt
