#include "backends/win32/Win32Desktop.h"

#include "backends/win32/Win32PointerHook.h"

#include "profile/ProfileFile.h"
#include "profile/ShiftJis.h"

// After our headers: they name constants that <windows.h> defines as macros.
#include "backends/win32/WinApi.h"

#include <algorithm>
#include <vector>

namespace backends::win32 {

using namespace platform;

TPoint TWin32Desktop::GetCursorPos() {
  POINT P{};
  ::GetCursorPos(&P);
  return {P.x, P.y};
}

void TWin32Desktop::MouseEvent(std::uint32_t Flags, std::int32_t X, std::int32_t Y,
                               std::uint32_t Data, std::uintptr_t ExtraInfo) {
  ::mouse_event(Flags, static_cast<DWORD>(X), static_cast<DWORD>(Y), Data, ExtraInfo);
}

void TWin32Desktop::SendKeyInput(std::uint16_t Vk, std::uint16_t Scan, std::uint32_t Flags) {
  INPUT Input{};
  Input.type = INPUT_KEYBOARD;
  Input.ki.wVk = Vk;
  Input.ki.wScan = Scan;
  Input.ki.dwFlags = Flags;
  // The record's own size: 40 bytes on x64 (28 only on 32-bit), or nothing is sent.
  ::SendInput(1, &Input, sizeof(INPUT));
}

void TWin32Desktop::WheelAt(TPoint Spot, std::int32_t Dy, std::int32_t Dx) {
  if (Dy == 0 && Dx == 0) return;
  POINT Back{};
  if (!::GetCursorPos(&Back)) return;
  // Absolute moves are in 65536ths of the virtual desktop. Aimed at a pixel's
  // centre they land on it however the system maps them back (Wine truncates);
  // scaled to 0..65535 and rounded, they fall a pixel short here and there.
  const int VLeft = ::GetSystemMetrics(SM_XVIRTUALSCREEN),
            VTop = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int VWidth = std::max(1, ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
  const int VHeight = std::max(1, ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
  auto Normalized = [](int Offset, int Extent) {
    return static_cast<LONG>((2 * static_cast<long long>(Offset) + 1) * 65536 / (2 * Extent));
  };
  auto Move = [&](int X, int Y) {
    INPUT I{};
    I.type = INPUT_MOUSE;
    I.mi.dx = Normalized(X - VLeft, VWidth);
    I.mi.dy = Normalized(Y - VTop, VHeight);
    I.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    I.mi.dwExtraInfo = OwnInputMark;
    return I;
  };
  INPUT Inputs[3] = {Move(Spot.x, Spot.y), {}, Move(Back.x, Back.y)};
  Inputs[1].type = INPUT_MOUSE;
  Inputs[1].mi.dwFlags = Dy != 0 ? MOUSEEVENTF_WHEEL : MOUSEEVENTF_HWHEEL;
  Inputs[1].mi.mouseData = static_cast<DWORD>(Dy != 0 ? Dy : Dx);
  Inputs[1].mi.dwExtraInfo = OwnInputMark;
  // One batch: nothing else's input comes between, and the pointer ends where it was.
  ::SendInput(3, Inputs, sizeof(INPUT));
}

std::uint32_t TWin32Desktop::MapVirtualKey(std::uint32_t Code, std::uint32_t MapType) {
  return ::MapVirtualKeyA(Code, MapType);
}

THandle TWin32Desktop::GetForegroundWindow() {
  return reinterpret_cast<THandle>(::GetForegroundWindow());
}

void TWin32Desktop::SetForegroundWindow(THandle Window) {
  ::SetForegroundWindow(reinterpret_cast<HWND>(Window));
}

std::int16_t TWin32Desktop::GetAsyncKeyState(int Vk) {
  return static_cast<std::int16_t>(::GetAsyncKeyState(Vk));
}

std::int16_t TWin32Desktop::GetKeyState(int Vk) {
  return static_cast<std::int16_t>(::GetKeyState(Vk));
}

void TWin32Desktop::Sleep(std::uint32_t Milliseconds) {
  ::Sleep(Milliseconds);
}

void TWin32Desktop::PlaySound(const std::string& FileName) {
  ::PlaySoundA(profile::ToAnsi(FileName).c_str(), nullptr, 0);
}

bool TWin32Desktop::ShellOpen(THandle Owner, const std::string& Verb, const std::string& Target,
                              int ShowCommand) {
  // Wide, as every path: the help beside the exe may lie in any folder.
  const HINSTANCE Result = ::ShellExecuteW(reinterpret_cast<HWND>(Owner), Widen(Verb).c_str(),
                                           Widen(Target).c_str(), nullptr, nullptr, ShowCommand);
  // Above 32 is success; the rest are error codes.
  return reinterpret_cast<INT_PTR>(Result) > 32;
}

bool TWin32Desktop::CreateMutexAlreadyExists(const std::string& Name) {
  // The handle stays open for the life of the process: it is the guard.
  ::CreateMutexA(nullptr, FALSE, profile::ToAnsi(Name).c_str());
  return ::GetLastError() == ERROR_ALREADY_EXISTS;
}

std::wstring ModuleFileName() {
  std::vector<wchar_t> Path(MAX_PATH);
  for (;;) {
    const DWORD Length =
        ::GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length == 0) return {};
    if (Length < Path.size()) return std::wstring(Path.data(), Length);
    Path.resize(Path.size() * 2);
  }
}

std::string TWin32Desktop::ExecutableName() {
  const std::wstring Full = ModuleFileName();
  const auto Slash = Full.find_last_of(L"\\/:");
  return Narrow(Slash == std::wstring::npos ? Full : Full.substr(Slash + 1));
}

int TWin32Desktop::ScreenWidth() {
  return ::GetSystemMetrics(SM_CXSCREEN);
}

int TWin32Desktop::ScreenHeight() {
  return ::GetSystemMetrics(SM_CYSCREEN);
}

TRect TWin32Desktop::DesktopRect() {
  RECT R{};
  ::GetWindowRect(::GetDesktopWindow(), &R);
  return {R.left, R.top, R.right, R.bottom};
}

std::vector<TRect> TWin32Desktop::Monitors() {
  std::vector<TRect> Out;
  auto Add = [](HMONITOR Monitor, HDC, LPRECT, LPARAM Data) -> BOOL {
    MONITORINFO Info{};
    Info.cbSize = sizeof Info;
    if (!GetMonitorInfoW(Monitor, &Info)) return TRUE;
    auto& List = *reinterpret_cast<std::vector<TRect>*>(Data);
    const RECT& R = Info.rcMonitor;
    // The system's order, but the primary first.
    if (Info.dwFlags & MONITORINFOF_PRIMARY)
      List.insert(List.begin(), {R.left, R.top, R.right, R.bottom});
    else
      List.push_back({R.left, R.top, R.right, R.bottom});
    return TRUE;
  };
  ::EnumDisplayMonitors(nullptr, nullptr, Add, reinterpret_cast<LPARAM>(&Out));
  if (Out.empty()) Out.push_back({0, 0, ScreenWidth(), ScreenHeight()});
  return Out;
}

std::string TWin32Desktop::ExpandEnvironmentStrings(const std::string& Source,
                                                    std::size_t BufferSize) {
  // Wide, so that a user name outside the ANSI code page survives: the A
  // function would turn "José" into "Jose" under code page 932.
  std::vector<wchar_t> Buffer(BufferSize + 1, L'\0');
  const DWORD Needed = ::ExpandEnvironmentStringsW(Widen(Source).c_str(), Buffer.data(),
                                                   static_cast<DWORD>(BufferSize));
  // A result that does not fit leaves the buffer undefined: keep the path unexpanded.
  if (Needed == 0 || Needed > BufferSize) return Source;
  return Narrow(Buffer.data());
}

bool TWin32Desktop::IsDirectory(const std::string& Path) {
  WIN32_FIND_DATAW Data{};
  const HANDLE Find = ::FindFirstFileW(Widen(Path).c_str(), &Data);
  if (Find == INVALID_HANDLE_VALUE) return false;
  ::FindClose(Find);
  return (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool TWin32Desktop::CreateDir(const std::string& Path) {
  // An unexpanded "%appdata%\Tazu" would be made in the current folder.
  if (!profile::IsAbsolutePath(Path)) return false;
  return ::CreateDirectoryW(Widen(Path).c_str(), nullptr) != FALSE;
}

} // namespace backends::win32
