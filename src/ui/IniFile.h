// TMemIniFile: a settings file in profile-file syntax, held in memory. The file
// is read once, when the object is made (the desktop may answer from what it
// read before, when the file is unchanged); reads and writes work on the
// text in memory; UpdateFile replaces the file once with every change, or
// leaves it alone when nothing changed. Section and key names are given in
// UTF-8 and stored in the ANSI code page; the path is the desktop's own.
#pragma once

#include "profile/ProfileFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace ui {

class EIniFileException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
  // "<path> に書き込めません": the file cannot be written.
  static EIniFileException WriteRefused(const std::string& FileName);
};

// Leading white space, an optional sign, decimal digits up to the first other
// character; no digits gives 0; wraps modulo 2^32.
std::int32_t StrToIntLenient(const std::string& Text);
// The whole text must be one integer after optional leading spaces: [+-]decimal,
// or $, x, X, 0x, 0X and hex digits. Anything else, or a decimal value outside
// 32 bits, gives Default.
std::int32_t StrToIntStrict(const std::string& Text, std::int32_t Default);

class TMemIniFile {
public:
  explicit TMemIniFile(std::string FileName);
  const std::string& FileName() const { return FFileName; }
  // The file is there but could not be read (an error, no memory): every
  // read gives its default and UpdateFile is refused.
  bool ReadFailed() const { return FState == profile::TFileState::Failed; }

  // The stored text whenever the key is present (even empty), else Default.
  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) const;
  std::int32_t ReadInteger(const std::string& Section, const std::string& Ident,
                           std::int32_t Default) const;
  bool ValueExists(const std::string& Section, const std::string& Ident) const;
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  // Throws EIniFileException (WriteRefused) when the file is not written: the
  // write is refused, the file is over the size limit or could not be read.
  void UpdateFile();

private:
  const std::string& Text() const;

  std::string FFileName;
  profile::TFileState FState = profile::TFileState::Missing;
  std::shared_ptr<const std::string> FRead; // as read, shared with the desktop
  std::optional<std::string> FChanged;      // made on the first change
};

} // namespace ui
