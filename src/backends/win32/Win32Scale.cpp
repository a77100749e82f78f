#include "backends/win32/Win32Backend.h"

// After our headers: it brings in <windows.h>, which defines some of their names.
#include "backends/win32/Win32Private.h"

#include <cmath>

namespace backends::win32 {

namespace {

// The per-monitor DPI calls of Windows 10, looked up at run time so that the
// program still starts on Windows 7, which scales by the system DPI alone.
template <class F> F User32(const char* Name) {
  return reinterpret_cast<F>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), Name)));
}

} // namespace

double MonitorScale(HMONITOR Monitor) {
  // Windows 8.1 and later; from the system folder only, never one a program
  // was started from.
  using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto GetDpiForMonitor = [] {
    HMODULE Shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return Shcore ? reinterpret_cast<TGetDpiForMonitor>(
                        reinterpret_cast<void*>(GetProcAddress(Shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  constexpr int EffectiveDpi = 0; // MDT_EFFECTIVE_DPI: the scale the user chose
  UINT X = 0, Y = 0;
  if (!Monitor || !GetDpiForMonitor || FAILED(GetDpiForMonitor(Monitor, EffectiveDpi, &X, &Y)))
    return 0.0;
  return X > 0 ? X / BaseDpi : 0.0;
}

double WindowScale(HWND Window) {
  static const auto GetDpiForWindow = User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  const UINT Dpi = GetDpiForWindow ? GetDpiForWindow(Window) : 0;
  return Dpi > 0 ? Dpi / BaseDpi : 0.0;
}

int TWin32Backend::FrameWidth() {
  if (FFrame < 0) {
    // The frame that the dialog-framed pop-up without a title bar gets.
    RECT R{0, 0, 100, 100};
    AdjustWindowRectEx(&R, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, FALSE,
                       WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
    FFrame = -R.left;
  }
  return FFrame;
}

int TWin32Backend::ScaledFrameWidth(double Scale) {
  if (Scale == 1.0) return FrameWidth();
  using TAdjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto Adjust = User32<TAdjust>("AdjustWindowRectExForDpi");
  if (!Adjust) return TBackend::ScaledFrameWidth(Scale);
  // The system draws the frame: its width at that DPI is the system's.
  RECT R{0, 0, 100, 100};
  Adjust(&R, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, FALSE,
         WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE, static_cast<UINT>(std::lround(Scale * BaseDpi)));
  return -R.left;
}

double TWin32Backend::DisplayScale() {
  // The system DPI until the form's window knows its monitor's.
  HDC Screen = GetDC(nullptr);
  const int Dpi = Screen ? GetDeviceCaps(Screen, LOGPIXELSX) : 0;
  if (Screen) ReleaseDC(nullptr, Screen);
  return Dpi > 0 ? Dpi / BaseDpi : 1.0;
}

} // namespace backends::win32
