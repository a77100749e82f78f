#include "backends/qt/QtSession.h"

#include "backends/qt/QtBackendImpl.h"
#include "ui/Application.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace backends::qt {

namespace {

// The end of a session (SIGTERM at logout, SIGHUP, Ctrl+C) reaches the loop
// through this pipe: the handler may do nothing but write to it.
int SessionEndPipe[2] = {-1, -1};

extern "C" void OnSessionEndSignal(int) {
  const int Saved = errno;
  const char Byte = 1;
  [[maybe_unused]] const auto Written = ::write(SessionEndPipe[1], &Byte, 1);
  errno = Saved;
}

} // namespace

TQtBackend::TImpl* Looping = nullptr;

TQtBackend::TImpl::~TImpl() {
  if (!SessionEndWatch) return;
  SessionEndWatch.reset();
  for (std::size_t I = 0; I < std::size(SessionEndSignals); ++I)
    sigaction(SessionEndSignals[I], &Previous[I], nullptr);
  for (int& Fd : SessionEndPipe)
    ::close(std::exchange(Fd, -1));
}

// From construction on, so that a box shown before the loop runs (the second
// copy's warning) ends with the session too.
void TQtBackend::TImpl::WatchSessionEnd() {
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
void TQtBackend::TImpl::EndSession() {
  char Byte;
  while (::read(SessionEndPipe[0], &Byte, 1) > 0) {
  }
  if (ui::Application && !ui::Application->SessionEnding()) ui::Application->EndSession();
  QCoreApplication::exit(0);
}

void EndSessionAtExit() {
  TQtBackend::TImpl* Impl = std::exchange(Looping, nullptr);
  if (!Impl || !Impl->App) return;
  Impl->Gone = true;
  if (!Impl->App->SessionEnding()) Impl->App->EndSession();
  Impl->App->DestroyForms();
}

} // namespace backends::qt
