// Keeps a window above the others where nothing else does (x11/KeepAbove.h),
// in Qt's loop: the watch's connection is read when readable, and a raise that
// must wait comes back on a timer, not on the next event.
#pragma once

#include "backends/x11/KeepAbove.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace backends::qt {

class TQtKeepAbove {
public:
  TQtKeepAbove();

  void Watch(std::uintptr_t Window, bool OverrideRedirect = false);
  void Unwatch();

private:
  void Dispatch();

  x11::TKeepAbove FKeepAbove;
  std::unique_ptr<QSocketNotifier> FWatch;
  QTimer FRetry;
};

} // namespace backends::qt
