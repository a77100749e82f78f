#include "backends/qt/QtScrollPad.h"

#include "backends/qt/QtBackendImpl.h"
#include "backends/x11/InputShape.h"
#include "ui/ScrollPad.h"

#include <QPainter>

#include <cstdint>
#include <vector>

namespace backends::qt {

TScrollPadWindow::TScrollPadWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  FKeepAboveRetry.setSingleShot(true);
  QObject::connect(&FKeepAboveRetry, &QTimer::timeout, [this] { DispatchKeepAbove(); });
  x11::ClearInputShape(static_cast<std::uintptr_t>(winId()));
}

void TScrollPadWindow::Show(platform::TPoint TopLeft, double Scale) {
  if (Scale != FScale || FPicture.isNull()) {
    FScale = Scale;
    const int Side = ui::ScaledScrollPadSide(Scale);
    const std::vector<std::uint32_t> Pixels = ui::ScrollPadPixels(Scale);
    FPicture = QImage(reinterpret_cast<const uchar*>(Pixels.data()), Side, Side, Side * 4,
                      QImage::Format_ARGB32)
                   .copy();
    setFixedSize(Side, Side);
  }
  move(TopLeft.x, TopLeft.y);
  show();
  raise();
  const int Fd = FKeepAbove.Watch(static_cast<std::uintptr_t>(winId()), true);
  if (Fd < 0 || FKeepAboveWatch) return;
  FKeepAboveWatch = std::make_unique<QSocketNotifier>(Fd, QSocketNotifier::Read);
  QObject::connect(FKeepAboveWatch.get(), &QSocketNotifier::activated,
                   [this] { DispatchKeepAbove(); });
}

void TScrollPadWindow::Hide() {
  FKeepAbove.Unwatch();
  FKeepAboveRetry.stop();
  hide();
}

void TScrollPadWindow::paintEvent(QPaintEvent*) {
  QPainter(this).drawImage(0, 0, FPicture);
}

// A raise that must wait comes back on a timer, not on the next event.
void TScrollPadWindow::DispatchKeepAbove() {
  const auto Delay = FKeepAbove.Dispatch();
  if (FKeepAbove.Lost()) {
    FKeepAboveWatch->setEnabled(false);
  } else if (Delay && isVisible() && !FKeepAboveRetry.isActive()) {
    FKeepAboveRetry.start(*Delay);
  }
}

void TQtBackend::ShowScrollPad(TPoint Spot, TPoint TopLeft, double Scale) {
  (void)Spot; // the pad's place already keeps clear of it
  if (!F->ScrollPad) F->ScrollPad = new TScrollPadWindow;
  F->ScrollPad->Show(TopLeft, Scale);
}

void TQtBackend::HideScrollPad() {
  if (F->ScrollPad) F->ScrollPad->Hide();
}

} // namespace backends::qt
