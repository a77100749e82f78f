// Where the Linux program looks for its files: the single-instance lock, the
// sound and the help. Pure functions of their inputs, so the rules can be tested without a
// display or the real environment.
#pragma once

#include "backends/posix/Paths.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backends::posix {

// A folder for the single-instance lock. Never one that other users may write,
// such as /tmp: a link or a locked file planted there would let them skip or
// block the guard. Runtime: the base-directory rules promise it private (0700,
// the user's own), which is checked before use.
struct TLockFolder {
  std::string Path;
  bool Runtime = false;
  friend bool operator==(const TLockFolder&, const TLockFolder&) = default;
};

// Where the lock may be kept, in order: XDG_RUNTIME_DIR when it is absolute,
// then the user's configuration folder (XDG_CONFIG_HOME when absolute, else
// HOME/.config), which holds the settings folder anyway.
std::vector<TLockFolder> LockFolders(const TGetEnv& GetEnv);
// The lock file in a folder: "<name>.lock".
std::string LockFileIn(const std::string& Folder, const std::string& ExecutableName);

// Where a relative sound file name is looked for, in order: the current
// folder, the executable's folder, the installed data folder. An absolute
// name is only itself. Empty folders are skipped.
std::vector<std::string> SoundCandidates(const std::string& FileName,
                                         const std::string& CurrentFolder,
                                         const std::string& ExecutableFolder,
                                         const std::string& DataFolder);

// Where the help that stands for the Windows help file FileName is looked
// for, in order: beside the executable, then in the installed data folder,
// under the same name with ".html" for ".chm" (one page serves both systems).
// An absolute name is only itself. Empty folders are skipped.
std::vector<std::string> HelpCandidates(const std::string& FileName,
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

// The first existing regular file among HelpCandidates for this process, or
// empty for none; Looked gets each candidate tried.
std::string FindHelpFile(const std::string& FileName, const std::string& DataFolder,
                         std::vector<std::string>& Looked);

} // namespace backends::posix
