#include "backends/qt/QtBackend.h"

#include "backends/posix/Locations.h"
#include "backends/qt/QtScale.h"
#include "backends/x11/DisplayFacts.h"
#include "backends/x11/InputShape.h"
#include "backends/x11/KeepAbove.h"
#include "platform/Desktop.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Menu.h"
#include "ui/Panel.h"
#include "ui/Scaling.h"
#include "ui/Timer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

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

// The end of a session (SIGTERM at logout, SIGHUP, Ctrl+C) reaches the loop
// through this pipe: the handler may do nothing but write to it.
constexpr int SessionEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
int SessionEndPipe[2] = {-1, -1};

extern "C" void OnSessionEndSignal(int) {
  const int Saved = errno;
  const char Byte = 1;
  [[maybe_unused]] const auto Written = ::write(SessionEndPipe[1], &Byte, 1);
  errno = Saved;
}

QApplication* StartQt(int& Argc, char** Argv, double& Scale) {
  // Qt's plain poll loop: it announces the wait only when it will really block,
  // which is when the widget layer's idle step belongs, and wakes for nothing
  // but our timer and input. Not passed on to programs opened from the menu.
  const bool SetNoGlib = !qEnvironmentVariableIsSet("QT_NO_GLIB");
  if (SetNoGlib) qputenv("QT_NO_GLIB", "1");
  // Pointer, injection and stacking are X11's: under Wayland, XWayland's.
  const bool SetPlatform = !qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
  if (SetPlatform) qputenv("QT_QPA_PLATFORM", "xcb");
  // Qt would scale its windows behind the widget layer's back, leaving them in
  // units that the pointer and the screen are not in: the layer applies the
  // scale that Qt would have (QtScale.h) and Qt's own stays off.
  const x11::TDisplayFacts Facts = x11::ReadDisplayFacts();
  Scale = QtScaleFactor(posix::ProcessEnv, Facts.XftDpi, Facts.PrimaryScreen);
  TQtScalingOff ScalingOff;
  auto* Qt = new QApplication(Argc, Argv);
  ScalingOff.Restore();
  if (SetNoGlib) qunsetenv("QT_NO_GLIB");
  if (SetPlatform) qunsetenv("QT_QPA_PLATFORM");
  return Qt;
}

// Nothing may unwind through Qt's frames.
template <class F> void Guarded(F&& Fn) {
  try {
    Fn();
  } catch (...) {
    if (ui::Application) ui::Application->HandleException(std::current_exception());
  }
}

} // namespace

#ifdef TAZU_BENCH_WAKE_LOG
// For the benchmark's build only: each wake's deadline and the moment it ran,
// as CLOCK_MONOTONIC milliseconds and microseconds, to the file named by
// TAZU_WAKE_LOG.
class TWakeLog {
public:
  TWakeLog() {
    if (const char* Path = std::getenv("TAZU_WAKE_LOG")) FFile = std::fopen(Path, "w");
  }
  ~TWakeLog() {
    if (FFile) std::fclose(FFile);
  }
  TWakeLog(const TWakeLog&) = delete;
  TWakeLog& operator=(const TWakeLog&) = delete;

  void Note(std::int64_t DeadlineMs) {
    if (!FFile) return;
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    std::fprintf(FFile, "wake %lld %lld\n", static_cast<long long>(DeadlineMs),
                 static_cast<long long>(T.tv_sec) * 1000000 + T.tv_nsec / 1000);
    std::fflush(FFile);
  }

private:
  std::FILE* FFile = nullptr;
};
#else
class TWakeLog {
public:
  void Note(std::int64_t) {}
};
#endif

class TFormWindow;
class TIndicatorWindow;

// Tells the events of the countdown view's own frames from all the others.
class TEventWatch final : public QObject {
public:
  explicit TEventWatch(TQtBackend::TImpl& Impl) : FImpl(Impl) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TQtBackend::TImpl& FImpl;
};

struct TQtBackend::TImpl {
  TQtBackend& Owner;
  QElapsedTimer Clock;
  QTimer Wake;
  std::optional<std::int64_t> ArmedFor;
  ui::TApplication* App = nullptr;
  int Modal = 0;
  // Qt is ending the process: nothing may call into it any more.
  bool Gone = false;
  std::map<const ui::TControl*, TFormWindow*> Windows;
  std::map<const ui::TControl*, QWidget*> Panels;
  TIndicatorWindow* Indicator = nullptr;
  // What the loop delivered since the last idle step. A turn that ran nothing
  // but the view's frames needs no idle step: over the toolbar's background
  // each one's hit test would save the settings, 30 times a second.
  bool ViewEvents = false;
  bool OtherEvents = false;
  TEventWatch Watch{*this};

  x11::TKeepAbove KeepAbove;
  std::unique_ptr<QSocketNotifier> KeepAboveWatch;
  QTimer KeepAboveRetry;
  std::unique_ptr<QSocketNotifier> SessionEndWatch;
  struct sigaction Previous[std::size(SessionEndSignals)] = {};

  TWakeLog WakeLog;

  explicit TImpl(TQtBackend& AOwner) : Owner(AOwner) {
    Clock.start();
    Wake.setSingleShot(true);
    Wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Wake, &QTimer::timeout, [this] { WakeUp(); });
    KeepAboveRetry.setSingleShot(true);
    QObject::connect(&KeepAboveRetry, &QTimer::timeout, [this] { DispatchKeepAbove(); });
    WatchSessionEnd();
  }

  ~TImpl() {
    if (!SessionEndWatch) return;
    SessionEndWatch.reset();
    for (std::size_t I = 0; I < std::size(SessionEndSignals); ++I)
      sigaction(SessionEndSignals[I], &Previous[I], nullptr);
    for (int& Fd : SessionEndPipe)
      ::close(std::exchange(Fd, -1));
  }

  // From construction on, so that a box shown before the loop runs (the second
  // copy's warning) ends with the session too.
  void WatchSessionEnd() {
    if (::pipe2(SessionEndPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction Action = {};
    Action.sa_handler = OnSessionEndSignal;
    Action.sa_flags = SA_RESTART;
    sigemptyset(&Action.sa_mask);
    for (std::size_t I = 0; I < std::size(SessionEndSignals); ++I)
      sigaction(SessionEndSignals[I], &Action, &Previous[I]);
    SessionEndWatch = std::make_unique<QSocketNotifier>(SessionEndPipe[0], QSocketNotifier::Read);
    QObject::connect(SessionEndWatch.get(), &QSocketNotifier::activated, [this] { EndSession(); });
  }

  // The widget layer closes the main form once (its close handler saves);
  // exit() then leaves every running loop, a message box's or a menu's too,
  // since nobody may be there to answer them.
  void EndSession() {
    char Byte;
    while (::read(SessionEndPipe[0], &Byte, 1) > 0) {
    }
    if (ui::Application && !ui::Application->SessionEnding()) ui::Application->EndSession();
    QCoreApplication::exit(0);
  }

  // Without a window manager, nothing else keeps the toolbar above windows
  // mapped later.
  void KeepAboveShown(std::uintptr_t Window) {
    const int Fd = KeepAbove.Watch(Window);
    if (Fd < 0 || KeepAboveWatch) return;
    KeepAboveWatch = std::make_unique<QSocketNotifier>(Fd, QSocketNotifier::Read);
    QObject::connect(KeepAboveWatch.get(), &QSocketNotifier::activated,
                     [this] { DispatchKeepAbove(); });
  }

  // A raise that must wait comes back on a timer, not on the next event.
  void DispatchKeepAbove() {
    const auto Delay = KeepAbove.Dispatch();
    if (KeepAbove.Lost()) {
      KeepAboveWatch->setEnabled(false);
    } else if (Delay && !KeepAboveRetry.isActive()) {
      KeepAboveRetry.start(*Delay);
    }
  }

  void WakeUp() {
    if (ArmedFor) WakeLog.Note(Clock.msecsSinceReference() + *ArmedFor);
    ArmedFor.reset();
    // Before the loop runs, a box shown while the toolbar starts waits, and
    // the timers must tick for a dwell to press it; left due, they would also
    // rearm this wake at once, over and over.
    if (ui::TApplication* Ticking = App ? App : ui::Application)
      Guarded([Ticking] { Ticking->ProcessTimers(); });
    Owner.TimersChanged();
  }

  void AboutToBlock() {
    if (!App || Modal > 0) return; // modal loops do no idle processing
    const bool ViewOnly = ViewEvents && !OtherEvents;
    ViewEvents = OtherEvents = false;
    if (!App->Terminated() && !ViewOnly) Guarded([this] { App->Idle(); });
    if (App->Terminated()) QCoreApplication::exit(0);
  }

  // Qt's screens follow RandR: a monitor added, removed, moved or resized.
  // Several signals come for one change; the forms hear of it once, after Qt
  // has taken all of it in.
  void WatchScreens(QObject& Context) {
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
  bool DisplayPending = false;
  double Scale = 1.0;

  void SyncForm(ui::TForm& Form);
  void SyncPanel(TFormWindow& Window, ui::TControl& Control);
};

namespace {

// The backend whose loop runs, for the exit hook below.
TQtBackend::TImpl* Looping = nullptr;

// Qt ends the process with exit(1) from inside its loop when its own display
// connection breaks: the server went, or xkill cut this client off. Nothing on
// the stack is destroyed then, so the session ends here, with no further call
// into Qt: the close handler saves, and the destroy handler releases a held
// press through the desktop's own connection, which still reaches a server
// that lives on.
void EndSessionAtExit() {
  TQtBackend::TImpl* Impl = std::exchange(Looping, nullptr);
  if (!Impl || !Impl->App) return;
  Impl->Gone = true;
  if (!Impl->App->SessionEnding()) Impl->App->EndSession();
  Impl->App->DestroyForms();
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

// A form's top-level window: the raised dialog frame, and all pointer input.
class TFormWindow final : public QWidget {
public:
  TFormWindow(TQtBackend::TImpl& Impl, ui::TForm& Form)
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

  TClientWidget* Client;
  bool Shown = false;

  // Moves the window where the form says, remembering the request so that its
  // confirmation is not taken for a move by someone else.
  void RequestMove(QPoint Target) {
    if (Target == pos()) return;
    if (isVisible()) {
      FPending.push_back(Target);
      if (FPending.size() > 64) FPending.pop_front();
    }
    move(Target);
  }

protected:
  void paintEvent(QPaintEvent*) override {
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

  void mouseMoveEvent(QMouseEvent* E) override {
    if (FSystemMove || !FImpl.App) return;
    Guarded([&] { FImpl.App->MouseMove(ToPoint(E->globalPosition())); });
  }

  void mousePressEvent(QMouseEvent* E) override { Press(E); }
  // The second press of a double click is a press like any other here.
  void mouseDoubleClickEvent(QMouseEvent* E) override { Press(E); }

  void mouseReleaseEvent(QMouseEvent* E) override {
    const auto Button = ToButton(E->button());
    if (!Button || !FImpl.App) return;
    Guarded([&] { FImpl.App->MouseButton(*Button, false, ToPoint(E->globalPosition())); });
    if (FSystemMove && !FImpl.App->Moving()) EndSystemMove();
    AfterInput();
  }

  void keyPressEvent(QKeyEvent* E) override { Key(E, true); }
  void keyReleaseEvent(QKeyEvent* E) override { Key(E, false); }

  void moveEvent(QMoveEvent*) override {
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
  void closeEvent(QCloseEvent* E) override {
    E->ignore();
    if (!FImpl.App) return;
    Guarded([&] { FForm.Close(); });
    AfterInput();
  }

  bool event(QEvent* E) override {
    if (E->type() == QEvent::ToolTip) {
      ShowHint(static_cast<QHelpEvent*>(E));
      return true;
    }
    return QWidget::event(E);
  }

private:
  void Press(QMouseEvent* E) {
    const auto Button = ToButton(E->button());
    if (!Button || !FImpl.App) return;
    const bool WasMoving = FImpl.App->Moving();
    Guarded([&] { FImpl.App->MouseButton(*Button, true, ToPoint(E->globalPosition())); });
    if (!WasMoving && FImpl.App->Moving()) BeginMove();
    AfterInput();
  }

  void Key(QKeyEvent* E, bool Down) {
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

  void AfterInput() {
    if (FImpl.App && FImpl.App->Terminated() && FImpl.Modal == 0) QCoreApplication::exit(0);
  }

  // The window manager moves the window when it can: it knows the screen's
  // edges and other monitors. Without one, the layer's own move goes on.
  void BeginMove() {
    QWindow* Handle = windowHandle();
    if (!Handle || !Handle->startSystemMove()) return;
    FSystemMove = true;
    FMovePoll.start();
  }

  // The manager keeps the release to itself; the button's state tells the end.
  void PollSystemMove() {
    if (!FImpl.App || !FImpl.App->Moving()) return EndSystemMove();
    if (platform::Desktop().GetAsyncKeyState(platform::VK_LBUTTON) < 0) return;
    const platform::TPoint P = platform::Desktop().GetCursorPos();
    Guarded([&] { FImpl.App->MouseButton(ui::TMouseButton::mbLeft, false, P); });
    EndSystemMove();
  }

  void EndSystemMove() {
    FSystemMove = false;
    FMovePoll.stop();
  }

  void ShowHint(QHelpEvent* E) {
    ui::TControl* Control =
        FImpl.App ? FImpl.App->FindControl({E->globalPos().x(), E->globalPos().y()}) : nullptr;
    if (!Control || !Control->ShowHint() || Control->Hint().empty()) {
      QToolTip::hideText();
      return;
    }
    QRect Area = rect();
    if (Control != &FForm) {
      const platform::TRect B = Control->DeviceBounds();
      Area = QRect(Client->mapTo(this, QPoint(B.Left, B.Top)),
                   QSize(B.Right - B.Left, B.Bottom - B.Top))
                 .intersected(Client->geometry());
    }
    QToolTip::showText(E->globalPos(), QString::fromStdString(Control->Hint()), this, Area);
  }

  TQtBackend::TImpl& FImpl;
  ui::TForm& FForm;
  std::deque<QPoint> FPending;
  bool FSystemMove = false;
  QTimer FMovePoll;
};

// The countdown view. Override-redirect, so no window manager places, decorates,
// lists or focuses it; shaped to the ring, so no compositor is needed for its
// round edge; input-transparent. It reads the pointer and the fill itself on
// each frame and repaints only when the drawn ring would change.
class TIndicatorWindow final : public QWidget {
public:
  explicit TIndicatorWindow(TQtBackend::TImpl& Impl)
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                             Qt::WindowTransparentForInput),
        FImpl(Impl) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(ui::IndicatorSize, ui::IndicatorSize);
    // The ring's shape does not change with its fill.
    setMask(QBitmap::fromImage(Picture(0).createAlphaMask(Qt::ThresholdAlphaDither)));
    FFrame.setInterval(1000 / ui::IndicatorFramesPerSecond + 1);
    QObject::connect(&FFrame, &QTimer::timeout, [this] { Frame(); });
    x11::ClearInputShape(static_cast<std::uintptr_t>(winId()));
  }

  void Start(const ui::TCountdown& Countdown) {
    FCountdown = Countdown;
    FStep = -1;
    Frame();
    show();
    raise();
    FFrame.start();
  }

  void Stop() {
    FFrame.stop();
    hide();
  }

  bool Owns(const QObject* Object) const {
    return Object == this || Object == &FFrame || (Object && Object == windowHandle());
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    // The ring's smoothed edge blends into its own rim colour, inside the mask.
    P.fillRect(rect(), QColor(0x20, 0x20, 0x20));
    P.drawImage(0, 0, Picture(FStep / double(ui::IndicatorSteps)));
  }

private:
  static QImage Picture(double Fill) {
    const std::vector<std::uint32_t> Pixels = ui::IndicatorPixels(Fill);
    return QImage(reinterpret_cast<const uchar*>(Pixels.data()), ui::IndicatorSize,
                  ui::IndicatorSize, ui::IndicatorSize * 4, QImage::Format_ARGB32_Premultiplied)
        .copy();
  }

  void Frame() {
    const platform::TPoint Pointer = platform::Desktop().GetCursorPos();
    QScreen* Screen = QGuiApplication::screenAt(QPoint(Pointer.x, Pointer.y));
    if (!Screen) Screen = QGuiApplication::primaryScreen();
    const QRect G = Screen ? Screen->geometry() : QRect(0, 0, 1 << 15, 1 << 15);
    const platform::TPoint Place = ui::IndicatorPlace(
        Pointer, {G.left(), G.top(), G.left() + G.width(), G.top() + G.height()});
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

  TQtBackend::TImpl& FImpl;
  ui::TCountdown FCountdown;
  int FStep = -1;
  QTimer FFrame;
};

bool TEventWatch::eventFilter(QObject* Watched, QEvent* Event) {
  (void)Event;
  if (FImpl.Indicator && FImpl.Indicator->Owns(Watched))
    FImpl.ViewEvents = true;
  else
    FImpl.OtherEvents = true;
  return false;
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
      KeepAboveShown(static_cast<std::uintptr_t>(W.winId()));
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

TQtBackend::TQtBackend(int& Argc, char** Argv)
    : FQt(StartQt(Argc, Argv, FStartScale)), F(new TImpl(*this)) {
  SetDisplayScale(FStartScale);
}

void TQtBackend::SetDisplayScale(double Value) {
  F->Scale = Value > 0 ? Value : 1.0;
  for (auto& [Control, Window] : F->Windows)
    if (auto* Form = dynamic_cast<ui::TForm*>(const_cast<ui::TControl*>(Control)))
      Form->SetScale(F->Scale);
}

double TQtBackend::DisplayScale() {
  return F->Scale;
}

TQtBackend::~TQtBackend() {
  delete F->Indicator;
  for (auto& [Control, Window] : F->Windows)
    delete Window;
}

std::int64_t TQtBackend::Now() {
  return F->Clock.elapsed();
}

void TQtBackend::RunLoop(ui::TApplication& App) {
  F->App = &App;
  QApplication::setQuitOnLastWindowClosed(false);
  const auto Connection =
      QObject::connect(QAbstractEventDispatcher::instance(),
                       &QAbstractEventDispatcher::aboutToBlock, [this] { F->AboutToBlock(); });
  QObject ScreenWatch;
  F->WatchScreens(ScreenWatch);
  QCoreApplication::instance()->installEventFilter(&F->Watch);
  TimersChanged();
  // Registered once the widget layer's statics (the timer queue) exist, so
  // that the hook runs before they are destroyed.
  static const bool AtExit = std::atexit(EndSessionAtExit) == 0;
  (void)AtExit;
  Looping = F.get();
  if (!App.Terminated()) QApplication::exec();
  Looping = nullptr;
  QCoreApplication::instance()->removeEventFilter(&F->Watch);
  QObject::disconnect(Connection);
  F->Wake.stop();
  F->App = nullptr;
}

void TQtBackend::TimersChanged() {
  if (F->Gone) return;
  const std::optional<std::int64_t> Next = ui::Timers().NextDue();
  if (!Next) {
    F->Wake.stop();
    F->ArmedFor.reset();
    return;
  }
  if (F->ArmedFor == Next && F->Wake.isActive()) return;
  const std::int64_t Delay = std::clamp<std::int64_t>(*Next - Now(), 0, INT_MAX);
  F->ArmedFor = Next;
  F->Wake.start(static_cast<int>(Delay));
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

namespace {

void AddItems(QMenu& Menu, ui::TMenuItem& Parent, std::map<QAction*, ui::TMenuItem*>& Actions) {
  for (ui::TMenuItem* Item : Parent.Items()) {
    if (Item->Caption() == "-") {
      Menu.addSeparator();
      continue;
    }
    // Qt marks access keys with "&" too.
    const QString Text = QString::fromStdString(Item->Caption());
    if (!Item->Items().empty()) {
      AddItems(*Menu.addMenu(Text), *Item, Actions);
      continue;
    }
    QAction* Action = Menu.addAction(Text);
    // Only a set mark is drawn, as in the classic menus: no empty boxes.
    Action->setCheckable(Item->Checked());
    Action->setChecked(Item->Checked());
    Actions[Action] = Item;
  }
}

} // namespace

void TQtBackend::ShowPopupMenu(ui::TPopupMenu& Menu, int X, int Y) {
  QMenu Popup;
  std::map<QAction*, ui::TMenuItem*> Actions;
  AddItems(Popup, *Menu.Items(), Actions);
  ++F->Modal;
  QAction* Chosen = Popup.exec(QPoint(X, Y));
  --F->Modal;
  // The command runs here, outside Qt's frames, so its errors reach the caller.
  if (auto It = Actions.find(Chosen); Chosen && It != Actions.end()) It->second->Click();
}

void TQtBackend::ShowIndicator(const ui::TCountdown& Countdown) {
  if (!F->Indicator) F->Indicator = new TIndicatorWindow(*F);
  F->Indicator->Start(Countdown);
}

void TQtBackend::HideIndicator() {
  if (F->Indicator) F->Indicator->Stop();
}

void TQtBackend::MessageBox(const std::string& Caption, const std::string& Text,
                            std::uint32_t Flags) {
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  switch (Flags & 0xF0) {
  case 0x10:
    Icon = QMessageBox::Critical;
    break;
  case 0x20:
    Icon = QMessageBox::Question;
    break;
  case 0x30:
    Icon = QMessageBox::Warning;
    break;
  case 0x40:
    Icon = QMessageBox::Information;
    break;
  default:
    break;
  }
  QMessageBox Box(Icon, QString::fromStdString(Caption), QString::fromStdString(Text),
                  QMessageBox::Ok);
  ++F->Modal;
  Box.exec();
  --F->Modal;
}

} // namespace backends::qt
