#include "backends/win32/Win32Backend.h"

#include "backends/win32/Win32Desktop.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Menu.h"

// After our headers: it brings in <windows.h>, which defines some of their names.
#include "backends/win32/Win32Private.h"

#include <windowsx.h>

#include <string>

namespace backends::win32 {

using namespace platform;

namespace {

constexpr UINT DpiChangedMessage = 0x02E0; // WM_DPICHANGED, Windows 8.1 and later

ui::TControl* ControlOf(HWND Window) {
  return reinterpret_cast<ui::TControl*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}

platform::TPoint ScreenPoint(HWND Window, LPARAM LParam) {
  POINT P{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
  ClientToScreen(Window, &P);
  return {P.x, P.y};
}

} // namespace

LRESULT CALLBACK ControlProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_NCCREATE) {
    auto* Create = reinterpret_cast<CREATESTRUCTW*>(LParam);
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
  }
  ui::TControl* Control = ControlOf(Window);
  if (!Control || !Self || !ui::Application) return DefWindowProcW(Window, Msg, WParam, LParam);
  return Self->ControlMessage(Window, *Control, Msg, WParam, LParam);
}

void* TWin32Backend::Find(const ui::TControl& Control) const {
  auto It = FWindows.find(&Control);
  return It == FWindows.end() ? nullptr : It->second;
}

std::uintptr_t TWin32Backend::WindowHandle(ui::TControl& Control) {
  return reinterpret_cast<std::uintptr_t>(Find(Control));
}

void TWin32Backend::CreateFormWindow(ui::TForm& Form) {
  EnsureApplicationWindow();
  ui::TCreateParams Params;
  Form.CreateParams(Params);
  const std::wstring Caption = Widen(Form.Caption());
  HWND Window = CreateWindowExW(Params.ExStyle, FormClass, Caption.c_str(), Params.Style,
                                Form.Left(), Form.Top(), Form.Width(), Form.Height(),
                                H(FApplicationWindow), nullptr, GetModuleHandleW(nullptr), &Form);
  FWindows[&Form] = Window;
  if (const double Scale = WindowScale(Window); Scale > 0) Form.SetScale(Scale);
  if (Form.StayOnTop)
    SetWindowPos(Window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  FTooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, Window, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  auto AddTip = [this, Window](HWND Tool) {
    TTTOOLINFOW Info{};
    Info.cbSize = sizeof Info;
    // Transparent to hit tests, so that the idle lookup sees what lies below.
    Info.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_TRANSPARENT;
    Info.hwnd = Window;
    Info.uId = reinterpret_cast<UINT_PTR>(Tool);
    Info.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(H(FTooltip), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Info));
  };
  AddTip(Window);
  for (ui::TControl* Child : Form.Controls()) {
    CreateChildWindow(*Child, Window);
    AddTip(H(Find(*Child)));
  }
  if (Form.Visible()) ShowWindow(Window, SW_SHOWNORMAL);
}

void TWin32Backend::CreateChildWindow(ui::TControl& Control, void* Parent) {
  const std::wstring Caption = Widen(Control.Caption());
  const TRect B = Control.DeviceBounds();
  HWND Window = CreateWindowExW(0, ControlClass, Caption.c_str(),
                                WS_CHILD | WS_CLIPSIBLINGS | (Control.Visible() ? WS_VISIBLE : 0),
                                B.Left, B.Top, B.Right - B.Left, B.Bottom - B.Top, H(Parent),
                                nullptr, GetModuleHandleW(nullptr), &Control);
  FWindows[&Control] = Window;
  // Later controls of the layout lie on top of earlier ones.
  SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWin32Backend::ControlChanged(ui::TControl& Control) {
  if (FFinished) return;
  void* Window = Find(Control);
  if (!Window) {
    if (auto* Form = dynamic_cast<ui::TForm*>(&Control)) {
      if (!Form->Loading() && Form->Visible()) CreateFormWindow(*Form);
    } else if (Control.Parent()) {
      if (void* Parent = Find(*Control.Parent())) CreateChildWindow(Control, Parent);
    }
    return;
  }
  SyncWindow(Control, Window);
}

void TWin32Backend::SyncWindow(ui::TControl& Control, void* Window) {
  HWND W = H(Window);
  if (!FReadingBack) {
    RECT R{};
    GetWindowRect(W, &R);
    if (HWND Parent = GetParent(W); Parent && (GetWindowLongW(W, GWL_STYLE) & WS_CHILD))
      MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&R), 2);
    const TRect B = Control.DeviceBounds();
    if (R.left != B.Left || R.top != B.Top || R.right != B.Right || R.bottom != B.Bottom)
      SetWindowPos(W, nullptr, B.Left, B.Top, B.Right - B.Left, B.Bottom - B.Top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    const bool Shown = (GetWindowLongW(W, GWL_STYLE) & WS_VISIBLE) != 0;
    if (Shown != Control.Visible())
      ShowWindow(W, !Control.Visible()                   ? SW_HIDE
                    : dynamic_cast<ui::TForm*>(&Control) ? SW_SHOWNORMAL
                                                         : SW_SHOWNA);
  }
  InvalidateRect(W, nullptr, FALSE);
}

void TWin32Backend::ReadBackBounds(ui::TForm& Form, void* Window) {
  RECT R{};
  GetWindowRect(H(Window), &R);
  if (R.left == Form.Left() && R.top == Form.Top() && R.right - R.left == Form.Width() &&
      R.bottom - R.top == Form.Height())
    return;
  FReadingBack = true;
  Form.SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  FReadingBack = false;
}

void TWin32Backend::ControlDestroyed(ui::TControl& Control) {
  auto It = FWindows.find(&Control);
  if (It == FWindows.end()) return;
  HWND Window = H(It->second);
  FWindows.erase(It);
  FTips.erase(Window);
  SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
  if (dynamic_cast<ui::TForm*>(&Control)) FTooltip = nullptr; // goes with its owner
  DestroyWindow(Window);
}

void TWin32Backend::CaptureChanged(ui::TControl* Control) {
  if (Control) {
    if (void* Window = Find(*Control)) SetCapture(H(Window));
  } else {
    ReleaseCapture();
  }
}

ui::TControl* TWin32Backend::IdleLookup(ui::TApplication& App, TPoint Screen) {
  // The system asks the form's hit test on the way, as it does on Windows for
  // every window lookup; that is how a resting pointer keeps saving the settings.
  HWND Window = WindowFromPoint({Screen.x, Screen.y});
  ui::TForm* Main = App.MainForm();
  for (auto& [Control, Handle] : FWindows)
    if (Handle == Window && Main && (Control == Main || Control->Parent() == Main))
      return const_cast<ui::TControl*>(Control);
  return nullptr;
}

std::intptr_t TWin32Backend::ControlMessage(void* Handle, ui::TControl& Control, unsigned Msg,
                                            std::uintptr_t WParam, std::intptr_t LParam) {
  HWND Window = H(Handle);
  ui::TApplication& App = *ui::Application;
  auto* Form = dynamic_cast<ui::TForm*>(&Control);
  auto Button = [&](ui::TMouseButton B, bool Down) {
    const platform::TPoint P = ScreenPoint(Window, LParam);
    App.Protect([&] { App.MouseButton(B, Down, P); });
    return 0;
  };
  switch (Msg) {
  case WM_NCHITTEST:
    if (Form) return App.HitTest(*Form, {GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)});
    break;
  case WM_LBUTTONDOWN:
    return Button(ui::TMouseButton::mbLeft, true);
  case WM_LBUTTONUP:
    return Button(ui::TMouseButton::mbLeft, false);
  case WM_RBUTTONDOWN:
    return Button(ui::TMouseButton::mbRight, true);
  case WM_RBUTTONUP:
    return Button(ui::TMouseButton::mbRight, false);
  case WM_MBUTTONDOWN:
    return Button(ui::TMouseButton::mbMiddle, true);
  case WM_MBUTTONUP:
    return Button(ui::TMouseButton::mbMiddle, false);
  case WM_NCRBUTTONDOWN:
    if (Form) return 0;
    break;
  case WM_NCRBUTTONUP:
    // A right click on the background that the hit test gave to the frame.
    if (Form && WParam == HTCAPTION) {
      if (ui::TPopupMenu* Menu = Form->PopupMenu())
        App.Protect([&] { Menu->Popup(GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)); });
      return 0;
    }
    break;
  case WM_CONTEXTMENU:
    return 0; // the menu opens on the right button's release, above
  case WM_KEYDOWN:
  case WM_KEYUP:
    App.Key(static_cast<std::uint16_t>(WParam), Msg == WM_KEYDOWN);
    return 0;
  case WM_CAPTURECHANGED:
    if (ui::TControl* Holder = App.CaptureControl();
        Holder && Find(*Holder) != reinterpret_cast<void*>(LParam))
      App.SetCapture(nullptr); // the system took it away
    return 0;
  case WM_CLOSE:
    if (Form) {
      App.Protect([Form] { Form->Close(); });
      return 0;
    }
    break;
  case WM_QUERYENDSESSION:
    if (Form) return TRUE;
    break;
  case WM_ENDSESSION:
    // The form may be gone when this returns: nothing after it touches it.
    if (Form) return EndSession(WParam);
    break;
  case WM_WINDOWPOSCHANGED:
    if (Form && !FFinished) ReadBackBounds(*Form, Handle);
    break;
  case DpiChangedMessage:
    // Moved to a monitor of another DPI, or its DPI changed: the layout is laid
    // out anew there, at the place the system suggests.
    if (Form && !FFinished) {
      const RECT* Suggested = reinterpret_cast<const RECT*>(LParam);
      App.Protect([&] {
        Form->SetScale(LOWORD(WParam) / BaseDpi);
        Form->SetBounds(Suggested->left, Suggested->top, Form->Width(), Form->Height());
      });
      return 0;
    }
    break;
  case WM_ENTERSIZEMOVE:
  case WM_ENTERMENULOOP:
    SetModal(true);
    break;
  case WM_EXITSIZEMOVE:
  case WM_EXITMENULOOP:
    SetModal(false);
    break;
  case WM_NOTIFY: {
    auto* Info = reinterpret_cast<NMTTDISPINFOW*>(LParam);
    if (Info->hdr.code != TTN_GETDISPINFOW) break;
    HWND Tool = reinterpret_cast<HWND>(Info->hdr.idFrom);
    ui::TControl* Owner = ControlOf(Tool);
    std::wstring& Text = FTips[Tool];
    Text = Owner && Owner->ShowHint() ? Widen(Owner->Hint()) : std::wstring();
    Info->lpszText = Text.data();
    return 0;
  }
  case WM_ERASEBKGND:
    return 1;
  case WM_PAINT:
    Paint(Control, Handle);
    return 0;
  default:
    break;
  }
  return DefWindowProcW(Window, Msg, WParam, LParam);
}

} // namespace backends::win32
