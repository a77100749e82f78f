#include "backends/qt/QtBackendImpl.h"

#include "ui/Application.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace backends::qt {

// Qt's screens follow RandR: a monitor added, removed, moved or resized.
// Several signals come for one change; the forms hear of it once, after Qt
// has taken all of it in.
void TQtBackend::TImpl::WatchScreens(QObject& Context) {
  auto Changed = [this, &Context] {
    if (DisplayPending) return;
    DisplayPending = true;
    QTimer::singleShot(0, &Context, [this] {
      DisplayPending = false;
      if (App) Guarded([this] { App->DisplayChanged(); });
    });
  };
  auto WatchScreen = [&Context, Changed](QScreen* Screen) {
    QObject::connect(Screen, &QScreen::geometryChanged, &Context, Changed);
  };
  for (QScreen* Screen : QGuiApplication::screens())
    WatchScreen(Screen);
  QObject::connect(qApp, &QGuiApplication::screenAdded, &Context,
                   [WatchScreen, Changed](QScreen* Screen) {
                     WatchScreen(Screen);
                     Changed();
                   });
  QObject::connect(qApp, &QGuiApplication::screenRemoved, &Context, Changed);
  QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, &Context, Changed);
}

} // namespace backends::qt
