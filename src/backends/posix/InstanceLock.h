// The single-instance guard on Linux: an flock on a lock file that stays held
// until the process ends (the descriptor is never closed and not inherited by
// programs we start, so the lock goes with this process and only with it).
#pragma once

#include "backends/posix/Locations.h"

#include <string>
#include <vector>

namespace backends::posix {

enum class TLockState {
  Ours,          // held by this process from now on
  HeldElsewhere, // another copy of this user's runs
  Refused,       // no lock could be had: the program must not run unguarded
};

struct TInstanceLock {
  TLockState State = TLockState::Refused;
  std::string Path; // the lock file tried last
  std::string Why;  // when refused, in words for the user
};

// Takes the lock "<name>.lock" in the first of Folders that only this user can
// write: a runtime folder must be a real folder of the user's with mode 0700;
// another must be the user's and writable by nobody else (created 0700 when
// missing). The lock file is accepted only when it is a regular file of the
// user's, opened without following links.
TInstanceLock TakeInstanceLock(const std::vector<TLockFolder>& Folders,
                               const std::string& ExecutableName);

} // namespace backends::posix
