#include "profile/ShiftJis.h"
#include "profile/Wide.h"

#include <windows.h>

namespace profile {

std::wstring ToWide(unsigned CodePage, const std::string& Text) {
  if (Text.empty()) return {};
  const int Size =
      MultiByteToWideChar(CodePage, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring Out(static_cast<std::size_t>(Size), L'\0');
  MultiByteToWideChar(CodePage, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), Size);
  return Out;
}

std::string FromWide(unsigned CodePage, const std::wstring& Text) {
  if (Text.empty()) return {};
  const int Size = WideCharToMultiByte(CodePage, 0, Text.data(), static_cast<int>(Text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string Out(static_cast<std::size_t>(Size), '\0');
  WideCharToMultiByte(CodePage, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), Size,
                      nullptr, nullptr);
  return Out;
}

std::wstring Widen(const std::string& Utf8) {
  return ToWide(CP_UTF8, Utf8);
}

std::string Narrow(const std::wstring& Wide) {
  return FromWide(CP_UTF8, Wide);
}

// The settings file is Shift-JIS (code page 932) whatever the system's own
// ANSI code page.
constexpr unsigned ShiftJis = 932;

std::string ToAnsi(const std::string& Utf8) {
  return FromWide(ShiftJis, Widen(Utf8));
}

std::string FromAnsi(const std::string& Ansi) {
  return Narrow(ToWide(ShiftJis, Ansi));
}

} // namespace profile
