// Installs the desktop services and the widget layer's backend for one run of
// the program or one test, and removes both at the end of its scope, so that
// nothing outlives what it points to. Either may be null: that one is left as
// it was. One at a time per process; UI thread only.
#pragma once

#include "platform/Desktop.h"
#include "ui/Backend.h"

namespace ui {

class TServicesScope {
public:
  TServicesScope(platform::TDesktop* Desktop, TBackend* WidgetBackend)
      : FDesktop(Desktop), FBackend(WidgetBackend) {
    if (FBackend) SetBackend(FBackend);
    if (FDesktop) platform::SetDesktop(FDesktop);
  }
  ~TServicesScope() {
    if (FDesktop) platform::SetDesktop(nullptr);
    if (FBackend) SetBackend(nullptr);
  }
  TServicesScope(const TServicesScope&) = delete;
  TServicesScope& operator=(const TServicesScope&) = delete;

private:
  platform::TDesktop* FDesktop;
  TBackend* FBackend;
};

} // namespace ui
