// The uninstall sequence: find the game, read its folder from the registry,
// delete the installed files and folders with a progress dialog, then the
// Start-menu shortcuts and their folders and the uninstall entry.
#pragma once

#include <string>
#include <vector>

#include "platform/afxwin.h"

// The texts the uninstaller shows.
inline constexpr const char* kUninstallTitle = "Uninstallation of Tidewake Demo";

// 1 when the sequence ran to its end with everything it names removed, 0 on
// refusal or when something could not be deleted.
int RunUninstall(CWnd* window);

// The game program's path in the install folder; 0 when the folder cannot be read.
int GetGameProgramPath(std::string& path);
int GameProgramExists();

// The install folder from the registry; 1 when read.
int ReadInstallPath(std::string& folder);
// The Programs shell folder from the registry; 1 when read.
int ReadProgramsFolder(std::string& folder);

// A file or folder that could not be deleted, and why (a Win32 error).
struct DeleteFailure {
    std::string path;
    unsigned long error;
};

// Deletes the file table, the screensaver file, the folder table and the
// install folder itself, a progress step each. A missing file and a folder
// that is not empty are skipped; what else fails is returned. install must be
// canonical: nothing outside it is touched.
std::vector<DeleteFailure> DeleteInstalledFiles(const std::string& install, CWnd* owner, int show);

// The Start-menu shortcuts and their folders below the Programs folder.
std::vector<DeleteFailure> DeleteShortcuts(const std::string& programs);

// 1 when the uninstall entry is gone (deleted now, or not there).
int DeleteUninstallEntry();

namespace uninstall {

// folder + entry (which starts with "\"); a separator that ends the folder,
// as a root does ("C:\", "/"), is not doubled.
std::string JoinPath(const std::string& folder, const std::string& entry);
// The game program in a folder: JoinPath(folder, "\Marrowbay.exe").
std::string GameProgramPathIn(const std::string& folder);
// The message listing what could not be deleted.
std::string FailureMessage(const std::vector<DeleteFailure>& failures);

}  // namespace uninstall
