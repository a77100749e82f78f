// The settings file on POSIX systems.
#include "profile/ProfileFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace profile {

namespace {

// A descriptor closed when it goes out of scope.
class TFd {
public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }
  void Reset(int Fd) {
    if (FFd >= 0) ::close(FFd);
    FFd = Fd;
  }
  // Reports the errors that a delayed write shows only at close.
  bool Close() {
    const int Result = ::close(FFd);
    FFd = -1;
    return Result == 0;
  }

private:
  int FFd;
};

std::int64_t Nanoseconds(const struct timespec& T) {
  return static_cast<std::int64_t>(T.tv_sec) * 1000000000 + T.tv_nsec;
}

// The status-change time moves with every write, even one that puts the
// modification time back.
TFileStamp StampOf(const struct stat& St) {
  return {static_cast<std::uint64_t>(St.st_dev), static_cast<std::uint64_t>(St.st_ino),
          static_cast<std::uint64_t>(St.st_size), Nanoseconds(St.st_mtim), Nanoseconds(St.st_ctim)};
}

bool TooLarge(const struct stat& St) {
  return static_cast<std::uint64_t>(St.st_size) > MaxFileBytes;
}

std::string FolderOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return ".";
  if (Slash == 0) return "/";
  return Path.substr(0, Slash);
}

std::string BaseOf(const std::string& Path) {
  return Path.substr(Path.rfind('/') + 1);
}

// Where a write of Path lands: the end of its chain of symbolic links, which
// need not exist (a link into dotfiles not checked out yet). Nothing for a
// loop or a link that cannot be read.
std::optional<std::string> ResolveLinks(std::string Path) {
  for (int Hops = 0; Hops < 40; ++Hops) {
    struct stat St {};
    if (::lstat(Path.c_str(), &St) != 0) {
      if (errno == ENOENT) return Path;
      return std::nullopt;
    }
    if (!S_ISLNK(St.st_mode)) return Path;
    char Link[PATH_MAX];
    const ssize_t N = ::readlink(Path.c_str(), Link, sizeof Link);
    if (N <= 0 || static_cast<std::size_t>(N) >= sizeof Link) return std::nullopt;
    const std::string Next(Link, static_cast<std::size_t>(N));
    Path = Next.front() == '/' ? Next : FolderOf(Path) + "/" + Next;
  }
  return std::nullopt;
}

// Why the file is not read or written, said once per kind on standard error,
// so that a person helping the user finds it in the session's log; the user
// gets the usual box.
enum class TRefusal { TooLarge, ReadOnly, NotRegular, NotAbsolute, LinkNotTrusted, DiskFull };

void Refuse(TRefusal Kind, const std::string& Path) {
  static std::set<TRefusal> Said;
  if (!Said.insert(Kind).second) return;
  const char* Why = "";
  switch (Kind) {
  case TRefusal::TooLarge:
    Why = "larger than 1 MiB: neither read nor written";
    break;
  case TRefusal::ReadOnly:
    Why = "write-protected";
    break;
  case TRefusal::NotRegular:
    Why = "not a regular file";
    break;
  case TRefusal::NotAbsolute:
    Why = "not an absolute path (no folder variable set, or the path is too long)";
    break;
  case TRefusal::LinkNotTrusted:
    Why = "a symbolic link on the path belongs to another user: not followed";
    break;
  case TRefusal::DiskFull:
    Why = "no space left on the disk";
    break;
  }
  std::fprintf(stderr, "tazuclick: settings file %s: %s\n", Path.c_str(), Why);
  std::fflush(stderr);
}

// Whether every symbolic link met on the way to Path, in any of its folders
// too, belongs to this user or to root: the rule the kernel applies in shared
// folders. Another user's link would let that user choose what our saves
// overwrite.
bool LinksTrusted(const std::string& Path) {
  std::vector<std::string> Rest; // components still to walk, the next last
  auto Push = [&Rest](const std::string& P) {
    std::vector<std::string> Parts;
    std::size_t From = 0;
    while (From <= P.size()) {
      const std::size_t Slash = std::min(P.find('/', From), P.size());
      if (Slash > From) Parts.push_back(P.substr(From, Slash - From));
      From = Slash + 1;
    }
    Rest.insert(Rest.end(), Parts.rbegin(), Parts.rend());
  };
  Push(Path);
  std::string Walked; // resolved, "" for the root
  const uid_t Self = ::geteuid();
  for (int Hops = 0; !Rest.empty();) {
    const std::string Part = Rest.back();
    Rest.pop_back();
    if (Part == ".") continue;
    if (Part == "..") {
      Walked = Walked.empty() ? "" : FolderOf(Walked);
      if (Walked == "/") Walked.clear();
      continue;
    }
    const std::string Next = Walked + "/" + Part;
    struct stat St {};
    if (::lstat(Next.c_str(), &St) != 0) return true; // nothing further to follow
    if (!S_ISLNK(St.st_mode)) {
      Walked = Next;
      continue;
    }
    if (St.st_uid != Self && St.st_uid != 0) return false;
    if (++Hops > 40) return true; // a loop: the open fails on its own
    char Link[PATH_MAX];
    const ssize_t N = ::readlink(Next.c_str(), Link, sizeof Link);
    if (N <= 0 || static_cast<std::size_t>(N) >= sizeof Link) return true;
    const std::string Target(Link, static_cast<std::size_t>(N));
    if (Target.front() == '/') Walked.clear();
    Push(Target);
  }
  return true;
}

bool WriteAll(int Fd, std::string_view Data) {
  while (!Data.empty()) {
    const ssize_t N = ::write(Fd, Data.data(), Data.size());
    if (N < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Data.remove_prefix(static_cast<std::size_t>(N));
  }
  return true;
}

void RemoveIfRegular(const std::string& Path) {
  struct stat St {};
  if (::lstat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode)) ::unlink(Path.c_str());
}

// A name that a killed replacement left: the fixed one, or the
// "<name>.tmp<pid>.<counter>" of earlier versions.
bool IsLeftoverName(const std::string& Name, const std::string& Base) {
  const std::string Prefix = Base + ".tmp";
  if (Name.compare(0, Prefix.size(), Prefix) != 0) return false;
  const std::string Rest = Name.substr(Prefix.size());
  if (Rest.empty()) return true;
  const std::size_t Dot = Rest.find('.');
  auto Digits = [](const std::string& S) {
    return !S.empty() && S.find_first_not_of("0123456789") == std::string::npos;
  };
  return Dot != std::string::npos && Digits(Rest.substr(0, Dot)) && Digits(Rest.substr(Dot + 1));
}

// O_EXCL, so that the name is never shared with a file already open elsewhere.
int CreateNamed(const std::string& Temp, mode_t Mode) {
  for (int Try = 0; Try < 2; ++Try) {
    const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
    if (Fd >= 0 || errno != EEXIST) return Fd;
    ::unlink(Temp.c_str()); // left by a killed replacement
  }
  return -1;
}

// Gives the unnamed file its temporary name once its bytes are complete, so
// that the name never holds a partial file.
bool LinkAs(int Fd, const std::string& Temp) {
  for (int Try = 0; Try < 2; ++Try) {
    if (::linkat(Fd, "", AT_FDCWD, Temp.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != EEXIST) {
      // Without the privilege that AT_EMPTY_PATH asks for, /proc names the file.
      const std::string Proc = "/proc/self/fd/" + std::to_string(Fd);
      if (::linkat(AT_FDCWD, Proc.c_str(), AT_FDCWD, Temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
      if (errno != EEXIST) return false;
    }
    ::unlink(Temp.c_str()); // left by a killed replacement
  }
  return false;
}

// Where a replacement of FileName goes, and what is there now; nothing when
// a replacement is refused.
struct TWriteTarget {
  std::string Path;
  bool Exists = false;
  struct stat Status {};
};

std::optional<TWriteTarget> WriteTarget(const std::string& FileName) {
  if (!IsAbsolutePath(FileName)) {
    Refuse(TRefusal::NotAbsolute, FileName);
    return std::nullopt;
  }
  if (!LinksTrusted(FileName)) {
    Refuse(TRefusal::LinkNotTrusted, FileName);
    return std::nullopt;
  }
  auto Path = ResolveLinks(FileName);
  if (!Path) return std::nullopt;
  TWriteTarget T{std::move(*Path)};
  T.Exists = ::stat(T.Path.c_str(), &T.Status) == 0;
  if (!T.Exists) {
    if (errno == ENOENT) return T;
    return std::nullopt;
  }
  // Root may write anywhere, so the owner-write bit stands for the
  // read-only attribute a user can set on the file.
  const mode_t Mode = T.Status.st_mode;
  if (!S_ISREG(Mode)) {
    Refuse(TRefusal::NotRegular, FileName);
    return std::nullopt;
  }
  if (TooLarge(T.Status)) {
    Refuse(TRefusal::TooLarge, FileName);
    return std::nullopt;
  }
  if ((Mode & S_IWUSR) == 0 || ::access(T.Path.c_str(), W_OK) != 0) {
    Refuse(TRefusal::ReadOnly, FileName);
    return std::nullopt;
  }
  return T;
}

} // namespace

bool IsAbsolutePath(const std::string& Path) {
  return !Path.empty() && Path.front() == '/';
}

TFileText TProfileFile::Read(const std::string& FileName) {
  if (!IsAbsolutePath(FileName)) return {TFileState::Missing, nullptr};
  struct stat St {};
  if (::stat(FileName.c_str(), &St) != 0) {
    const bool Absent = errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
    return {Absent ? TFileState::Missing : TFileState::Failed, nullptr};
  }
  // A pipe, device, socket or folder holds no settings, and opening a pipe
  // would wait for a writer.
  if (!S_ISREG(St.st_mode)) return {TFileState::Missing, nullptr};
  if (TooLarge(St)) {
    Refuse(TRefusal::TooLarge, FileName);
    return {TFileState::TooLarge, nullptr};
  }
  if (FText && FName == FileName && StampOf(St) == FStamp) return {TFileState::Read, FText};
  // Read nothing through another user's link either: its text would be saved
  // over whatever it names now. The file stays unread, so no save replaces
  // it. (The text already held is the same file's, whatever link leads there.)
  if (!LinksTrusted(FileName)) {
    Refuse(TRefusal::LinkNotTrusted, FileName);
    return {TFileState::Failed, nullptr};
  }

  // Not blocking either: the name may have become a pipe since.
  TFd Fd(::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!Fd.Valid()) return {errno == ENOENT ? TFileState::Missing : TFileState::Failed, nullptr};
  if (::fstat(Fd.Get(), &St) != 0) return {TFileState::Failed, nullptr};
  if (!S_ISREG(St.st_mode)) return {TFileState::Missing, nullptr};
  if (TooLarge(St)) return {TFileState::TooLarge, nullptr};
  try {
    std::string Text;
    Text.reserve(static_cast<std::size_t>(St.st_size));
    char Buffer[65536];
    for (;;) {
      const ssize_t N = ::read(Fd.Get(), Buffer, sizeof Buffer);
      if (N == 0) break;
      if (N < 0) {
        if (errno == EINTR) continue;
        return {TFileState::Failed, nullptr};
      }
      Text.append(Buffer, static_cast<std::size_t>(N));
      // Grown while being read.
      if (Text.size() > MaxFileBytes) return {TFileState::TooLarge, nullptr};
    }
    ++FReadCount;
    Remember(FileName, StampOf(St), std::move(Text));
  } catch (const std::bad_alloc&) {
    return {TFileState::Failed, nullptr};
  }
  return {TFileState::Read, FText};
}

bool TProfileFile::Writable(const std::string& FileName) {
  return WriteTarget(FileName).has_value();
}

bool TProfileFile::Replace(const std::string& FileName, const std::string& Text) {
  // A text the next start could not read would lose every setting in it.
  if (Text.size() > MaxFileBytes) return false;
  auto Found = WriteTarget(FileName);
  if (!Found) return false;
  const std::string& Target = Found->Path;
  const bool Exists = Found->Exists;
  struct stat St = Found->Status;
  const TFd Folder(::open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!Folder.Valid()) return false;

  const mode_t Mode = Exists ? (St.st_mode & 07777) : 0666;
  const std::string Temp = TemporaryName(Target);
  TFd Fd(::open(FolderOf(Target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode));
  bool Named = false; // Temp names our file, to be removed on failure
  if (!Fd.Valid()) {
    // File systems without unnamed files.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    Fd.Reset(CreateNamed(Temp, Mode));
    if (!Fd.Valid()) return false;
    Named = true;
  }

  bool Ok = WriteAll(Fd.Get(), Text);
  if (!Ok && (errno == ENOSPC || errno == EDQUOT)) Refuse(TRefusal::DiskFull, FileName);
  if (Ok && Exists) {
    if (St.st_uid != ::geteuid() || St.st_gid != ::getegid()) {
      // Only a privileged process may keep the owner; anyone else ends up
      // owning the file, as with any file it creates.
      [[maybe_unused]] const int Chown = ::fchown(Fd.Get(), St.st_uid, St.st_gid);
    }
    // After the owner, which may clear set-id bits; the umask must not narrow
    // the permissions either.
    Ok = ::fchmod(Fd.Get(), Mode) == 0;
  }
  Ok = Ok && ::fsync(Fd.Get()) == 0;
  if (!Ok && (errno == ENOSPC || errno == EDQUOT)) Refuse(TRefusal::DiskFull, FileName);
  if (Ok && !Named) Named = Ok = LinkAs(Fd.Get(), Temp);
  Ok = Fd.Close() && Ok;
  Ok = Ok && ::rename(Temp.c_str(), Target.c_str()) == 0;
  if (!Ok) {
    if (Named) ::unlink(Temp.c_str());
    return false;
  }
  // Makes the rename itself durable; not every file system allows it.
  ::fsync(Folder.Get());

  if (::stat(Target.c_str(), &St) == 0) Remember(FileName, StampOf(St), Text);
  return true;
}

void TProfileFile::RemoveLeftovers(const std::string& FileName) {
  if (!IsAbsolutePath(FileName)) return;
  std::vector<std::string> Names{FileName};
  if (const auto Target = ResolveLinks(FileName); Target && *Target != FileName)
    Names.push_back(*Target);
  for (const std::string& Name : Names) {
    const std::string Folder = FolderOf(Name);
    const std::string Base = BaseOf(Name);
    DIR* Dir = ::opendir(Folder.c_str());
    if (!Dir) continue;
    std::vector<std::string> Found;
    while (const dirent* Entry = ::readdir(Dir))
      if (IsLeftoverName(Entry->d_name, Base)) Found.emplace_back(Entry->d_name);
    ::closedir(Dir);
    for (const std::string& Leftover : Found)
      RemoveIfRegular(Folder + "/" + Leftover);
  }
}

} // namespace profile
