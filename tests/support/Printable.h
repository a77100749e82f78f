// Test parameters as readable text: settings bytes hold Shift-JIS and control
// characters, which gtest would otherwise print as raw object bytes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace testsupport {

// Quoted, with control bytes and bytes from 0x80 up as \xNN escapes.
inline std::string Printable(std::string_view Bytes) {
  std::string Out = "\"";
  for (const char C : Bytes) {
    const auto U = static_cast<unsigned char>(C);
    if (C == '\r') {
      Out += "\\r";
    } else if (C == '\n') {
      Out += "\\n";
    } else if (C == '"' || C == '\\') {
      Out += '\\';
      Out += C;
    } else if (U < 0x20 || U >= 0x7F) {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", U);
      Out += Hex;
    } else {
      Out += C;
    }
  }
  return Out + "\"";
}

// A test-name suffix spelling out a case's text, since gtest allows only
// letters, digits and '_' there.
inline std::string NameFrom(std::string_view Text) {
  std::string Out;
  for (const char C : Text) {
    const auto U = static_cast<unsigned char>(C);
    if ((U >= '0' && U <= '9') || (U >= 'A' && U <= 'Z') || (U >= 'a' && U <= 'z')) {
      Out += C;
      continue;
    }
    switch (C) {
    case '-':
      Out += "Minus";
      break;
    case '+':
      Out += "Plus";
      break;
    case ' ':
      Out += "Space";
      break;
    case '\t':
      Out += "Tab";
      break;
    case '.':
      Out += "Dot";
      break;
    case '$':
      Out += "Dollar";
      break;
    default: {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "_%02X", U);
      Out += Hex;
    }
    }
  }
  return Out.empty() ? "Empty" : Out;
}

} // namespace testsupport
