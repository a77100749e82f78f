// A window of the program's own laid over the desktop (the countdown view, the
// scroll pad): override-redirect, so no window manager places, decorates,
// lists or focuses it; input-transparent, so a press on it goes to the window
// below; never takes the focus.
#pragma once

#include "backends/x11/InputShape.h"

#include <QWidget>

#include <cstdint>

namespace backends::qt {

inline constexpr Qt::WindowFlags OverlayFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
    Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;

// Called from the overlay's constructor, made with OverlayFlags.
inline void SetUpOverlay(QWidget& Window) {
  Window.setAttribute(Qt::WA_ShowWithoutActivating);
  Window.setAttribute(Qt::WA_TransparentForMouseEvents);
  Window.setAttribute(Qt::WA_OpaquePaintEvent);
  Window.setFocusPolicy(Qt::NoFocus);
  x11::ClearInputShape(static_cast<std::uintptr_t>(Window.winId()));
}

} // namespace backends::qt
