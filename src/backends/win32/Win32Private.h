// What the backend's sources share among themselves, and nobody else.
// Include it after every other header: it brings in <windows.h>.
#pragma once

#include "backends/win32/Win32Backend.h"

// After our headers: they name constants that <windows.h> defines as macros.
#include "backends/win32/WinApi.h"

#include <cstdint>
#include <vector>

namespace backends::win32 {

inline constexpr const wchar_t* ApplicationClass = L"TApplication";
inline constexpr const wchar_t* FormClass = L"TForm";
inline constexpr const wchar_t* ControlClass = L"TCustomPanel";
inline constexpr const wchar_t* IndicatorClass = L"TTazuIndicator";
inline constexpr const wchar_t* ScrollPadClass = L"TTazuScrollPad";
inline constexpr double BaseDpi = 96.0;

// The window procedures reach the backend through it: there is one per process.
extern TWin32Backend* Self;

inline HWND H(void* Window) {
  return static_cast<HWND>(Window);
}

LRESULT CALLBACK ControlProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT CALLBACK IndicatorProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT CALLBACK ScrollPadProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

// A layered window's picture, Side pixels square at Place: premultiplied
// ARGB words, rows top down.
void PaintLayered(HWND Window, platform::TPoint Place, int Side,
                  const std::vector<std::uint32_t>& Pixels);

// The window's monitor's scale, or 0 where the system cannot tell it.
double WindowScale(HWND Window);
// The monitor's scale, or 0 where the system cannot tell it.
double MonitorScale(HMONITOR Monitor);

} // namespace backends::win32
