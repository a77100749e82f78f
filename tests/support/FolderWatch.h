// Counts what happens to the files of one folder (inotify), to see from
// outside how often a file is opened, created or renamed into place.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace testsupport {

class TFolderWatch {
public:
  explicit TFolderWatch(const std::string& Folder)
      : FFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (FFd < 0 ||
        ::inotify_add_watch(FFd, Folder.c_str(),
                            IN_OPEN | IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_DELETE) < 0)
      throw std::runtime_error("cannot watch " + Folder);
  }
  ~TFolderWatch() { ::close(FFd); }
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  // Events of one kind (IN_OPEN, IN_MOVED_TO, ...) on Name since the watch began.
  int Count(std::uint32_t Mask, const std::string& Name) {
    Drain();
    return FCounts[{Mask, Name}];
  }
  // Events of one kind on any name.
  int CountAll(std::uint32_t Mask) {
    Drain();
    int Total = 0;
    for (const auto& [Key, N] : FCounts)
      if (Key.first == Mask) Total += N;
    return Total;
  }

private:
  void Drain() {
    alignas(inotify_event) char Buffer[8192];
    for (;;) {
      const ssize_t N = ::read(FFd, Buffer, sizeof Buffer);
      if (N <= 0) return;
      for (ssize_t At = 0; At < N;) {
        const auto* E = reinterpret_cast<const inotify_event*>(Buffer + At);
        const std::string Name = E->len ? std::string(E->name) : std::string();
        for (std::uint32_t Bit : {IN_OPEN, IN_CREATE, IN_MOVED_TO, IN_MODIFY, IN_DELETE})
          if (E->mask & Bit) ++FCounts[{Bit, Name}];
        At += static_cast<ssize_t>(sizeof(inotify_event) + E->len);
      }
    }
  }

  int FFd;
  std::map<std::pair<std::uint32_t, std::string>, int> FCounts;
};

} // namespace testsupport
