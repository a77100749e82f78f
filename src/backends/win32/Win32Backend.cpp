#include "backends/win32/Win32Backend.h"

#include "backends/win32/Win32Desktop.h"
#include "backends/win32/Win32PointerHook.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Timer.h"

// After our headers: it brings in <windows.h>, which defines some of their names.
#include "backends/win32/Win32Private.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace backends::win32 {

namespace {

constexpr UINT_PTR ModalTimerId = 1;

LRESULT CALLBACK ApplicationProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!Self) return DefWindowProcW(Window, Msg, WParam, LParam);
  return Self->ApplicationMessage(Window, Msg, WParam, LParam);
}

} // namespace

TWin32Backend* Self = nullptr;

TWin32Backend::TWin32Backend() {
  Self = this;
  INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&Controls);
  HINSTANCE Instance = GetModuleHandleW(nullptr);
  HICON Icon = LoadIconW(Instance, L"MAINICON");
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof Class;
  Class.hInstance = Instance;
  Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  Class.hIcon = Icon;
  Class.lpfnWndProc = ApplicationProc;
  Class.lpszClassName = ApplicationClass;
  RegisterClassExW(&Class);
  Class.lpfnWndProc = ControlProc;
  Class.lpszClassName = FormClass;
  RegisterClassExW(&Class);
  Class.hIcon = nullptr;
  Class.lpszClassName = ControlClass;
  RegisterClassExW(&Class);
  Class.lpfnWndProc = IndicatorProc;
  Class.lpszClassName = IndicatorClass;
  RegisterClassExW(&Class);
  Class.lpfnWndProc = ScrollPadProc;
  Class.lpszClassName = ScrollPadClass;
  RegisterClassExW(&Class);
}

TWin32Backend::~TWin32Backend() {
  DestroyAll();
  for (auto& [Key, Font] : FFonts)
    DeleteObject(static_cast<HFONT>(Font));
  if (Self == this) Self = nullptr;
}

std::int64_t TWin32Backend::Now() {
  return static_cast<std::int64_t>(GetTickCount64());
}

void TWin32Backend::EnsureApplicationWindow() {
  if (FApplicationWindow) return;
  const std::wstring Title = Widen(ui::Application ? ui::Application->Title : std::string());
  // Zero-sized but shown: it holds the task-bar entry while nobody sees it.
  HWND Window =
      CreateWindowExW(0, ApplicationClass, Title.c_str(),
                      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  FApplicationWindow = Window;
  ShowWindow(Window, SW_SHOWNOACTIVATE);
}

void TWin32Backend::DestroyAll() {
  FFinished = true;
  StopPointerHook();
  std::vector<HWND> Forms;
  for (auto& [Control, Window] : FWindows) {
    SetWindowLongPtrW(H(Window), GWLP_USERDATA, 0);
    if (!(GetWindowLongW(H(Window), GWL_STYLE) & WS_CHILD)) Forms.push_back(H(Window));
  }
  FWindows.clear();
  FTips.clear();
  for (HWND Form : Forms)
    DestroyWindow(Form);
  FTooltip = nullptr;
  if (FIndicator) DestroyWindow(H(FIndicator));
  FIndicator = nullptr;
  if (FScrollPad) DestroyWindow(H(FScrollPad));
  FScrollPad = nullptr;
  if (FApplicationWindow) DestroyWindow(H(FApplicationWindow));
  FApplicationWindow = nullptr;
}

void TWin32Backend::SetModal(bool Entering) {
  FModal = std::max(0, FModal + (Entering ? 1 : -1));
  ArmModalTimer();
}

void TWin32Backend::TimersChanged() {
  ArmModalTimer();
}

bool TWin32Backend::ReportsPointerMotion() {
  return !FFinished && StartPointerHook();
}

void TWin32Backend::WantPointerMotion(bool Wanted) {
  // Hooked at once: the scroll pad must hear of the first move onto an arrow.
  if (Wanted && !FFinished) StartPointerHook();
  win32::WantPointerMotion(Wanted);
}

void TWin32Backend::WantPointerPresses(bool Wanted) {
  if (Wanted && !FFinished) StartPointerHook();
  win32::WantPointerPresses(Wanted);
}

void TWin32Backend::ArmModalTimer() {
  if (!FApplicationWindow) return;
  const auto Due = ui::Timers().NextDue();
  if (FModal == 0 || !Due) {
    KillTimer(H(FApplicationWindow), ModalTimerId);
    return;
  }
  const std::int64_t Delay = std::clamp<std::int64_t>(*Due - Now(), USER_TIMER_MINIMUM, INT_MAX);
  SetTimer(H(FApplicationWindow), ModalTimerId, static_cast<UINT>(Delay), nullptr);
}

void TWin32Backend::RunLoop(ui::TApplication& App) {
  if (FApplicationWindow) SetWindowTextW(H(FApplicationWindow), Widen(App.Title).c_str());
  MSG Msg;
  while (!App.Terminated()) {
    // A turn that ran nothing but the countdown view's frames needs no idle
    // step: over the toolbar's background each one's hit test would save the
    // settings, 30 times a second.
    bool ViewFrames = false, Others = false;
    while (!App.Terminated() && PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
      if (Msg.message == WM_QUIT) {
        App.Terminate();
        break;
      }
      const bool Frame = FIndicator && Msg.hwnd == H(FIndicator) && Msg.message == WM_TIMER;
      (Frame ? ViewFrames : Others) = true;
      TranslateMessage(&Msg);
      DispatchMessageW(&Msg);
    }
    if (App.Terminated()) break;
    if (App.ProcessTimers()) Others = true;
    const bool ViewOnly = ViewFrames && !Others;
    if (!ViewOnly && !PeekMessageW(&Msg, nullptr, 0, 0, PM_NOREMOVE)) App.Idle();
    if (App.Terminated()) break;
    DWORD Timeout = INFINITE;
    if (const auto Due = ui::Timers().NextDue())
      Timeout = static_cast<DWORD>(std::clamp<std::int64_t>(*Due - Now(), 0, INT_MAX));
    MsgWaitForMultipleObjectsEx(0, nullptr, Timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  DestroyAll();
}

std::intptr_t TWin32Backend::EndSession(std::uintptr_t Ending) {
  ui::TApplication* App = ui::Application;
  if (!Ending || !App || App->SessionEnding()) return 0;
  App->EndSession();
  App->DestroyForms();
  return 0;
}

std::intptr_t TWin32Backend::ApplicationMessage(void* Window, unsigned Msg, std::uintptr_t WParam,
                                                std::intptr_t LParam) {
  // Logging off is never refused; the toolbar saves as it ends.
  if (Msg == WM_QUERYENDSESSION) return TRUE;
  if (Msg == WM_ENDSESSION) return EndSession(WParam);
  if (Msg == WM_TIMER && WParam == ModalTimerId) {
    if (ui::Application) ui::Application->ProcessTimers();
    return 0;
  }
  // Sent to every top-level window: this one hears it once for all forms.
  if (Msg == WM_DISPLAYCHANGE) {
    if (ui::Application) ui::Application->DisplayChanged();
    return 0;
  }
  if (Msg == WM_CLOSE) {
    // Closing the application closes its main form.
    if (ui::Application && ui::Application->MainForm())
      ui::Application->Protect([] { ui::Application->MainForm()->Close(); });
    return 0;
  }
  return DefWindowProcW(H(Window), Msg, WParam, LParam);
}

} // namespace backends::win32
