// Looks at the Wine desktop from inside, for the end-to-end tests. Prints in
// UTF-8 on standard output; exit code 0 when it found what it looked for.
//
//   WineProbe.exe toolbar              "LEFT TOP RIGHT BOTTOM" of the toolbar window
//   WineProbe.exe client               the same of its client area, on the screen
//   WineProbe.exe press-ok MILLISECONDS
//       waits for a message box, prints "CAPTION\nTEXT", and presses its OK
//       button, as a user would: the program shows what users get.
//   WineProbe.exe find-ok MILLISECONDS
//       waits for a message box and prints "CAPTION\nTEXT\nX Y", the screen
//       point at the middle of its OK button, for a dwell to rest on
//   WineProbe.exe monitors             "LEFT TOP RIGHT BOTTOM" of each monitor, a line each
//   WineProbe.exe display-change       tells every top-level window that the display
//       changed, as Windows does after a change of mode
//   WineProbe.exe close                asks the toolbar to close, as a task list does
//   WineProbe.exe end-session          logs off as far as the toolbar sees it:
//       WM_QUERYENDSESSION, then WM_ENDSESSION when it agreed
//   WineProbe.exe start-with NAME VALUE PROGRAM
//       starts PROGRAM (in its own folder) with the variable NAME set to
//       VALUE, and prints its process id. Wine gives a program started from
//       Linux the profile's APPDATA whatever the Linux environment says; a
//       program started from a Windows one inherits that one's environment.
//   WineProbe.exe indicator X Y
//       the countdown view while it shows: "LEFT TOP RIGHT BOTTOM EXSTYLE",
//       then the class of the window that a click at X Y would go to
//       (WindowFromPoint, the system's own routing), then the class of the
//       foreground window.
//   WineProbe.exe scroll-pad X Y
//       the same of the scroll pad while it shows.
//   WineProbe.exe cursor               "X Y", where the system has the pointer
//   WineProbe.exe menu                 "LEFT TOP RIGHT BOTTOM" of the open popup menu
//   WineProbe.exe cover-scroll-pad MILLISECONDS
//       shows a topmost window of its own over the scroll pad, as another
//       program may, and waits for the pad to come above it again
#include "profile/Wide.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::wstring TextOf(HWND Window) {
  wchar_t Buffer[1024] = {};
  GetWindowTextW(Window, Buffer, 1024);
  return Buffer;
}

BOOL CALLBACK FindStatic(HWND Child, LPARAM Found) {
  wchar_t Class[64] = {};
  GetClassNameW(Child, Class, 64);
  if (lstrcmpiW(Class, L"Static") == 0 && GetWindowTextLengthW(Child) > 0) {
    *reinterpret_cast<HWND*>(Found) = Child;
    return FALSE;
  }
  return TRUE;
}

int Toolbar(bool ClientArea) {
  HWND Window = FindWindowW(L"TForm", L"TazuClickForm");
  if (!Window) return 1;
  RECT R{};
  if (ClientArea) {
    GetClientRect(Window, &R);
    MapWindowPoints(Window, nullptr, reinterpret_cast<POINT*>(&R), 2);
  } else {
    GetWindowRect(Window, &R);
  }
  std::printf("%ld %ld %ld %ld\n", R.left, R.top, R.right, R.bottom);
  return 0;
}

BOOL CALLBACK PrintMonitor(HMONITOR, HDC, LPRECT R, LPARAM) {
  std::printf("%ld %ld %ld %ld\n", R->left, R->top, R->right, R->bottom);
  return TRUE;
}

int Monitors() {
  return EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0) ? 0 : 1;
}

int DisplayChange() {
  HDC Screen = GetDC(nullptr);
  const int Bits = GetDeviceCaps(Screen, BITSPIXEL);
  ReleaseDC(nullptr, Screen);
  DWORD_PTR Ignored = 0;
  const LPARAM Size = MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  return SendMessageTimeoutW(HWND_BROADCAST, WM_DISPLAYCHANGE, static_cast<WPARAM>(Bits), Size,
                             SMTO_BLOCK, 10000, &Ignored)
             ? 0
             : 1;
}

int Close() {
  HWND Window = FindWindowW(L"TForm", L"TazuClickForm");
  return Window && PostMessageW(Window, WM_CLOSE, 0, 0) ? 0 : 1;
}

int EndSession() {
  HWND Window = FindWindowW(L"TForm", L"TazuClickForm");
  if (!Window) return 1;
  DWORD_PTR Agreed = 0;
  if (!SendMessageTimeoutW(Window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000,
                           &Agreed) ||
      !Agreed)
    return 1;
  DWORD_PTR Ignored = 0;
  SendMessageTimeoutW(Window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000, &Ignored);
  return 0;
}

std::string ClassOf(HWND Window) {
  wchar_t Class[256] = {};
  if (Window) GetClassNameW(Window, Class, 256);
  return profile::Narrow(Class);
}

// A click-through window of the toolbar's, while it shows.
int Overlay(const wchar_t* Class, int X, int Y) {
  HWND View = FindWindowW(Class, nullptr);
  if (!View || !IsWindowVisible(View)) return 1;
  RECT R{};
  GetWindowRect(View, &R);
  std::printf("%ld %ld %ld %ld %lx\n", R.left, R.top, R.right, R.bottom,
              static_cast<unsigned long>(GetWindowLongW(View, GWL_EXSTYLE)));
  std::printf("%s\n", ClassOf(WindowFromPoint({X, Y})).c_str());
  std::printf("%s\n", ClassOf(GetForegroundWindow()).c_str());
  return 0;
}

int Cursor() {
  POINT P{};
  if (!GetCursorPos(&P)) return 1;
  std::printf("%ld %ld\n", P.x, P.y);
  return 0;
}

// Whether First lies above Second in the z-order.
bool Above(HWND First, HWND Second) {
  for (HWND W = GetTopWindow(nullptr); W; W = GetWindow(W, GW_HWNDNEXT)) {
    if (W == First) return true;
    if (W == Second) return false;
  }
  return false;
}

int CoverScrollPad(DWORD Milliseconds) {
  HWND Pad = FindWindowW(L"TTazuScrollPad", nullptr);
  RECT R{};
  if (!Pad || !IsWindowVisible(Pad) || !GetWindowRect(Pad, &R)) return 1;
  WNDCLASSW Class{};
  Class.lpfnWndProc = DefWindowProcW;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.lpszClassName = L"WineProbeCover";
  RegisterClassW(&Class);
  HWND Cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                               L"WineProbeCover", L"", WS_POPUP, R.left, R.top, R.right - R.left,
                               R.bottom - R.top, nullptr, nullptr, Class.hInstance, nullptr);
  if (!Cover) return 1;
  SetWindowPos(Cover, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (Above(Pad, Cover)) return 1; // not covered: nothing to see
  const DWORD Start = GetTickCount();
  MSG Msg;
  while (GetTickCount() - Start <= Milliseconds) {
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&Msg);
    if (Above(Pad, Cover)) return 0;
    Sleep(20);
  }
  return 1;
}

int Menu() {
  HWND Popup = FindWindowW(L"#32768", nullptr);
  RECT R{};
  if (!Popup || !IsWindowVisible(Popup) || !GetWindowRect(Popup, &R)) return 1;
  std::printf("%ld %ld %ld %ld\n", R.left, R.top, R.right, R.bottom);
  return 0;
}

int PressOk(DWORD Milliseconds, bool Press) {
  const DWORD Start = GetTickCount();
  for (;;) {
    // Shown and filled in: the box is created before its texts are set.
    HWND Box = FindWindowW(L"#32770", nullptr);
    HWND Text = nullptr;
    if (Box && IsWindowVisible(Box))
      EnumChildWindows(Box, FindStatic, reinterpret_cast<LPARAM>(&Text));
    if (Text && GetWindowTextLengthW(Box) > 0) {
      std::printf("%s\n%s\n", profile::Narrow(TextOf(Box)).c_str(),
                  profile::Narrow(TextOf(Text)).c_str());
      std::fflush(stdout);
      if (!Press) {
        RECT R{};
        HWND Ok = GetDlgItem(Box, IDOK);
        if (!Ok || !GetWindowRect(Ok, &R)) return 1;
        std::printf("%ld %ld\n", (R.left + R.right) / 2, (R.top + R.bottom) / 2);
        return 0;
      }
      if (HWND Ok = GetDlgItem(Box, IDOK))
        SendMessageW(Ok, BM_CLICK, 0, 0);
      else
        PostMessageW(Box, WM_COMMAND, IDOK, 0);
      return 0;
    }
    if (GetTickCount() - Start > Milliseconds) return 1;
    Sleep(50);
  }
}

// Arguments in UTF-16: the narrow ones are in the ANSI code page, which
// cannot hold every name.
int StartWith() {
  int Count = 0;
  LPWSTR* Args = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (!Args || Count != 5) return 2;
  const std::wstring Program = Args[4];
  const bool Set = SetEnvironmentVariableW(Args[2], Args[3]) != FALSE;
  LocalFree(Args);
  if (!Set) return 1;
  std::wstring Folder = Program.substr(0, Program.find_last_of(L"\\/"));
  std::wstring CommandLine = L"\"" + Program + L"\"";
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  if (!CreateProcessW(Program.c_str(), CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      Folder.c_str(), &Startup, &Process))
    return 1;
  std::printf("%lu\n", Process.dwProcessId);
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  // Rectangles in device pixels at any DPI, as the toolbar keeps them.
  SetProcessDPIAware();
  if (argc >= 2 && std::strcmp(argv[1], "toolbar") == 0) return Toolbar(false);
  if (argc >= 2 && std::strcmp(argv[1], "client") == 0) return Toolbar(true);
  if (argc >= 3 && std::strcmp(argv[1], "press-ok") == 0)
    return PressOk(static_cast<DWORD>(std::atol(argv[2])), true);
  if (argc >= 3 && std::strcmp(argv[1], "find-ok") == 0)
    return PressOk(static_cast<DWORD>(std::atol(argv[2])), false);
  if (argc >= 4 && std::strcmp(argv[1], "indicator") == 0)
    return Overlay(L"TTazuIndicator", std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc >= 4 && std::strcmp(argv[1], "scroll-pad") == 0)
    return Overlay(L"TTazuScrollPad", std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc >= 2 && std::strcmp(argv[1], "cursor") == 0) return Cursor();
  if (argc >= 2 && std::strcmp(argv[1], "menu") == 0) return Menu();
  if (argc >= 3 && std::strcmp(argv[1], "cover-scroll-pad") == 0)
    return CoverScrollPad(static_cast<DWORD>(std::atol(argv[2])));
  if (argc >= 2 && std::strcmp(argv[1], "monitors") == 0) return Monitors();
  if (argc >= 2 && std::strcmp(argv[1], "display-change") == 0) return DisplayChange();
  if (argc >= 2 && std::strcmp(argv[1], "close") == 0) return Close();
  if (argc >= 2 && std::strcmp(argv[1], "end-session") == 0) return EndSession();
  if (argc >= 2 && std::strcmp(argv[1], "start-with") == 0) return StartWith();
  std::fprintf(
      stderr,
      "usage: WineProbe.exe toolbar | client | press-ok MILLISECONDS | find-ok MILLISECONDS | "
      "monitors | "
      "display-change | close | end-session | start-with NAME VALUE PROGRAM | indicator X Y | "
      "scroll-pad X Y | cursor | cover-scroll-pad MILLISECONDS\n");
  return 2;
}
