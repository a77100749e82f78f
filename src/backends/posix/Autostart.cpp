#include "backends/posix/Autostart.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backends::posix {

namespace {

std::string Join(const std::string& Folder, const std::string& Name) {
  return Folder == "/" ? "/" + Name : Folder + "/" + Name;
}

[[noreturn]] void Fail(const std::string& Path, int Error) {
  throw std::runtime_error(Path + ": " + std::strerror(Error));
}

bool ValidUtf8(const std::string& Text) {
  for (std::size_t I = 0; I < Text.size();) {
    const auto Lead = static_cast<unsigned char>(Text[I]);
    const std::size_t Length = Lead < 0x80             ? 1
                               : (Lead & 0xE0) == 0xC0 ? 2
                               : (Lead & 0xF0) == 0xE0 ? 3
                               : (Lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (Length == 0 || I + Length > Text.size() || (Length == 2 && Lead < 0xC2)) return false;
    std::uint32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
    for (std::size_t K = 1; K < Length; ++K) {
      const auto Next = static_cast<unsigned char>(Text[I + K]);
      if ((Next & 0xC0) != 0x80) return false;
      Code = Code << 6 | (Next & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode.
    if ((Length == 3 && Code < 0x800) || (Length == 4 && (Code < 0x10000 || Code > 0x10FFFF)) ||
        (Code >= 0xD800 && Code <= 0xDFFF))
      return false;
    I += Length;
  }
  return true;
}

// One argument of an Exec line: quoted when it holds a character the line
// reserves, the quotes' own specials escaped; then a value's escapes apply.
std::string ExecArgument(const std::string& Argument) {
  static constexpr std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string Out;
  const bool Quoted = Argument.find_first_of(Reserved) != std::string::npos;
  for (char C : Argument) {
    if (Quoted && (C == '"' || C == '`' || C == '$' || C == '\\')) Out += '\\';
    if (C == '%') Out += '%'; // not a field code
    Out += C;
  }
  if (Quoted) Out = '"' + Out + '"';
  std::string Value;
  for (char C : Out) {
    if (C == '\\') Value += '\\';
    Value += C;
  }
  return Value;
}

// Removes the folders made on the way, the deepest first, when the entry
// could not be put in them.
struct TMadeFolders {
  std::vector<std::string> Paths;
  bool Keep = false;
  ~TMadeFolders() {
    if (Keep) return;
    for (auto It = Paths.rbegin(); It != Paths.rend(); ++It)
      ::rmdir(It->c_str());
  }
};

void MakeFolders(const std::string& Folder, TMadeFolders& Made) {
  struct stat St;
  if (::stat(Folder.c_str(), &St) == 0) {
    if (!S_ISDIR(St.st_mode)) Fail(Folder, ENOTDIR);
    return;
  }
  if (errno != ENOENT) Fail(Folder, errno);
  const std::size_t Slash = Folder.rfind('/');
  if (Slash != std::string::npos && Slash > 0) MakeFolders(Folder.substr(0, Slash), Made);
  // The configuration folder is the user's alone, as the base-directory rules ask.
  if (::mkdir(Folder.c_str(), Made.Paths.empty() ? 0700 : 0755) != 0) Fail(Folder, errno);
  Made.Paths.push_back(Folder);
}

} // namespace

std::string AutostartFolder(const TGetEnv& GetEnv) {
  auto Absolute = [&](const char* Name) -> std::optional<std::string> {
    auto Value = GetEnv(Name);
    if (!Value || Value->empty() || Value->front() != '/') return std::nullopt;
    while (Value->size() > 1 && Value->back() == '/')
      Value->pop_back();
    return Value;
  };
  if (auto Config = Absolute("XDG_CONFIG_HOME")) return Join(*Config, "autostart");
  if (auto Home = Absolute("HOME")) return Join(Join(*Home, ".config"), "autostart");
  return {};
}

std::string AutostartCommand(const std::string& ExecutablePath, const std::string& InstalledPath) {
  if (!InstalledPath.empty() && ExecutablePath == InstalledPath)
    return InstalledPath.substr(InstalledPath.rfind('/') + 1);
  return ExecutablePath;
}

std::optional<std::string> AutostartEntryText(const std::string& Command) {
  if (Command.empty() || !ValidUtf8(Command)) return std::nullopt;
  for (unsigned char C : Command)
    if (C < 0x20 || C == 0x7F) return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=TazuClick\n"
         "Name[ja]=たずクリック。\n"
         "Comment=Clicks where the pointer rests\n"
         "Comment[ja]=マウスポインタを止めるとクリックします\n"
         "Exec=" +
         ExecArgument(Command) +
         "\n"
         "Icon=tazuclick\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntryIn(const std::string& Folder) {
  if (Folder.empty()) return false;
  const std::string Path = Join(Folder, AutostartFileName);
  struct stat St;
  if (::stat(Path.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) return false;
  std::ifstream In(Path, std::ios::binary);
  if (!In) return false;
  bool InEntry = false;
  std::string Line;
  // An entry is a few lines; what lies beyond a generous size is not ours to read.
  for (std::size_t Read = 0; Read < 65536 && std::getline(In, Line); Read += Line.size() + 1) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.starts_with("[")) InEntry = Line == "[Desktop Entry]";
    if (!InEntry) continue;
    const std::size_t Equals = Line.find('=');
    if (Equals == std::string::npos) continue;
    auto Trim = [](std::string S) {
      while (!S.empty() && (S.back() == ' ' || S.back() == '\t'))
        S.pop_back();
      while (!S.empty() && (S.front() == ' ' || S.front() == '\t'))
        S.erase(0, 1);
      return S;
    };
    const std::string Key = Trim(Line.substr(0, Equals)), Value = Trim(Line.substr(Equals + 1));
    if ((Key == "Hidden" && Value == "true") ||
        (Key == "X-GNOME-Autostart-enabled" && Value == "false"))
      return false;
  }
  return true;
}

void WriteAutostartEntry(const std::string& Folder, const std::string& Text) {
  if (Folder.empty() || Folder.front() != '/')
    throw std::runtime_error("HOME and XDG_CONFIG_HOME name no folder");
  TMadeFolders Made;
  MakeFolders(Folder, Made);
  // A whole entry or none: written aside, then renamed over the old one.
  std::string Temporary = Join(Folder, ".tazuclick.desktop.XXXXXX");
  const int Fd = ::mkstemp(Temporary.data());
  if (Fd < 0) Fail(Folder, errno);
  int Error = 0;
  std::size_t Done = 0;
  while (Done < Text.size() && Error == 0) {
    const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
    if (N > 0)
      Done += static_cast<std::size_t>(N);
    else if (N < 0 && errno != EINTR)
      Error = errno;
  }
  if (Error == 0 && ::fchmod(Fd, 0644) != 0) Error = errno;
  if (Error == 0 && ::fsync(Fd) != 0) Error = errno;
  if (::close(Fd) != 0 && Error == 0) Error = errno;
  const std::string Path = Join(Folder, AutostartFileName);
  if (Error == 0 && ::rename(Temporary.c_str(), Path.c_str()) != 0) Error = errno;
  if (Error != 0) {
    ::unlink(Temporary.c_str());
    Fail(Path, Error);
  }
  Made.Keep = true;
}

void RemoveAutostartEntry(const std::string& Folder) {
  if (Folder.empty()) return;
  const std::string Path = Join(Folder, AutostartFileName);
  if (::unlink(Path.c_str()) != 0 && errno != ENOENT) Fail(Path, errno);
}

} // namespace backends::posix
