#include "backends/qt/QtBackendImpl.h"

#include "backends/x11/X11Desktop.h"
#include "ui/Application.h"

#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <optional>

namespace backends::qt {

void TQtBackend::WatchPointerMotion(x11::TX11Desktop& Desktop) {
  const int Fd = Desktop.PointerMotionFd();
  if (Fd < 0 || F->MotionWatch) return;
  F->Motion = &Desktop;
  F->MotionWatch = std::make_unique<QSocketNotifier>(Fd, QSocketNotifier::Read);
  QObject::connect(F->MotionWatch.get(), &QSocketNotifier::activated,
                   [this] { F->DispatchMotion(); });
  F->MotionAgain.setSingleShot(true);
  QObject::connect(&F->MotionAgain, &QTimer::timeout, [this] { F->DispatchMotion(); });
  // The selection's own round trips may have read motion already.
  if (Desktop.PointerMotionQueued()) F->MotionAgain.start(0);
}

void TQtBackend::WantPointerMotion(bool Wanted) {
  if (!F->Motion || Wanted == F->MotionWanted) return;
  F->MotionWanted = Wanted;
  F->Motion->WantPointerMotion(Wanted);
}

bool TQtBackend::ReportsPointerMotion() {
  return F->MotionWatch && F->MotionWatch->isEnabled();
}

void TQtBackend::TImpl::DispatchMotion() {
  const std::optional<TPoint> P = Motion->DispatchPointerMotion();
  if (Motion->PointerMotionFd() < 0) {
    MotionWatch->setEnabled(false); // the connection is lost: the descriptor stays readable
  } else if (Motion->PointerMotionQueued() && !MotionAgain.isActive()) {
    MotionAgain.start(0);
  }
  if (P) PointerMoved(*P);
}

// A pointer warped by another client made no motion event: found at the
// loop's next turn, at the latest when the next timer wakes it.
void TQtBackend::TImpl::MotionUnreported() {
  if (!Motion || !MotionWanted || !MotionWatch->isEnabled()) return;
  if (const std::optional<TPoint> P = Motion->PointerMovedUnreported()) PointerMoved(*P);
}

void TQtBackend::TImpl::PointerMoved(TPoint P) {
  if (Gone) return;
  ui::TApplication* To = App ? App : ui::Application;
  if (To && !To->Terminated()) Guarded([To, P] { To->PointerMoved(P); });
}

} // namespace backends::qt
