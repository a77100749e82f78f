// The settings file on disk, read and replaced whole, with one implementation
// per system chosen by the build (POSIX here, the wide-character Win32 API on
// Windows). Paths are the system's own: file-system bytes on POSIX, UTF-8 on
// Windows.
//
// Rules kept on every system:
// - only an absolute path is read, created or written;
// - what is not a regular file (after following links) reads as missing,
//   without ever waiting on it, and is never written;
// - a file over MaxFileBytes is neither read nor written;
// - a replacement is atomic: a new text goes to one fixed temporary name
//   beside the file (an unnamed file linked there at the end where the system
//   allows) and is renamed over it, so a kill leaves the old file or the new
//   one and at most that one temporary file, which RemoveLeftovers clears;
// - a link stays a link: its target is written, and created when missing if
//   its folder exists.
#pragma once

#include "profile/ProfileText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace profile {

// What a read of the settings file found.
enum class TFileState {
  Read,     // the text is the file's
  Missing,  // nothing to keep: no file, or a name that is no regular file
  TooLarge, // over the size limit: neither read nor ever written
  Failed,   // there, but it could not be read (an error, no memory)
};

struct TFileText {
  TFileState State = TFileState::Missing;
  std::shared_ptr<const std::string> Text; // when Read
};

inline constexpr std::uint64_t MaxFileBytes = 1048576;

// Which version of a file a text was read from: unchanged identity, size and
// modification (and, on POSIX, status-change) times mean unchanged bytes.
struct TFileStamp {
  std::uint64_t Device = 0;
  std::uint64_t Index = 0;
  std::uint64_t Size = 0;
  std::int64_t Modified = 0; // nanoseconds or system ticks
  std::int64_t Changed = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// One settings file with the last text read or written, so that reading an
// unchanged file costs one status query. Not thread-safe: one per desktop.
class TProfileFile {
public:
  TFileText Read(const std::string& FileName);
  // False when refused, with the file left as it was.
  bool Replace(const std::string& FileName, const std::string& Text);
  // Whether Replace would be let through to what the path names now, short
  // of writing (it may still fail writing).
  bool Writable(const std::string& FileName);
  // Removes the temporary files that killed replacements left beside the file.
  void RemoveLeftovers(const std::string& FileName);

  // How many times the file's bytes were read, for tests and benchmarks.
  unsigned ReadCount() const { return FReadCount; }

private:
  void Remember(const std::string& FileName, const TFileStamp& Stamp, std::string Text);

  std::string FName;
  TFileStamp FStamp;
  std::shared_ptr<const std::string> FText;
  unsigned FReadCount = 0;
};

// The settings file of this process, one TProfileFile for the widget layer's
// INI files and the toolbar. Read returns the whole text, read at most once
// and not again while the file is unchanged.
TFileText ReadSettingsFile(const std::string& FileName);
bool ReplaceSettingsFile(const std::string& FileName, const std::string& Text);
bool SettingsFileWritable(const std::string& FileName);
void RemoveSettingsLeftovers(const std::string& FileName);

// For tools that test the program (the scenario runner) and nothing else:
// asked before each read of the settings file, it may throw (running out of
// memory) or answer a state in place of the read. Setting it, or clearing it
// with nullptr, also forgets the last text read.
using TReadFault = std::function<std::optional<TFileState>()>;
void SetSettingsReadFault(TReadFault Fault);

// "/..." on POSIX; "C:\..." or "\\server\share\..." on Windows. Only such a
// path is ever created, read or written: a relative one would land in
// whatever folder the program started from.
bool IsAbsolutePath(const std::string& Path);

// The name of the temporary file that replacements of Target write first.
std::string TemporaryName(const std::string& Target);

// The system's per-key profile calls on one file, each a whole read and at
// most one replacement, for tools and tests.
std::string GetPrivateProfileString(std::string_view Section, std::string_view Key,
                                    std::string_view Default, const std::string& FileName);
bool WritePrivateProfileString(std::string_view Section, std::string_view Key,
                               std::string_view Value, const std::string& FileName);

} // namespace profile
