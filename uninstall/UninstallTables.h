// The installation as the uninstaller knows it: every file the install step
// and the game put into the install folder, and every folder, deepest first.
// Paths are relative to the install folder and start with "\".
#pragma once

#include <string>
#include <vector>

namespace uninstall {

// A table path fits a slot of this many bytes with its terminator.
inline constexpr size_t kFileSlot = 60;
inline constexpr size_t kFolderSlot = 35;

// The file table in deletion order.
const std::vector<std::string>& InstalledFiles();
// The folder table in removal order (deepest first).
const std::vector<std::string>& InstalledFolders();

}  // namespace uninstall
