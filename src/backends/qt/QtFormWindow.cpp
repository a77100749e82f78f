#include "backends/qt/QtFormWindow.h"

#include "backends/qt/QtBackendImpl.h"
#include "platform/Desktop.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Panel.h"
#include "ui/Scaling.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace backends::qt {

using namespace platform;

namespace {

// System colour nn (0x800000nn) as the palette's role of the same meaning.
QColor ToQColor(ui::TColor Color) {
  if (!ui::IsSystemColor(Color))
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
  const QPalette P = QApplication::palette();
  switch (Color & 0xFF) {
  case 1: // desktop
  case 4: // menu
    return P.color(QPalette::Window);
  case 2:  // active caption
  case 13: // highlight
    return P.color(QPalette::Highlight);
  case 5:
    return P.color(QPalette::Base);
  case 6:  // window frame
  case 21: // 3D dark shadow
    return P.color(QPalette::Shadow);
  case 7: // menu text
  case 8: // window text
    return P.color(QPalette::WindowText);
  case 9:  // caption text
  case 14: // highlight text
    return P.color(QPalette::HighlightedText);
  case 3:  // inactive caption
  case 12: // application workspace
    return P.color(QPalette::Mid);
  case 16:
    return P.color(QPalette::Dark);
  case 17:
    return P.color(QPalette::Disabled, QPalette::Text);
  case 18:
    return P.color(QPalette::ButtonText);
  case 19:
    return P.color(QPalette::Disabled, QPalette::WindowText);
  case 20:
    return P.color(QPalette::Light);
  case 22:
    return P.color(QPalette::Midlight);
  case 23:
    return P.color(QPalette::ToolTipText);
  case 24:
    return P.color(QPalette::ToolTipBase);
  default:
    return P.color(QPalette::Button); // 15 button face, scroll bar, borders
  }
}

void FillAll(QPainter& P, const std::vector<ui::TFill>& Fills) {
  for (const ui::TFill& F : Fills)
    if (F.Right > F.Left && F.Bottom > F.Top)
      P.fillRect(F.Left, F.Top, F.Right - F.Left, F.Bottom - F.Top, ToQColor(F.Color));
}

QFont ToQFont(const ui::TFont& Font) {
  QFont Out;
  // The layout's face is rarely installed here; IPA P Gothic is the packaged
  // proportional Japanese face, and fontconfig finds another for missing glyphs.
  Out.setFamilies({QStringLiteral("IPAPGothic"), QString::fromUtf8("IPA Pゴシック"),
                   QString::fromStdString(Font.Name), QStringLiteral("VL PGothic"),
                   QStringLiteral("Noto Sans CJK JP"), QStringLiteral("TakaoPGothic")});
  Out.setStyleHint(QFont::SansSerif);
  Out.setPixelSize(std::max(1, std::abs(Font.Height)));
  Out.setBold(Font.Bold);
  return Out;
}

std::optional<ui::TMouseButton> ToButton(Qt::MouseButton Button) {
  switch (Button) {
  case Qt::LeftButton:
    return ui::TMouseButton::mbLeft;
  case Qt::RightButton:
    return ui::TMouseButton::mbRight;
  case Qt::MiddleButton:
    return ui::TMouseButton::mbMiddle;
  default:
    return std::nullopt;
  }
}

platform::TPoint ToPoint(const QPointF& P) {
  const QPoint I = P.toPoint();
  return {I.x(), I.y()};
}

} // namespace

// Paints a panel; the form window routes all input, so this one takes none.
class TPanelWidget final : public QWidget {
public:
  TPanelWidget(QWidget* Parent, ui::TControl& Control) : QWidget(Parent), FControl(Control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    ui::TFill R{0, 0, width(), height(), FControl.Color()};
    if (auto* Panel = dynamic_cast<ui::TCustomPanel*>(&FControl)) {
      const std::vector<ui::TFill> Fills = ui::PanelFills(*Panel, width(), height());
      FillAll(P, Fills);
      R = Fills.back();
    } else {
      FillAll(P, {R});
    }
    const QString Caption = QString::fromStdString(FControl.Caption());
    if (Caption.isEmpty()) return;
    const QFont Font = ToQFont(FControl.ScaledFont());
    const QFontMetrics Metrics(Font);
    P.setFont(Font);
    P.setPen(ToQColor(FControl.Font().Color));
    // Centred horizontally; vertically on the height of the font's cell ("W").
    const int Top = (R.Top + R.Bottom - Metrics.height()) / 2;
    const int Left = (R.Left + R.Right - Metrics.horizontalAdvance(Caption)) / 2;
    P.drawText(Left, Top + Metrics.ascent(), Caption);
  }

private:
  ui::TControl& FControl;
};

// The form's client area: its colour, clipping the panels to it.
class TClientWidget final : public QWidget {
public:
  TClientWidget(QWidget* Parent, ui::TForm& Form) : QWidget(Parent), FForm(Form) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent* E) override {
    QPainter P(this);
    P.fillRect(E->rect(), ToQColor(FForm.Color()));
  }

private:
  ui::TForm& FForm;
};

TFormWindow::TFormWindow(TQtBackend::TImpl& Impl, ui::TForm& Form)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      Client(new TClientWidget(this, Form)), FImpl(Impl), FForm(Form) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  if (ui::Application) setWindowTitle(QString::fromStdString(ui::Application->Title));
  FMovePoll.setInterval(25);
  QObject::connect(&FMovePoll, &QTimer::timeout, [this] { PollSystemMove(); });
}

void TFormWindow::RequestMove(QPoint Target) {
  if (Target == pos()) return;
  if (isVisible()) {
    FPending.push_back(Target);
    if (FPending.size() > 64) FPending.pop_front();
  }
  move(Target);
}

void TFormWindow::paintEvent(QPaintEvent*) {
  QPainter P(this);
  ui::TFill R{0, 0, width(), height(), ui::clBtnFace};
  std::vector<ui::TFill> Fills;
  // Outer ring 3D light over dark shadow, then highlight over shadow, then
  // face; each ring as wide as one pixel at the display scale.
  const int Ring = std::max(1, ui::ScaleValue(1, FForm.Scale()));
  ui::Frame3D(Fills, R, 0x80000016, 0x80000015, Ring);
  ui::Frame3D(Fills, R, ui::clBtnHighlight, ui::clBtnShadow, Ring);
  ui::Frame3D(Fills, R, ui::clBtnFace, ui::clBtnFace, FForm.FrameWidth() - 2 * Ring);
  FillAll(P, Fills);
}

void TFormWindow::mouseMoveEvent(QMouseEvent* E) {
  if (FSystemMove || !FImpl.App) return;
  Guarded([&] { FImpl.App->MouseMove(ToPoint(E->globalPosition())); });
}

void TFormWindow::mouseReleaseEvent(QMouseEvent* E) {
  const auto Button = ToButton(E->button());
  if (!Button || !FImpl.App) return;
  Guarded([&] { FImpl.App->MouseButton(*Button, false, ToPoint(E->globalPosition())); });
  if (FSystemMove && !FImpl.App->Moving()) EndSystemMove();
  AfterInput();
}

void TFormWindow::moveEvent(QMoveEvent*) {
  if (!isVisible()) return;
  const QPoint Now = pos();
  auto It = std::find(FPending.begin(), FPending.end(), Now);
  if (It != FPending.end()) {
    FPending.erase(FPending.begin(), It + 1);
    return;
  }
  if (Now == QPoint(FForm.Left(), FForm.Top())) return;
  // Moved by the window manager: the form follows the window's real position.
  FPending.clear();
  Guarded([&] { FForm.SetBounds(Now.x(), Now.y(), FForm.Width(), FForm.Height()); });
}

// A close request (the window list's Close, wmctrl -c) is the form's own
// close: its handler saves, and the main form's ends the program. Qt must
// not hide the window itself: a hidden toolbar would go on clicking, and a
// refused close keeps it open.
void TFormWindow::closeEvent(QCloseEvent* E) {
  E->ignore();
  if (!FImpl.App) return;
  Guarded([&] { FForm.Close(); });
  AfterInput();
}

bool TFormWindow::event(QEvent* E) {
  if (E->type() == QEvent::ToolTip) {
    ShowHint(static_cast<QHelpEvent*>(E));
    return true;
  }
  return QWidget::event(E);
}

void TFormWindow::Press(QMouseEvent* E) {
  const auto Button = ToButton(E->button());
  if (!Button || !FImpl.App) return;
  const bool WasMoving = FImpl.App->Moving();
  Guarded([&] { FImpl.App->MouseButton(*Button, true, ToPoint(E->globalPosition())); });
  if (!WasMoving && FImpl.App->Moving()) BeginMove();
  AfterInput();
}

void TFormWindow::Key(QKeyEvent* E, bool Down) {
  std::uint16_t Vk = 0;
  switch (E->key()) {
  case Qt::Key_Space:
    Vk = platform::VK_SPACE;
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    Vk = platform::VK_RETURN;
    break;
  case Qt::Key_Tab:
    Vk = platform::VK_TAB;
    break;
  default:
    QWidget::keyPressEvent(E);
    return;
  }
  if (FImpl.App) Guarded([&] { FImpl.App->Key(Vk, Down); });
  AfterInput();
}

void TFormWindow::AfterInput() {
  if (FImpl.App && FImpl.App->Terminated() && FImpl.Modal == 0) QCoreApplication::exit(0);
}

// The window manager moves the window when it can: it knows the screen's
// edges and other monitors. Without one, the layer's own move goes on.
void TFormWindow::BeginMove() {
  QWindow* Handle = windowHandle();
  if (!Handle || !Handle->startSystemMove()) return;
  FSystemMove = true;
  FMovePoll.start();
}

// The manager keeps the release to itself; the button's state tells the end.
void TFormWindow::PollSystemMove() {
  if (!FImpl.App || !FImpl.App->Moving()) return EndSystemMove();
  if (platform::Desktop().GetAsyncKeyState(platform::VK_LBUTTON) < 0) return;
  const platform::TPoint P = platform::Desktop().GetCursorPos();
  Guarded([&] { FImpl.App->MouseButton(ui::TMouseButton::mbLeft, false, P); });
  EndSystemMove();
}

void TFormWindow::EndSystemMove() {
  FSystemMove = false;
  FMovePoll.stop();
}

void TFormWindow::ShowHint(QHelpEvent* E) {
  ui::TControl* Control =
      FImpl.App ? FImpl.App->FindControl({E->globalPos().x(), E->globalPos().y()}) : nullptr;
  if (!Control || !Control->ShowHint() || Control->Hint().empty()) {
    QToolTip::hideText();
    return;
  }
  QRect Area = rect();
  if (Control != &FForm) {
    const platform::TRect B = Control->DeviceBounds();
    Area =
        QRect(Client->mapTo(this, QPoint(B.Left, B.Top)), QSize(B.Right - B.Left, B.Bottom - B.Top))
            .intersected(Client->geometry());
  }
  QToolTip::showText(E->globalPos(), QString::fromStdString(Control->Hint()), this, Area);
}

void TQtBackend::TImpl::SyncForm(ui::TForm& Form) {
  if (Form.Loading()) return;
  auto [It, Created] = Windows.try_emplace(&Form, nullptr);
  if (Created) {
    It->second = new TFormWindow(*this, Form);
    for (ui::TControl* Child : Form.Controls())
      SyncPanel(*It->second, *Child);
  }
  TFormWindow& W = *It->second;
  const int Frame = Form.FrameWidth();
  if (W.size() != QSize(Form.Width(), Form.Height()))
    W.resize(std::max(1, Form.Width()), std::max(1, Form.Height()));
  W.RequestMove(QPoint(Form.Left(), Form.Top()));
  const QRect ClientArea(Frame, Frame, std::max(0, Form.ClientWidth()),
                         std::max(0, Form.ClientHeight()));
  if (W.Client->geometry() != ClientArea) W.Client->setGeometry(ClientArea);
  if (Form.Visible() != W.isVisible()) {
    W.setVisible(Form.Visible());
    if (Form.Visible() && !W.Shown) {
      W.Shown = true;
      KeepAbove.Watch(static_cast<std::uintptr_t>(W.winId()));
    }
  }
  W.update();
  W.Client->update();
}

void TQtBackend::TImpl::SyncPanel(TFormWindow& Window, ui::TControl& Control) {
  auto [It, Created] = Panels.try_emplace(&Control, nullptr);
  if (Created) It->second = new TPanelWidget(Window.Client, Control);
  QWidget& W = *It->second;
  const platform::TRect B = Control.DeviceBounds();
  const QRect Bounds(B.Left, B.Top, B.Right - B.Left, B.Bottom - B.Top);
  if (W.geometry() != Bounds) W.setGeometry(Bounds);
  if (W.isVisibleTo(Window.Client) != Control.Visible()) W.setVisible(Control.Visible());
  W.update();
}

void TQtBackend::ControlChanged(ui::TControl& Control) {
  if (F->Gone) return;
  if (auto* Form = dynamic_cast<ui::TForm*>(&Control)) return F->SyncForm(*Form);
  auto* Form = dynamic_cast<ui::TForm*>(Control.Parent());
  if (!Form) return;
  auto It = F->Windows.find(Form);
  if (It != F->Windows.end()) F->SyncPanel(*It->second, Control);
}

void TQtBackend::ControlDestroyed(ui::TControl& Control) {
  // Once Qt is ending the process, its widgets stay as they are.
  if (auto It = F->Panels.find(&Control); It != F->Panels.end()) {
    if (!F->Gone) delete It->second;
    F->Panels.erase(It);
  }
  if (auto It = F->Windows.find(&Control); It != F->Windows.end()) {
    if (!F->Gone) delete It->second;
    F->Windows.erase(It);
  }
}

std::uintptr_t TQtBackend::WindowHandle(ui::TControl& Control) {
  for (ui::TControl* C = &Control; C; C = C->Parent())
    if (auto It = F->Windows.find(C); It != F->Windows.end())
      return static_cast<std::uintptr_t>(It->second->winId());
  return 0;
}

} // namespace backends::qt
