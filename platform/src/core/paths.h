// Where the stand-ins keep their state on the host.
#pragma once

#include <string>

namespace platform {

// Per-user folder for live-process entries (windows), TIDEWAKE_RUNTIME_DIR.
std::string RuntimeDir();
// Folder of the registry hives, TIDEWAKE_REGISTRY_DIR.
std::string RegistryDir();
// The user's data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string DataHome();
// Creates a folder and its parents with the given mode; true when it exists afterwards.
bool MakeDirs(const std::string& path, unsigned mode);

}  // namespace platform
