#include "profile/ShiftJis.h"

namespace profile {

// No system converter here: the settings file is always Shift-JIS.
std::string ToAnsi(const std::string& Utf8) {
  return Utf8ToAnsi(Utf8);
}

std::string FromAnsi(const std::string& Ansi) {
  return AnsiToUtf8(Ansi);
}

} // namespace profile
