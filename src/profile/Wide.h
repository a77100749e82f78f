// UTF-16, as Windows' wide-character functions take it, to and from UTF-8 and
// the narrow code pages: the one conversion of the Windows program, its
// settings code and its test programs. Windows only.
#pragma once

#include <string>

namespace profile {

std::wstring Widen(const std::string& Utf8);
std::string Narrow(const std::wstring& Wide);
std::wstring ToWide(unsigned CodePage, const std::string& Text);
std::string FromWide(unsigned CodePage, const std::wstring& Text);

} // namespace profile
