// Whether the X server is XWayland, the X server of a Wayland session. There
// the compositor places every window and tells its X clients nothing true of
// where: a window's position as X reports it is not where the user sees it.
#pragma once

#include <string>
#include <vector>

using Display = struct _XDisplay;

namespace backends::x11 {

// Extensions: the server's extension names; Outputs: its RandR outputs' names.
// XWayland announces itself by its XWAYLAND extension since 23.1; every
// version, that one too, names its outputs XWAYLAND0, XWAYLAND1 and on.
bool IsXWayland(const std::vector<std::string>& Extensions,
                const std::vector<std::string>& Outputs);

// Asks the server on this connection.
bool ServerIsXWayland(Display* Dpy);

} // namespace backends::x11
