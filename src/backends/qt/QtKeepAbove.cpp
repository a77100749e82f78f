#include "backends/qt/QtBackendImpl.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace backends::qt {

// Without a window manager, nothing else keeps the toolbar above windows
// mapped later.
void TQtBackend::TImpl::KeepAboveShown(std::uintptr_t Window) {
  const int Fd = KeepAbove.Watch(Window);
  if (Fd < 0 || KeepAboveWatch) return;
  KeepAboveWatch = std::make_unique<QSocketNotifier>(Fd, QSocketNotifier::Read);
  QObject::connect(KeepAboveWatch.get(), &QSocketNotifier::activated,
                   [this] { DispatchKeepAbove(); });
}

// A raise that must wait comes back on a timer, not on the next event.
void TQtBackend::TImpl::DispatchKeepAbove() {
  const auto Delay = KeepAbove.Dispatch();
  if (KeepAbove.Lost()) {
    KeepAboveWatch->setEnabled(false);
  } else if (Delay && !KeepAboveRetry.isActive()) {
    KeepAboveRetry.start(*Delay);
  }
}

} // namespace backends::qt
