// The scroll pad's window. Override-redirect, so no window manager places,
// decorates, lists or focuses it; input-transparent, so a press on it goes to
// the window below; raised again whenever another window covers it, with a
// window manager too, which keeps only its own windows in order. Its picture
// is made once per display scale and changes with nothing else: shown, it
// wakes the loop only when the stacking below changes; hidden, not at all.
#pragma once

#include "backends/qt/QtKeepAbove.h"
#include "platform/Desktop.h"

#include <QImage>
#include <QWidget>

class QPaintEvent;

namespace backends::qt {

class TScrollPadWindow final : public QWidget {
public:
  TScrollPadWindow();

  // TopLeft in device pixels, the picture drawn for Scale.
  void Show(platform::TPoint TopLeft, double Scale);
  void Hide();

protected:
  void paintEvent(QPaintEvent*) override;

private:
  double FScale = 0; // the scale the picture is drawn for
  QImage FPicture;
  TQtKeepAbove FKeepAbove;
};

} // namespace backends::qt
