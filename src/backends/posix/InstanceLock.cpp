#include "backends/posix/InstanceLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backends::posix {

namespace {

// Empty when only this user can write the folder; else why not.
std::string FolderRefusal(const TLockFolder& Folder) {
  struct stat St {};
  // A runtime folder is never a link; another may be (dotfiles), its target
  // checked instead.
  const int Result =
      Folder.Runtime ? ::lstat(Folder.Path.c_str(), &St) : ::stat(Folder.Path.c_str(), &St);
  if (Result != 0 && errno == ENOENT && !Folder.Runtime) {
    ::mkdir(Folder.Path.c_str(), 0700);
    if (::stat(Folder.Path.c_str(), &St) != 0) return std::strerror(errno);
  } else if (Result != 0) {
    return std::strerror(errno);
  }
  if (!S_ISDIR(St.st_mode)) return "not a folder";
  if (St.st_uid != ::geteuid()) return "the folder belongs to another user";
  const mode_t Others = Folder.Runtime ? 077 : 022;
  if ((St.st_mode & Others) != 0) return "other users may write in the folder";
  return {};
}

} // namespace

TInstanceLock TakeInstanceLock(const std::vector<TLockFolder>& Folders,
                               const std::string& ExecutableName) {
  TInstanceLock Lock;
  Lock.Why = "no folder for it (neither XDG_RUNTIME_DIR nor HOME is set)";
  for (const TLockFolder& Folder : Folders) {
    Lock.Path = LockFileIn(Folder.Path, ExecutableName);
    if (std::string Why = FolderRefusal(Folder); !Why.empty()) {
      Lock.Why = Folder.Path + ": " + Why;
      continue;
    }
    const int Fd = ::open(Lock.Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (Fd < 0) {
      Lock.Why = Lock.Path + ": " + (errno == ELOOP ? "a symbolic link" : std::strerror(errno));
      return Lock;
    }
    struct stat St {};
    if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode) || St.st_uid != ::geteuid()) {
      ::close(Fd);
      Lock.Why = Lock.Path + ": not a regular file of this user's";
      return Lock;
    }
    int Result;
    do
      Result = ::flock(Fd, LOCK_EX | LOCK_NB);
    while (Result != 0 && errno == EINTR);
    if (Result == 0) {
      Lock.State = TLockState::Ours; // held until exit: Fd stays open on purpose
      Lock.Why.clear();
      return Lock;
    }
    const int Error = errno;
    ::close(Fd);
    if (Error == EWOULDBLOCK) {
      Lock.State = TLockState::HeldElsewhere;
      Lock.Why.clear();
    } else {
      Lock.Why = Lock.Path + ": " + std::strerror(Error);
    }
    return Lock;
  }
  return Lock;
}

} // namespace backends::posix
