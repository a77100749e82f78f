// Shift-JIS, the ANSI code page of the settings file (Windows' code page 932):
// its byte classes, and conversions to and from UTF-8 for backends without
// the system's own.
#pragma once

#include <string>

namespace profile {

// Shift-JIS (code page 932): a lead byte and the trail byte after it form one
// character, and the trail byte may look like an ASCII letter, '\\' or ']'.
inline bool IsLeadByte(unsigned char C) {
  return (C >= 0x81 && C <= 0x9F) || (C >= 0xE0 && C <= 0xFC);
}
inline bool IsTrailByte(unsigned char C) {
  return C >= 0x40 && C <= 0xFC;
}

// Characters without a mapping become "?".
std::string Utf8ToAnsi(const std::string& Utf8);
// Bytes that do not decode become U+FFFD.
std::string AnsiToUtf8(const std::string& Ansi);

// UTF-8 to and from the ANSI code page as this system converts it: Windows'
// own converter for code page 932 there, the two functions above elsewhere.
// For the settings file's text and the system's narrow calls.
std::string ToAnsi(const std::string& Utf8);
std::string FromAnsi(const std::string& Ansi);

} // namespace profile
