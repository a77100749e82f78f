#include "backends/qt/QtKeepAbove.h"

namespace backends::qt {

TQtKeepAbove::TQtKeepAbove() {
  FRetry.setSingleShot(true);
  QObject::connect(&FRetry, &QTimer::timeout, [this] { Dispatch(); });
}

void TQtKeepAbove::Watch(std::uintptr_t Window, bool OverrideRedirect) {
  const int Fd = FKeepAbove.Watch(Window, OverrideRedirect);
  if (Fd < 0 || FWatch) return;
  FWatch = std::make_unique<QSocketNotifier>(Fd, QSocketNotifier::Read);
  QObject::connect(FWatch.get(), &QSocketNotifier::activated, [this] { Dispatch(); });
}

void TQtKeepAbove::Unwatch() {
  FKeepAbove.Unwatch();
  FRetry.stop();
}

void TQtKeepAbove::Dispatch() {
  const auto Delay = FKeepAbove.Dispatch();
  if (FKeepAbove.Lost()) {
    FWatch->setEnabled(false); // the descriptor of a lost connection stays readable
  } else if (Delay && !FRetry.isActive()) {
    FRetry.start(*Delay);
  }
}

} // namespace backends::qt
