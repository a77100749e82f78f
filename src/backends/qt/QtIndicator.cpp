#include "backends/qt/QtIndicator.h"

#include "backends/qt/QtBackendImpl.h"
#include "backends/qt/QtOverlay.h"
#include "platform/Desktop.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cstdint>
#include <vector>

namespace backends::qt {

TIndicatorWindow::TIndicatorWindow(TQtBackend::TImpl& Impl)
    : QWidget(nullptr, OverlayFlags), FImpl(Impl) {
  Fit();
  FFrame.setInterval(1000 / ui::IndicatorFramesPerSecond + 1);
  QObject::connect(&FFrame, &QTimer::timeout, [this] { Frame(); });
  SetUpOverlay(*this); // after the shape of the ring: the input shape goes last
}

void TIndicatorWindow::Fit() {
  const double Scale = FImpl.Owner.DisplayScale();
  if (Scale == FScale) return;
  FScale = Scale;
  const int Size = ui::ScaledIndicatorSize(Scale);
  setFixedSize(Size, Size);
  // The ring's shape does not change with its fill.
  setMask(QBitmap::fromImage(Picture(0).createAlphaMask(Qt::ThresholdAlphaDither)));
}

void TIndicatorWindow::Start(const ui::TCountdown& Countdown) {
  Fit();
  FCountdown = Countdown;
  FStep = -1;
  Frame();
  show();
  raise();
  FFrame.start();
}

void TIndicatorWindow::Stop() {
  FFrame.stop();
  hide();
}

void TIndicatorWindow::paintEvent(QPaintEvent*) {
  QPainter P(this);
  // The ring's smoothed edge blends into its own rim colour, inside the mask.
  P.fillRect(rect(), QColor(0x20, 0x20, 0x20));
  P.drawImage(0, 0, Picture(FStep / double(ui::IndicatorSteps)));
}

QImage TIndicatorWindow::Picture(double Fill) const {
  const std::vector<std::uint32_t> Pixels = ui::IndicatorPixels(Fill, FScale);
  const int Size = ui::ScaledIndicatorSize(FScale);
  return QImage(reinterpret_cast<const uchar*>(Pixels.data()), Size, Size, Size * 4,
                QImage::Format_ARGB32_Premultiplied)
      .copy();
}

void TIndicatorWindow::Frame() {
  const platform::TPoint Pointer = platform::Desktop().GetCursorPos();
  QScreen* Screen = QGuiApplication::screenAt(QPoint(Pointer.x, Pointer.y));
  if (!Screen) Screen = QGuiApplication::primaryScreen();
  const QRect G = Screen ? Screen->geometry() : QRect(0, 0, 1 << 15, 1 << 15);
  const platform::TPoint Place = ui::IndicatorPlace(
      Pointer, {G.left(), G.top(), G.left() + G.width(), G.top() + G.height()}, FScale);
  const int Step =
      static_cast<int>(ui::IndicatorFill(FCountdown, FImpl.Owner.Now()) * ui::IndicatorSteps);
  bool Changed = false;
  if (pos() != QPoint(Place.x, Place.y)) {
    move(Place.x, Place.y);
    Changed = true;
  }
  if (Step != FStep) {
    FStep = Step;
    update();
    Changed = true;
  }
  // Nothing keeps an override-redirect window above windows raised later.
  if (Changed && isVisible()) raise();
}

void TQtBackend::ShowIndicator(const ui::TCountdown& Countdown) {
  if (!F->Indicator) F->Indicator = new TIndicatorWindow(*F);
  F->Indicator->Start(Countdown);
}

void TQtBackend::HideIndicator() {
  if (F->Indicator) F->Indicator->Stop();
}

} // namespace backends::qt
