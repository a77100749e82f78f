// Where the Linux program looks for its files: the single-instance lock and the
// sound. Pure functions of their inputs, so the rules can be tested without a
// display or the real environment.
#pragma once

#include "backends/posix/Paths.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backends::posix {

// The lock file of the single-instance guard: "<name>.lock" in XDG_RUNTIME_DIR
// when it is an absolute path; else in TMPDIR (absolute) or /tmp, where other
// users share the folder, so the user id is part of the name there.
std::string LockFilePath(const std::string& ExecutableName, const TGetEnv& GetEnv, unsigned UserId);

// Where a relative sound file name is looked for, in order: the current
// folder, the executable's folder, the installed data folder. An absolute
// name is only itself. Empty folders are skipped.
std::vector<std::string> SoundCandidates(const std::string& FileName,
                                         const std::string& CurrentFolder,
                                         const std::string& ExecutableFolder,
                                         const std::string& DataFolder);

// The process's environment, as a TGetEnv.
std::optional<std::string> ProcessEnv(const std::string& Name);

// The running executable's path and folder; empty when they cannot be read.
std::string ExecutablePath();
std::string ExecutableFolder();

// The first existing regular file among SoundCandidates for this process
// (DataFolder being the installed one), or empty for none.
std::string FindSoundFile(const std::string& FileName, const std::string& DataFolder);

} // namespace backends::posix
