#include "backends/win32/Win32Backend.h"

#include "ui/Indicator.h"

// After our headers: it brings in <windows.h>, which defines some of their names.
#include "backends/win32/Win32Private.h"

#include <algorithm>
#include <vector>

namespace backends::win32 {

using namespace platform;

namespace {

constexpr UINT_PTR FrameTimerId = 1;

} // namespace

void PaintLayered(HWND Window, TPoint Place, int Side, const std::vector<std::uint32_t>& Pixels) {
  BITMAPINFO Bitmap{};
  Bitmap.bmiHeader.biSize = sizeof Bitmap.bmiHeader;
  Bitmap.bmiHeader.biWidth = Side;
  Bitmap.bmiHeader.biHeight = -Side; // rows top down
  Bitmap.bmiHeader.biPlanes = 1;
  Bitmap.bmiHeader.biBitCount = 32;
  Bitmap.bmiHeader.biCompression = BI_RGB;
  HDC Screen = GetDC(nullptr);
  HDC Memory = CreateCompatibleDC(Screen);
  void* Bits = nullptr;
  HBITMAP Picture = CreateDIBSection(Memory, &Bitmap, DIB_RGB_COLORS, &Bits, nullptr, 0);
  if (Picture && Bits) {
    std::copy(Pixels.begin(), Pixels.end(), static_cast<std::uint32_t*>(Bits));
    HGDIOBJ Old = SelectObject(Memory, Picture);
    POINT Destination{Place.x, Place.y}, Source{0, 0};
    SIZE Extent{Side, Side};
    BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(Window, Screen, &Destination, &Extent, Memory, &Source, 0, &Blend,
                        ULW_ALPHA);
    SelectObject(Memory, Old);
  }
  if (Picture) DeleteObject(Picture);
  DeleteDC(Memory);
  ReleaseDC(nullptr, Screen);
}

LRESULT CALLBACK IndicatorProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_TIMER && WParam == FrameTimerId && Self) {
    Self->IndicatorFrame();
    return 0;
  }
  // Never activated, not even by a click that the system let through anyway.
  if (Msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProcW(Window, Msg, WParam, LParam);
}

void TWin32Backend::ShowIndicator(const ui::TCountdown& Countdown) {
  if (FFinished) return;
  if (!FIndicator)
    FIndicator = CreateWindowExW(
        WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
        IndicatorClass, L"", WS_POPUP, 0, 0, ui::IndicatorSize, ui::IndicatorSize, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
  if (!FIndicator) return;
  FCountdown = Countdown;
  FIndicatorStep = -1;
  IndicatorFrame();
  SetWindowPos(H(FIndicator), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetTimer(H(FIndicator), FrameTimerId, 1000 / ui::IndicatorFramesPerSecond + 1, nullptr);
}

void TWin32Backend::HideIndicator() {
  if (!FIndicator) return;
  KillTimer(H(FIndicator), FrameTimerId);
  ShowWindow(H(FIndicator), SW_HIDE);
}

void TWin32Backend::IndicatorFrame() {
  if (!FIndicator) return;
  POINT Cursor{};
  GetCursorPos(&Cursor);
  const HMONITOR Monitor = MonitorFromPoint(Cursor, MONITOR_DEFAULTTONEAREST);
  MONITORINFO Info{};
  Info.cbSize = sizeof Info;
  GetMonitorInfoW(Monitor, &Info);
  const RECT& M = Info.rcMonitor;
  // Sized for the monitor it shows on, as a form there is; where the system
  // cannot tell a monitor's own DPI, for the system's, as the forms start.
  double Scale = MonitorScale(Monitor);
  if (Scale <= 0) Scale = DisplayScale();
  const int Size = ui::ScaledIndicatorSize(Scale);
  const TPoint Place =
      ui::IndicatorPlace({Cursor.x, Cursor.y}, {M.left, M.top, M.right, M.bottom}, Scale);
  const int Step = static_cast<int>(ui::IndicatorFill(FCountdown, Now()) * ui::IndicatorSteps);
  if (Step == FIndicatorStep && Place == FIndicatorPlace && Size == FIndicatorSize) return;
  FIndicatorStep = Step;
  FIndicatorPlace = Place;
  FIndicatorSize = Size;

  // Layered painting: the ring's premultiplied pixels are the window's picture.
  PaintLayered(H(FIndicator), Place, Size,
               ui::IndicatorPixels(Step / double(ui::IndicatorSteps), Scale));
  // Another topmost window, the toolbar too, may have come above meanwhile.
  SetWindowPos(H(FIndicator), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace backends::win32
