// Start at login on Windows: a value of ours under the user's Run key, which
// the shell runs at each logon. Only that value is ever written or deleted.
#include "backends/win32/Win32Desktop.h"

// After our headers: they name constants that <windows.h> defines as macros.
#include "backends/win32/WinApi.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace backends::win32 {

namespace {

constexpr const wchar_t* RunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* ValueName = L"TazuClick";

[[noreturn]] void Fail(LONG Code) {
  wchar_t* Text = nullptr;
  ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(Code), 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
  std::string Why = Text ? Narrow(Text) : "error " + std::to_string(Code);
  if (Text) ::LocalFree(Text);
  while (!Why.empty() && (Why.back() == '\n' || Why.back() == '\r'))
    Why.pop_back();
  throw std::runtime_error(
      "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run: " + Why);
}

} // namespace

bool TWin32Desktop::AutostartEntryExists() {
  HKEY Key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_QUERY_VALUE, &Key) != ERROR_SUCCESS)
    return false;
  DWORD Type = 0;
  const LONG Result = ::RegQueryValueExW(Key, ValueName, nullptr, &Type, nullptr, nullptr);
  ::RegCloseKey(Key);
  return Result == ERROR_SUCCESS && (Type == REG_SZ || Type == REG_EXPAND_SZ);
}

void TWin32Desktop::SetAutostart(bool On) {
  HKEY Key = nullptr;
  LONG Result = On ? ::RegCreateKeyExW(HKEY_CURRENT_USER, RunKey, 0, nullptr, 0, KEY_SET_VALUE,
                                       nullptr, &Key, nullptr)
                   : ::RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_SET_VALUE, &Key);
  if (!On && Result == ERROR_FILE_NOT_FOUND) return;
  if (Result != ERROR_SUCCESS) Fail(Result);
  if (On) {
    const std::wstring Path = ModuleFileName();
    if (Path.empty()) {
      ::RegCloseKey(Key);
      Fail(static_cast<LONG>(::GetLastError()));
    }
    // Quoted: the shell splits an unquoted path at its first space.
    const std::wstring Data = L"\"" + Path + L"\"";
    Result =
        ::RegSetValueExW(Key, ValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(Data.c_str()),
                         static_cast<DWORD>((Data.size() + 1) * sizeof(wchar_t)));
  } else {
    Result = ::RegDeleteValueW(Key, ValueName);
    if (Result == ERROR_FILE_NOT_FOUND) Result = ERROR_SUCCESS;
  }
  ::RegCloseKey(Key);
  if (Result != ERROR_SUCCESS) Fail(Result);
}

} // namespace backends::win32
