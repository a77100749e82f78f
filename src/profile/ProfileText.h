// Profile-file (INI) text, with the results of the system's profile functions:
// the text is bytes in the ANSI code page (Shift-JIS), lines end with CR LF,
// section and key names match without regard to ASCII case (never folding the
// trail byte of a double-byte character), a new section goes at the end, a new
// key at the end of its section, an existing value is replaced in place, and
// every other byte of the text is kept. Pure functions, on any system.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace profile {

// At most this many bytes of a value are returned.
inline constexpr std::size_t MaxValueBytes = 2047;

// The value of Key in Section of the file's text, or nothing when the key or
// its section is absent. An empty value is a present, empty value.
std::optional<std::string> ReadValue(std::string_view Text, std::string_view Section,
                                     std::string_view Key);

// What GetPrivateProfileString returns for this text: the value, else Default
// without its trailing spaces, both cut to MaxValueBytes.
std::string ProfileString(std::string_view Text, std::string_view Section, std::string_view Key,
                          std::string_view Default);

// One change of a text: Length bytes at Offset become Insert.
struct TEdit {
  std::size_t Offset = 0;
  std::size_t Length = 0;
  std::string Insert;
};

// The change that writing Value to Key in Section makes, or nothing when the
// text would stay byte for byte the same.
std::optional<TEdit> PlanWrite(std::string_view Text, std::string_view Section,
                               std::string_view Key, std::string_view Value);

// Applies an edit made by PlanWrite for this text.
void ApplyEdit(std::string& Text, const TEdit& Edit);

// The file's text after writing Value to Key in Section.
std::string WriteValue(std::string_view Text, std::string_view Section, std::string_view Key,
                       std::string_view Value);

} // namespace profile
