#include "backends/qt/QtBackend.h"

#include "backends/posix/Locations.h"
#include "backends/qt/QtBackendImpl.h"
#include "backends/qt/QtFormWindow.h"
#include "backends/qt/QtIndicator.h"
#include "backends/qt/QtScale.h"
#include "backends/qt/QtScrollPad.h"
#include "backends/qt/QtSession.h"
#include "backends/x11/DisplayFacts.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Timer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace backends::qt {

using namespace platform;

namespace {

QApplication* StartQt(int& Argc, char** Argv, const x11::TDisplayFacts& Facts, double& Scale) {
  // Qt's plain poll loop: it announces the wait only when it will really block,
  // which is when the widget layer's idle step belongs, and wakes for nothing
  // but our timer and input. Not passed on to programs opened from the menu.
  const bool SetNoGlib = !qEnvironmentVariableIsSet("QT_NO_GLIB");
  if (SetNoGlib) qputenv("QT_NO_GLIB", "1");
  // Pointer, injection and stacking are X11's: under Wayland, XWayland's,
  // whichever platform the session asks of its Qt programs. Those opened from
  // the menu get the session's choice back.
  const std::optional<QByteArray> Platform =
      qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
          ? std::optional<QByteArray>(qgetenv("QT_QPA_PLATFORM"))
          : std::nullopt;
  qputenv("QT_QPA_PLATFORM", "xcb");
  // Qt would scale its windows behind the widget layer's back, leaving them in
  // units that the pointer and the screen are not in: the layer applies the
  // scale that Qt would have (QtScale.h) and Qt's own stays off.
  Scale = QtScaleFactor(posix::ProcessEnv, Facts.XftDpi, Facts.PrimaryScreen);
  TQtScalingOff ScalingOff;
  auto* Qt = new QApplication(Argc, Argv);
  ScalingOff.Restore();
  if (SetNoGlib) qunsetenv("QT_NO_GLIB");
  if (Platform)
    qputenv("QT_QPA_PLATFORM", *Platform);
  else
    qunsetenv("QT_QPA_PLATFORM");
  return Qt;
}

} // namespace

TQtBackend::TImpl::TImpl(TQtBackend& AOwner) : Owner(AOwner) {
  Clock.start();
  Wake.setSingleShot(true);
  Wake.setTimerType(Qt::PreciseTimer);
  QObject::connect(&Wake, &QTimer::timeout, [this] { WakeUp(); });
  WatchSessionEnd();
}

void TQtBackend::TImpl::WakeUp() {
  if (ArmedFor) WakeLog.Note(Clock.msecsSinceReference() + *ArmedFor);
  ArmedFor.reset();
  // Before the loop runs, a box shown while the toolbar starts waits, and
  // the timers must tick for a dwell to press it; left due, they would also
  // rearm this wake at once, over and over.
  if (ui::TApplication* Ticking = App ? App : ui::Application)
    Guarded([Ticking] { Ticking->ProcessTimers(); });
  Owner.TimersChanged();
}

void TQtBackend::TImpl::AboutToBlock() {
  if (!AfterFirstFrame.empty()) {
    // The first window's map is on its way to the server by now.
    QTimer::singleShot(0, &Wake, [Work = std::move(AfterFirstFrame)] {
      for (const auto& W : Work)
        Guarded(W);
    });
    AfterFirstFrame.clear();
  }
  const bool Quiet = (ViewEvents || MotionEvents) && !OtherEvents;
  if (!Quiet) MotionUnreported();
  if (!App || Modal > 0) return; // modal loops do no idle processing
  ViewEvents = OtherEvents = MotionEvents = false;
  if (!App->Terminated() && !Quiet) Guarded([this] { App->Idle(); });
  if (App->Terminated()) QCoreApplication::exit(0);
}

bool TEventWatch::eventFilter(QObject* Watched, QEvent* Event) {
  (void)Event;
  if (FImpl.Indicator && FImpl.Indicator->Owns(Watched))
    FImpl.ViewEvents = true;
  else if (Watched == FImpl.MotionWatch.get() || Watched == &FImpl.MotionAgain ||
           Watched == &FImpl.MotionPace)
    FImpl.MotionEvents = true;
  else
    FImpl.OtherEvents = true;
  return false;
}

TQtBackend::TQtBackend(int& Argc, char** Argv, const x11::TDisplayFacts& Facts)
    : FQt(StartQt(Argc, Argv, Facts, FStartScale)), F(new TImpl(*this)) {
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
  delete F->ScrollPad;
  for (auto& [Control, Window] : F->Windows)
    delete Window;
}

void TQtBackend::AfterFirstFrame(std::function<void()> Work) {
  F->AfterFirstFrame.push_back(std::move(Work));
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

} // namespace backends::qt
