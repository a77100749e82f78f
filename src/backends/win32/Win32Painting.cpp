#include "backends/win32/Win32Backend.h"

#include "backends/win32/Win32Desktop.h"
#include "ui/Panel.h"

// After our headers: it brings in <windows.h>, which defines some of their names.
#include "backends/win32/Win32Private.h"

#include <string>
#include <tuple>

namespace backends::win32 {

namespace {

COLORREF Resolve(ui::TColor Color) {
  return ui::IsSystemColor(Color) ? GetSysColor(static_cast<int>(Color & 0xFF)) : Color;
}

void Fill(HDC Dc, const RECT& R, ui::TColor Color) {
  HBRUSH Brush = CreateSolidBrush(Resolve(Color));
  FillRect(Dc, &R, Brush);
  DeleteObject(Brush);
}

} // namespace

void* TWin32Backend::FontFor(const ui::TFont& Font) {
  const auto Key = std::make_tuple(Font.Name, Font.Height, Font.Bold, Font.Charset);
  auto It = FFonts.find(Key);
  if (It != FFonts.end()) return It->second;
  HFONT Handle =
      CreateFontW(Font.Height, 0, 0, 0, Font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                  static_cast<BYTE>(Font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Widen(Font.Name).c_str());
  FFonts[Key] = Handle;
  return Handle;
}

void TWin32Backend::Paint(ui::TControl& Control, void* Window) {
  PAINTSTRUCT Ps;
  HDC Dc = BeginPaint(H(Window), &Ps);
  RECT R{};
  GetClientRect(H(Window), &R);
  if (auto* Panel = dynamic_cast<ui::TCustomPanel*>(&Control)) {
    for (const ui::TFill& F : ui::PanelFills(*Panel, R.right, R.bottom)) {
      R = {F.Left, F.Top, F.Right, F.Bottom};
      if (R.right > R.left && R.bottom > R.top) Fill(Dc, R, F.Color);
    }
    HGDIOBJ Old = SelectObject(Dc, static_cast<HFONT>(FontFor(Control.ScaledFont())));
    SetTextColor(Dc, Resolve(Control.Font().Color));
    SetBkMode(Dc, TRANSPARENT);
    SIZE Letter{};
    GetTextExtentPoint32W(Dc, L"W", 1, &Letter);
    RECT Text = R;
    Text.top = (R.bottom + R.top - Letter.cy) / 2;
    Text.bottom = Text.top + Letter.cy;
    const std::wstring Caption = Widen(Control.Caption());
    DrawTextW(Dc, Caption.c_str(), -1, &Text, DT_EXPANDTABS | DT_VCENTER | DT_CENTER);
    SelectObject(Dc, Old);
  } else {
    Fill(Dc, R, Control.Color());
  }
  EndPaint(H(Window), &Ps);
}

} // namespace backends::win32
