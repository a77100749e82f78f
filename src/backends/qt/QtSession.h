// The end of a session: SIGTERM at logout, SIGHUP, Ctrl+C, and Qt ending the
// process when its display connection breaks.
#pragma once

#include "backends/qt/QtBackend.h"

#include <csignal>

namespace backends::qt {

// Watched from the backend's construction on; their previous handlers come back at its end.
inline constexpr int SessionEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The backend whose loop runs, for the exit hook.
extern TQtBackend::TImpl* Looping;

// Qt ends the process with exit(1) from inside its loop when its own display
// connection breaks: the server went, or xkill cut this client off. Nothing on
// the stack is destroyed then, so the session ends here, with no further call
// into Qt: the close handler saves, and the destroy handler releases a held
// press through the desktop's own connection, which still reaches a server
// that lives on.
void EndSessionAtExit();

} // namespace backends::qt
