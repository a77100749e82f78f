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
  MONITORINFO Monitor{};
  Monitor.cbSize = sizeof Monitor;
  GetMonitorInfoW(MonitorFromPoint(Cursor, MONITOR_DEFAULTTONEAREST), &Monitor);
  const RECT& M = Monitor.rcMonitor;
  const TPoint Place = ui::IndicatorPlace({Cursor.x, Cursor.y}, {M.left, M.top, M.right, M.bottom});
  const int Step = static_cast<int>(ui::IndicatorFill(FCountdown, Now()) * ui::IndicatorSteps);
  if (Step == FIndicatorStep && Place == FIndicatorPlace) return;
  FIndicatorStep = Step;
  FIndicatorPlace = Place;

  // Layered painting: the ring's premultiplied pixels are the window's picture.
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = ui::IndicatorSize;
  Info.bmiHeader.biHeight = -ui::IndicatorSize; // rows top down
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  HDC Screen = GetDC(nullptr);
  HDC Memory = CreateCompatibleDC(Screen);
  void* Bits = nullptr;
  HBITMAP Bitmap = CreateDIBSection(Memory, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  if (Bitmap && Bits) {
    const std::vector<std::uint32_t> Pixels =
        ui::IndicatorPixels(Step / double(ui::IndicatorSteps));
    std::copy(Pixels.begin(), Pixels.end(), static_cast<std::uint32_t*>(Bits));
    HGDIOBJ Old = SelectObject(Memory, Bitmap);
    POINT Destination{Place.x, Place.y}, Source{0, 0};
    SIZE Size{ui::IndicatorSize, ui::IndicatorSize};
    BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(H(FIndicator), Screen, &Destination, &Size, Memory, &Source, 0, &Blend,
                        ULW_ALPHA);
    SelectObject(Memory, Old);
  }
  if (Bitmap) DeleteObject(Bitmap);
  DeleteDC(Memory);
  ReleaseDC(nullptr, Screen);
  // Another topmost window, the toolbar too, may have come above meanwhile.
  SetWindowPos(H(FIndicator), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace backends::win32
