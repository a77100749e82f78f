#include "backends/qt/QtBackendImpl.h"

#include "backends/x11/X11Desktop.h"
#include "ui/Application.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace backends::qt {

namespace {

// How often a pointer that moves on is looked at: a rest is timed from its
// last motion's own moment, whenever that is read, so the pace costs a click
// no delay, and the position only has to tell a tremor from a move. A move
// seldom lasts a second; one that goes on is looked at half as often, still
// well within the 300 ms after which a rest would show the countdown view.
constexpr int Pace = 100;           // ms
constexpr int SlowPace = 200;       // ms
constexpr int SlowPaceAfter = 1000; // ms of motion

} // namespace

void TQtBackend::WatchPointerMotion(x11::TX11Desktop& Desktop) {
  const int Fd = Desktop.PointerMotionFd();
  if (Fd < 0 || F->MotionWatch) return;
  F->Motion = &Desktop;
  F->MotionWatch = std::make_unique<QSocketNotifier>(Fd, QSocketNotifier::Read);
  QObject::connect(F->MotionWatch.get(), &QSocketNotifier::activated,
                   [this] { F->DispatchMotion(); });
  F->MotionAgain.setSingleShot(true);
  QObject::connect(&F->MotionAgain, &QTimer::timeout, [this] { F->DispatchMotion(); });
  F->MotionPace.setSingleShot(true);
  QObject::connect(&F->MotionPace, &QTimer::timeout, [this] { F->DispatchMotion(); });
  // Not wanted since before the watch began.
  if (!F->MotionWanted) Desktop.WantPointerMotion(false);
  // The selection's own round trips may have read motion already.
  if (Desktop.PointerMotionQueued()) F->MotionAgain.start(0);
}

void TQtBackend::WantPointerMotion(bool Wanted) {
  if (Wanted == F->MotionWanted) return;
  F->MotionWanted = Wanted;
  if (F->Motion) F->Motion->WantPointerMotion(Wanted);
}

bool TQtBackend::ReportsPointerMotion() {
  return F->MotionWatch && !F->MotionLost;
}

// The first motion after a rest is read as it comes, so that a jump is seen at
// once; what follows it waits in the connection until the pace's next look,
// instead of waking the loop at the mouse's rate. A look that finds no motion
// ends the pacing.
void TQtBackend::TImpl::DispatchMotion() {
  const x11::TMotionRead Read = Motion->DispatchPointerMotion();
  if (Motion->PointerMotionFd() < 0) {
    MotionLost = true;
    MotionWatch->setEnabled(false); // the connection is lost: the descriptor stays readable
    MotionPace.stop();
  } else if (Read.Moved) {
    if (MotionWatch->isEnabled()) MotionPacedSince.start();
    MotionWatch->setEnabled(false);
    MotionPace.start(MotionPacedSince.elapsed() < SlowPaceAfter ? Pace : SlowPace);
  } else {
    MotionWatch->setEnabled(true);
    if (Motion->PointerMotionQueued() && !MotionAgain.isActive()) MotionAgain.start(0);
  }
  if (!Read.At) return;
  const auto Age = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - Read.When);
  PointerMoved(*Read.At, Clock.elapsed() - std::max<std::int64_t>(Age.count(), 0));
}

// A pointer warped by another client made no motion event: found at the
// loop's next turn, at the latest when the next timer wakes it.
void TQtBackend::TImpl::MotionUnreported() {
  if (!Motion || !MotionWanted || MotionLost) return;
  if (const std::optional<TPoint> P = Motion->PointerMovedUnreported())
    PointerMoved(*P, Clock.elapsed());
}

void TQtBackend::TImpl::PointerMoved(TPoint P, std::int64_t Time) {
  if (Gone) return;
  ui::TApplication* To = App ? App : ui::Application;
  if (To && !To->Terminated()) Guarded([To, P, Time] { To->PointerMoved(P, Time); });
}

} // namespace backends::qt
