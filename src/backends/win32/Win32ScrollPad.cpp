#include "backends/win32/Win32Backend.h"

#include "ui/ScrollPad.h"

// After our headers: it brings in <windows.h>, which defines some of their names.
#include "backends/win32/Win32Private.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace backends::win32 {

using namespace platform;

namespace {

constexpr UINT_PTR TopmostTimerId = 1;
// Painted once, the pad has no frames that would raise it again as the
// countdown view's do: twice a second it looks whether a window came above.
constexpr UINT TopmostPeriod = 500;

// Whether a shown window overlaps the pad from above: another program's
// topmost window, or one of ours raised after the pad.
bool Covered(HWND Pad) {
  RECT Own{};
  GetWindowRect(Pad, &Own);
  for (HWND Above = GetWindow(Pad, GW_HWNDPREV); Above; Above = GetWindow(Above, GW_HWNDPREV)) {
    RECT Other{}, Common{};
    if (IsWindowVisible(Above) && GetWindowRect(Above, &Other) &&
        IntersectRect(&Common, &Own, &Other))
      return true;
  }
  return false;
}

void KeepOnTop(HWND Pad) {
  SetWindowPos(Pad, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace

LRESULT CALLBACK ScrollPadProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_TIMER && WParam == TopmostTimerId) {
    if (Covered(Window)) KeepOnTop(Window);
    return 0;
  }
  // Never activated, not even by a click that the system let through anyway.
  if (Msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  // A lookup that asks the pad all the same goes on to the window below.
  if (Msg == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcW(Window, Msg, WParam, LParam);
}

// The core placed the pad beside the spot already: the spot itself is not needed here.
void TWin32Backend::ShowScrollPad(TPoint, TPoint TopLeft, double Scale) {
  if (FFinished) return;
  const int Side = ui::ScaledScrollPadSide(Scale);
  if (!FScrollPad)
    FScrollPad = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE |
                                     WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                                 ScrollPadClass, L"", WS_POPUP, TopLeft.x, TopLeft.y, Side, Side,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!FScrollPad) return;
  // Opaque pixels are premultiplied as they are.
  PaintLayered(H(FScrollPad), TopLeft, Side, ui::ScrollPadPixels(Scale));
  SetWindowPos(H(FScrollPad), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetTimer(H(FScrollPad), TopmostTimerId, TopmostPeriod, nullptr);
}

void TWin32Backend::HideScrollPad() {
  if (!FScrollPad) return;
  KillTimer(H(FScrollPad), TopmostTimerId);
  ShowWindow(H(FScrollPad), SW_HIDE);
}

} // namespace backends::win32
