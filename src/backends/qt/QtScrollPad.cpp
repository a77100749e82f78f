#include "backends/qt/QtScrollPad.h"

#include "backends/qt/QtBackendImpl.h"
#include "backends/qt/QtOverlay.h"
#include "ui/ScrollPad.h"

#include <QPainter>

#include <cstdint>
#include <vector>

namespace backends::qt {

TScrollPadWindow::TScrollPadWindow() : QWidget(nullptr, OverlayFlags) {
  SetUpOverlay(*this);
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
  FKeepAbove.Watch(static_cast<std::uintptr_t>(winId()), true);
}

void TScrollPadWindow::Hide() {
  FKeepAbove.Unwatch();
  hide();
}

void TScrollPadWindow::paintEvent(QPaintEvent*) {
  QPainter(this).drawImage(0, 0, FPicture);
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
