/*
 * Performs the uninstallation from the registry lookup to the final failure report. RunUninstall
 * is the driver: it reads the install folder, has it checked, and passes the canonical form to the
 * deletion, then clears the shortcuts and the uninstall entry. The deleting functions do not stop
 * at a failure but collect it in a list, which is shown once at the end. Files go before folders
 * and inner folders before outer ones, since a folder can be removed only when empty.
 */
#include "uninstall/Uninstall.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/files.h"
#include "platform/winfiles.h"
#include "uninstall/InstallFolderCheck.h"
#include "uninstall/UninstallProgressDlg.h"
#include "uninstall/UninstallTables.h"

namespace uninstall {

// One separator is dropped only when both sides bring one: "C:\" and "\a.bmp" give "C:\a.bmp",
// while "C:\Game" and "\a.bmp" are simply joined.
std::string JoinPath(const std::string& folder, const std::string& entry) {
    bool endsInSeparator = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    bool startsWithSeparator = !entry.empty() && entry.front() == '\\';
    return folder + (endsInSeparator && startsWithSeparator ? entry.substr(1) : entry);
}

std::string GameProgramPathIn(const std::string& folder) {
    return JoinPath(folder, "\\Marrowbay.exe");
}

// The list is cut so the message box stays readable: 13 failures give ten lines and "and 3 more".
std::string FailureMessage(const std::vector<DeleteFailure>& failures) {
    constexpr size_t kShown = 10;
    std::string text = "These could not be removed:\n";
    for (size_t i = 0; i < failures.size() && i < kShown; ++i) {
        const DeleteFailure& failure = failures[i];
        // ERROR_PATH_NOT_FOUND can stand for "outside the install folder" here because a genuine
        // one is dropped by Skippable; DeleteInstalledFiles enters it itself when Inside refuses a
        // path.
        const char* why = failure.error == ERROR_ACCESS_DENIED       ? "permission denied"
                          : failure.error == ERROR_SHARING_VIOLATION ? "in use"
                          : failure.error == ERROR_DIRECTORY         ? "not a folder"
                          : failure.error == ERROR_PATH_NOT_FOUND    ? "outside the install folder"
                                                                     : "cannot be deleted";
        text += platform::ResolvePath(failure.path.c_str()) + ": " + why + "\n";
    }
    if (failures.size() > kShown) text += "and " + std::to_string(failures.size() - kShown) + " more\n";
    return text;
}

}  // namespace uninstall

namespace {

using uninstall::JoinPath;

// What is already missing needs no deletion, so these two errors are not failures. This lets a
// second run pass over what the first one removed.
bool Skippable(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Within the install folder: the file's folder, links resolved, is the
// install folder or below it. A folder that is missing holds nothing.
bool Inside(const std::string& install, const std::string& path) {
    // Only the parent folder is resolved, not the last name. A link as the last name is therefore
    // judged by where the link itself lies, while a linked folder on the way is followed.
    std::string host = platform::ResolvePath(path.c_str());
    std::string folder = host.substr(0, host.rfind('/'));
    char resolved[PATH_MAX];
    if (!::realpath(folder.c_str(), resolved)) return true;
    std::string canonical = resolved;
    // Besides the common beginning a '/' must follow, so "/opt/game2" is not taken to be below
    // "/opt/game".
    return canonical == install ||
           (canonical.size() > install.size() && canonical.compare(0, install.size(), install) == 0 &&
            canonical[install.size()] == '/');
}

void DeleteOne(const std::string& path, std::vector<DeleteFailure>& failures) {
    // Windows refuses to delete a read-only file, so the attributes are reset first. The result is
    // not checked: if the file is missing or locked, the deletion reports it.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileA(path.c_str()) && !Skippable(GetLastError())) failures.push_back({path, GetLastError()});
}

void RemoveOne(const std::string& path, std::vector<DeleteFailure>& failures) {
    if (!RemoveDirectoryA(path.c_str())) {
        // The error is fetched before other calls can replace it. A folder that still holds
        // something, for example files the player added, stays without being reported.
        DWORD error = GetLastError();
        if (!Skippable(error) && error != ERROR_DIR_NOT_EMPTY) failures.push_back({path, error});
    }
}

int Ask(CWnd* owner, const char* text, UINT type) {
    return owner->MessageBox(text, kUninstallTitle, type);
}

// The value is read whole and terminated here, whatever the registry holds.
int ReadString(HKEY root, const char* key, const char* name, std::string& value) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return 0;
    DWORD type = 0, size = 0;
    // With no buffer this call yields only the type and size; the second call then fills a buffer
    // of that size. A value that has grown in between makes the second call fail, and the read
    // reports 0.
    LONG status = RegQueryValueExA(opened, name, nullptr, &type, nullptr, &size);
    std::string text(size, '\0');
    if (status == ERROR_SUCCESS && type == REG_SZ && size > 0)
        status = RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS || type != REG_SZ) return 0;
    // The stored size may or may not include a terminator. "C:\Game" with one arrives as 8
    // characters and is cut to 7; without one, find reports no position and the whole text is
    // kept.
    text.resize(std::min<size_t>(size, text.size()));
    text = text.substr(0, text.find('\0'));
    // An empty value counts as unread. The caller's string is assigned only after this point, so
    // it is unchanged on each failure.
    if (text.empty()) return 0;
    value = text;
    return 1;
}

}  // namespace

int GetGameProgramPath(std::string& path) {
    std::string folder;
    if (!ReadInstallPath(folder)) return 0;
    path = uninstall::GameProgramPathIn(folder);
    return 1;
}

// An unreadable registry value and a missing program both give 0; RunUninstall tells them apart
// later by reading the folder again.
int GameProgramExists() {
    std::string path;
    if (!GetGameProgramPath(path)) return 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    FindClose(search);
    return 1;
}

int ReadInstallPath(std::string& folder) {
    return ReadString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Brindle System\\Tidewake Demo", "InstallPath", folder);
}

int ReadProgramsFolder(std::string& folder) {
    return ReadString(HKEY_CURRENT_USER,
                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Programs",
                      folder);
}

std::vector<DeleteFailure> DeleteInstalledFiles(const std::string& install, CWnd* owner, int show) {
    const std::vector<std::string>& files = uninstall::InstalledFiles();
    const std::vector<std::string>& folders = uninstall::InstalledFolders();
    std::vector<DeleteFailure> failures;
    CUninstallProgressDlg progress;
    if (show && progress.Create(owner)) {
        // The two extra steps are the screensaver file and the install folder. With 3 files and 2
        // folders the range is 0 to 7, and advance runs 3 + 1 + 2 + 1 times, so the bar ends full.
        // A new deletion step needs both its count here and its advance call.
        progress.SetRange(0, static_cast<int>(files.size() + 1 + folders.size() + 1));
        progress.SetStep(1);
    }
    auto advance = [&] {
        // Without a dialog, not wanted or not created, the deletion runs on and the steps do
        // nothing.
        if (progress.m_hWnd) progress.StepIt();
    };
    for (const std::string& entry : files) {
        std::string path = JoinPath(install, entry);
        // The check is made for each entry, since a folder within the installation may be a link
        // that leads elsewhere. Such an entry is reported instead of deleted.
        if (Inside(install, path))
            DeleteOne(path, failures);
        else
            failures.push_back({path, ERROR_PATH_NOT_FOUND});
        advance();
    }
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    // The function returns 0 on failure and the needed size when the buffer is too small, so both
    // are ruled out before the path is used. This file lies in the Windows folder, so Inside does
    // not apply.
    if (length > 0 && length < sizeof windows) DeleteOne(JoinPath(windows, "\\OC.scr"), failures);
    advance();
    for (const std::string& entry : folders) {
        std::string path = JoinPath(install, entry);
        if (Inside(install, path))
            RemoveOne(path, failures);
        else
            failures.push_back({path, ERROR_PATH_NOT_FOUND});
        advance();
    }
    // The install folder can go only after everything in it, and it stays if unlisted files
    // remain.
    RemoveOne(install, failures);
    advance();
    if (progress.m_hWnd) progress.DestroyWindow();
    return failures;
}

std::vector<DeleteFailure> DeleteShortcuts(const std::string& programs) {
    std::vector<DeleteFailure> failures;
    std::string group = JoinPath(programs, "\\Corvane Sports");
    std::string product = group + "\\Tidewake Demo";
    for (const char* shortcut : {"\\Tidewake Demo.lnk", "\\Uninstall Tidewake Demo.lnk",
                                 "\\Tidewake Demo Help.lnk", "\\Select 3D Device.lnk"}) {
        DeleteOne(product + shortcut, failures);
    }
    // The inner folder goes first. The group folder survives when it still holds other entries,
    // because RemoveOne passes over a folder that is not empty.
    RemoveOne(product, failures);
    RemoveOne(group, failures);
    return failures;
}

int DeleteUninstallEntry() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                      KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return 1;  // no uninstall entries at all
    }
    LONG status = RegDeleteKeyA(key, "Tidewake Demo");
    RegCloseKey(key);
    // An entry that is already gone is the wanted result, so a repeated run does not fail here.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? 1 : 0;
}

// Nothing is deleted until the folder has been checked, so each early return leaves the
// installation as it was.
int RunUninstall(CWnd* window) {
    if (!GameProgramExists() &&
        Ask(window, "Can not find execution program.\nDo you want continue uninstallation?",
            MB_YESNO | MB_ICONERROR) == IDNO) {
        return 0;
    }
    std::string install;
    if (!ReadInstallPath(install)) {
        Ask(window, "Can not get Tidewake Demo registry information.", MB_OK | MB_ICONERROR);
        return 0;
    }
    uninstall::FolderCheck check = uninstall::CheckInstallFolder(install, uninstall::RunningProgramFolder());
    // Missing goes on like Accepted: the installed files are skipped below, but the shortcuts and
    // the uninstall entry are still cleared.
    if (check.verdict != uninstall::FolderVerdict::Accepted &&
        check.verdict != uninstall::FolderVerdict::Missing) {
        Ask(window, uninstall::RefusalMessage(install, check.verdict).c_str(), MB_OK | MB_ICONERROR);
        return 0;
    }
    std::vector<DeleteFailure> failures;
    // The checked canonical path is passed on rather than the registry text, because Inside
    // compares against it.
    if (check.verdict == uninstall::FolderVerdict::Accepted)
        failures = DeleteInstalledFiles(check.canonical, window, 1);
    std::string programs;
    // Without a readable Programs folder the shortcuts are left alone, and this does not count as
    // a failure.
    if (ReadProgramsFolder(programs)) {
        std::vector<DeleteFailure> shortcuts = DeleteShortcuts(programs);
        failures.insert(failures.end(), shortcuts.begin(), shortcuts.end());
    }
    int entryDeleted = DeleteUninstallEntry();
    if (!failures.empty()) Ask(window, uninstall::FailureMessage(failures).c_str(), MB_OK | MB_ICONERROR);
    if (!entryDeleted)
        Ask(window, "The uninstall entry of Tidewake Demo could not be removed.", MB_OK | MB_ICONERROR);
    return failures.empty() && entryDeleted ? 1 : 0;
}
