#include "backends/win32/Win32Desktop.h"

#include "profile/ProfileFile.h"
#include "profile/ShiftJis.h"

// After our headers: they name constants that <windows.h> defines as macros.
#include "backends/win32/WinApi.h"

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

void TWin32Desktop::ShellOpen(THandle Owner, const std::string& Verb, const std::string& Target,
                              int ShowCommand) {
  ::ShellExecuteA(reinterpret_cast<HWND>(Owner), profile::ToAnsi(Verb).c_str(),
                  profile::ToAnsi(Target).c_str(), nullptr, nullptr, ShowCommand);
}

bool TWin32Desktop::CreateMutexAlreadyExists(const std::string& Name) {
  // The handle stays open for the life of the process: it is the guard.
  ::CreateMutexA(nullptr, FALSE, profile::ToAnsi(Name).c_str());
  return ::GetLastError() == ERROR_ALREADY_EXISTS;
}

std::string TWin32Desktop::ExecutableName() {
  std::vector<wchar_t> Path(MAX_PATH);
  for (;;) {
    const DWORD Length =
        ::GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length < Path.size()) {
      std::wstring Full(Path.data(), Length);
      const auto Slash = Full.find_last_of(L"\\/:");
      return Narrow(Slash == std::wstring::npos ? Full : Full.substr(Slash + 1));
    }
    Path.resize(Path.size() * 2);
  }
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
