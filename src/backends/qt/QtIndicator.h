// The countdown view. Override-redirect, so no window manager places, decorates,
// lists or focuses it; shaped to the ring, so no compositor is needed for its
// round edge; input-transparent. It reads the pointer and the fill itself on
// each frame and repaints only when the drawn ring would change. It is sized
// for the backend's one display scale, which serves every monitor.
#pragma once

#include "backends/qt/QtBackend.h"
#include "ui/Indicator.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <QWindow>

class QPaintEvent;

namespace backends::qt {

class TIndicatorWindow final : public QWidget {
public:
  explicit TIndicatorWindow(TQtBackend::TImpl& Impl);

  void Start(const ui::TCountdown& Countdown);
  void Stop();

  bool Owns(const QObject* Object) const {
    return Object == this || Object == &FFrame || (Object && Object == windowHandle());
  }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QImage Picture(double Fill) const;
  // Sizes and shapes the window for the display scale, when it changed.
  void Fit();
  void Frame();

  TQtBackend::TImpl& FImpl;
  double FScale = 0; // the scale it is sized for
  ui::TCountdown FCountdown;
  int FStep = -1;
  QTimer FFrame;
};

} // namespace backends::qt
