// Start at login on a freedesktop session: a desktop entry of ours in the
// user's autostart folder, which the session runs at each login. Only the
// file of our name is ever made or removed; the folder's other entries are
// someone else's.
#pragma once

#include "backends/posix/Paths.h"

#include <optional>
#include <string>

namespace backends::posix {

inline constexpr const char* AutostartFileName = "tazuclick.desktop";

// $XDG_CONFIG_HOME/autostart when that is absolute, else $HOME/.config/autostart;
// empty when neither variable gives an absolute folder.
std::string AutostartFolder(const TGetEnv& GetEnv);

// What the entry starts: the bare command when the running file is the
// installed one (a package may move it between versions, the command stays),
// else the running file's absolute path.
std::string AutostartCommand(const std::string& ExecutablePath, const std::string& InstalledPath);

// The entry's text for a command, its Exec line quoted and escaped as desktop
// entries want; nothing when no entry can name it (not UTF-8, a control
// character), as a session would run something else or nothing.
std::optional<std::string> AutostartEntryText(const std::string& Command);

// Whether the folder holds our entry and the session would run it: a file
// that the user hid (Hidden=true, or a desktop's own switch turned off) does
// not start the toolbar.
bool AutostartEntryIn(const std::string& Folder);

// Makes the entry (and the folder when missing) or removes it. A failure
// throws with its reason, and what was made on the way is removed again.
void WriteAutostartEntry(const std::string& Folder, const std::string& Text);
void RemoveAutostartEntry(const std::string& Folder);

} // namespace backends::posix
