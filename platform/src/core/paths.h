// Where the stand-ins keep their state on the host.
#pragma once

#include <string>

namespace platform {

// Per-user folder for live-process entries (windows), TIDEWAKE_RUNTIME_DIR,
// else $XDG_RUNTIME_DIR/tidewake, else /tmp/tidewake-<uid>. It is created
// private (0700) and used only while it is a real folder owned by this user
// and not writable by others; otherwise the result is "" and a message says
// why, once per folder.
std::string RuntimeDir();
// The same check on any folder: "" when it is fit to hold private entries,
// else the reason.
std::string UntrustedFolderReason(const std::string& path);
// Folder of the registry hives, TIDEWAKE_REGISTRY_DIR.
std::string RegistryDir();
// The user's data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string DataHome();
// Creates a folder and its parents with the given mode; true when it exists afterwards.
bool MakeDirs(const std::string& path, unsigned mode);

}  // namespace platform
