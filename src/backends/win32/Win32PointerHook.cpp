#include "backends/win32/Win32PointerHook.h"

#include "platform/Desktop.h"
#include "profile/Wide.h"
#include "ui/Application.h"

// After our headers: they name constants that <windows.h> defines as macros.
#include "backends/win32/WinApi.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

namespace backends::win32 {

namespace {

constexpr UINT MotionMessage = WM_APP + 1;
constexpr UINT PressMessage = WM_APP + 2;
constexpr const wchar_t* ReceiverClass = L"TTazuPointerMotion";

enum class THookState { NotAsked, Running, Refused, Stopped };

THookState State = THookState::NotAsked;
HANDLE Thread = nullptr;
DWORD ThreadId = 0;
// The UI thread's message-only window that the motions are posted to.
HWND Receiver = nullptr;
// The last point, x in the high half; shared by the hook's thread and the UI thread.
std::atomic<std::uint64_t> Latest{0};
// A motion message is on its way and will read Latest.
std::atomic<bool> Pending{false};
// Presses and wheel turns of the user's are to be told.
std::atomic<bool> PressesWanted{false};
// Motion is to be told: unwanted, it wakes nobody.
std::atomic<bool> MotionWanted{false};

struct THookStart {
  HANDLE Ready = nullptr;
  bool Hooked = false;
  DWORD Error = 0;
};

std::uint64_t Pack(POINT P) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(P.x)) << 32 |
         static_cast<std::uint32_t>(P.y);
}

platform::TPoint Unpack(std::uint64_t Value) {
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(Value >> 32)),
          static_cast<std::int32_t>(static_cast<std::uint32_t>(Value))};
}

bool IsPress(WPARAM Message) {
  switch (Message) {
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
  case WM_XBUTTONDOWN:
  case WM_MOUSEWHEEL:
  case WM_MOUSEHWHEEL:
    return true;
  default:
    return false;
  }
}

LRESULT CALLBACK HookProc(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* Info = reinterpret_cast<const MSLLHOOKSTRUCT*>(LParam);
  // Our own wheel steps, with their moves there and back, are not the user's.
  if (Code == HC_ACTION && Info->dwExtraInfo == OwnInputMark)
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  if (Code == HC_ACTION && IsPress(WParam) && !(Info->flags & LLMHF_INJECTED) &&
      PressesWanted.load())
    PostMessageW(Receiver, PressMessage, 0, 0);
  if (Code == HC_ACTION && WParam == WM_MOUSEMOVE && MotionWanted.load()) {
    // Per-monitor aware coordinates: device pixels, as GetCursorPos gives them here.
    Latest.store(Pack(reinterpret_cast<const MSLLHOOKSTRUCT*>(LParam)->pt));
    // A full queue would leave Pending set for good: the next motion tries again.
    if (!Pending.exchange(true) && !PostMessageW(Receiver, MotionMessage, 0, 0))
      Pending.store(false);
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

DWORD WINAPI HookThread(LPVOID Parameter) {
  auto& Start = *static_cast<THookStart*>(Parameter);
  MSG Msg;
  // The queue exists before anyone can post the WM_QUIT that ends the thread.
  PeekMessageW(&Msg, nullptr, 0, 0, PM_NOREMOVE);
  HHOOK Hook = SetWindowsHookExW(WH_MOUSE_LL, HookProc, GetModuleHandleW(nullptr), 0);
  Start.Hooked = Hook != nullptr;
  Start.Error = Hook ? 0 : GetLastError();
  SetEvent(Start.Ready); // Start is the caller's, gone from here on
  if (!Hook) return 0;
  // The hook is called from inside this thread's message retrieval.
  while (GetMessageW(&Msg, nullptr, 0, 0) > 0)
    DispatchMessageW(&Msg);
  UnhookWindowsHookEx(Hook);
  return 0;
}

LRESULT CALLBACK ReceiverProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == PressMessage) {
    if (ui::Application && PressesWanted.load()) ui::Application->PointerPressed();
    return 0;
  }
  if (Msg != MotionMessage) return DefWindowProcW(Window, Msg, WParam, LParam);
  // Cleared before the read: a motion after it posts again.
  Pending.store(false);
  if (ui::Application) ui::Application->PointerMoved(Unpack(Latest.load()));
  return 0;
}

void SayRefused(DWORD Error) {
  const std::string Text = "TazuClick: no low-level mouse hook (error " + std::to_string(Error) +
                           "); steady rest samples the pointer instead\n";
  OutputDebugStringW(profile::Widen(Text).c_str());
  std::fputs(Text.c_str(), stderr);
}

void EndThread() {
  if (!Thread) return;
  PostThreadMessageW(ThreadId, WM_QUIT, 0, 0);
  // Bounded: an exit that hangs is worse than a thread the process ends anyway.
  WaitForSingleObject(Thread, 5000);
  CloseHandle(Thread);
  Thread = nullptr;
}

THookState Install() {
  HINSTANCE Instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof Class;
  Class.hInstance = Instance;
  Class.lpfnWndProc = ReceiverProc;
  Class.lpszClassName = ReceiverClass;
  RegisterClassExW(&Class);
  Receiver = CreateWindowExW(0, ReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance,
                             nullptr);
  THookStart Start;
  if (!Receiver || !(Start.Ready = CreateEventW(nullptr, TRUE, FALSE, nullptr))) {
    Start.Error = GetLastError();
  } else {
    Thread = CreateThread(nullptr, 0, HookThread, &Start, 0, &ThreadId);
    if (Thread)
      WaitForSingleObject(Start.Ready, INFINITE);
    else
      Start.Error = GetLastError();
    CloseHandle(Start.Ready);
  }
  if (Start.Hooked) return THookState::Running;
  EndThread();
  if (Receiver) DestroyWindow(Receiver);
  Receiver = nullptr;
  SayRefused(Start.Error);
  return THookState::Refused;
}

} // namespace

bool StartPointerHook() {
  if (State == THookState::NotAsked) State = Install();
  return State == THookState::Running;
}

void WantPointerMotion(bool Wanted) {
  MotionWanted.store(Wanted);
}

void WantPointerPresses(bool Wanted) {
  PressesWanted.store(Wanted);
}

void StopPointerHook() {
  if (State == THookState::Running) {
    EndThread();
    DestroyWindow(Receiver);
    Receiver = nullptr;
  }
  State = THookState::Stopped;
}

} // namespace backends::win32
