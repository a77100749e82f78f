#include "backends/qt/QtBackendImpl.h"

#include "ui/Application.h"

#include <QSocketNotifier>
#include <QTimer>

#include <memory>

namespace backends::qt {

void TQtBackend::WantPointerPresses(bool Wanted) {
  if (Wanted == F->PressesWanted) return;
  F->PressesWanted = Wanted;
  const int Fd = F->Presses.Want(Wanted);
  if (Fd < 0) return;
  if (!F->PressWatch) {
    F->PressWatch = std::make_unique<QSocketNotifier>(Fd, QSocketNotifier::Read);
    QObject::connect(F->PressWatch.get(), &QSocketNotifier::activated,
                     [this] { F->DispatchPresses(); });
    F->PressAgain.setSingleShot(true);
    QObject::connect(&F->PressAgain, &QTimer::timeout, [this] { F->DispatchPresses(); });
  }
  // The selection's own round trips may have read presses already.
  if (F->Presses.Queued() && !F->PressAgain.isActive()) F->PressAgain.start(0);
}

void TQtBackend::TImpl::DispatchPresses() {
  const bool Pressed = Presses.Dispatch();
  if (Presses.Lost())
    PressWatch->setEnabled(false); // the descriptor of a lost connection stays readable
  else if (Presses.Queued() && !PressAgain.isActive())
    PressAgain.start(0);
  // One that came just before the selection ended is no one's news.
  if (!Pressed || !PressesWanted || Gone) return;
  ui::TApplication* To = App ? App : ui::Application;
  if (To && !To->Terminated()) Guarded([To] { To->PointerPressed(); });
}

} // namespace backends::qt
