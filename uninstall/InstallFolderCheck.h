// Whether the install folder the registry names may be emptied: only the
// game's own folder, never a root, a home folder or a system folder. The
// check works on the canonical folder (links and ".." resolved), which the
// deletion then uses.
#pragma once

#include <string>

namespace uninstall {

enum class FolderVerdict {
    Accepted,
    Missing,     // nothing there to delete
    Unreadable,  // it cannot be made canonical
    Root,
    HomeFolder,  // a home folder or a folder above one
    SystemFolder,
    NotTheGame,  // it holds neither the game nor this uninstaller
};

struct FolderCheck {
    FolderVerdict verdict = FolderVerdict::Unreadable;
    std::string canonical;
};

// programFolder: the canonical folder of the running uninstaller, which the
// install step puts beside the game ("" when unknown).
FolderCheck CheckInstallFolder(const std::string& folder, const std::string& programFolder);

// The message that explains a refusal (for every verdict but Accepted and Missing).
std::string RefusalMessage(const std::string& folder, FolderVerdict verdict);

// The canonical folder of the running program, "" when it cannot be read.
std::string RunningProgramFolder();

}  // namespace uninstall
