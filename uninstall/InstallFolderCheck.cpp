/*
 * Decides whether the folder named by the registry may be emptied, and words the refusal when it
 * may not. The path is made canonical once, and the later tests compare plain text against that
 * form. The tests run in a fixed order, root, system folder, home folder, then proof that the game
 * or this uninstaller lives there, and the first that applies sets the verdict. The caller obtains
 * the uninstaller's own folder beforehand and passes it in as the second kind of proof.
 */
#include "uninstall/InstallFolderCheck.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "platform/winfiles.h"
#include "uninstall/Uninstall.h"

namespace uninstall {
namespace {

// Folders of the system's own layout that no installation owns.
constexpr std::array kSystemFolders = {
    "/usr/bin",         "/usr/sbin",      "/usr/lib",        "/usr/lib32",     "/usr/lib64",
    "/usr/libexec",     "/usr/share",     "/usr/include",    "/usr/src",       "/usr/games",
    "/usr/local",       "/usr/local/bin", "/usr/local/sbin", "/usr/local/lib", "/usr/local/share",
    "/usr/local/games", "/var/lib",       "/var/log",        "/var/cache",     "/var/tmp",
    "/var/games",       "/var/spool",     "/var/mail",       "/var/opt",       "/etc/opt",
};

// An empty result means failure, with errno handed back in error; a resolved path has at least the
// "/" in it, so the two cannot be confused.
std::string Canonical(const std::string& path, int& error) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        error = errno;
        return {};
    }
    error = 0;
    return resolved;
}

// Home folders: this user's and every account's.
std::vector<std::string> HomeFolders() {
    std::vector<std::string> homes;
    int error = 0;
    if (const char* home = std::getenv("HOME"); home && *home) {
        // Homes are resolved as well because Holds compares text: a home reached through a link
        // would otherwise not match the canonical install folder. One that does not resolve is
        // left out.
        std::string canonical = Canonical(home, error);
        if (!canonical.empty()) homes.push_back(canonical);
    }
    ::setpwent();
    // getpwent steps through the account database with a position shared by the whole process,
    // hence the rewind before the loop and the close after it.
    while (passwd* entry = ::getpwent()) {
        if (!entry->pw_dir || !*entry->pw_dir) continue;
        std::string canonical = Canonical(entry->pw_dir, error);
        if (!canonical.empty()) homes.push_back(canonical);
    }
    ::endpwent();
    return homes;
}

// folder is home or a folder above it.
bool Holds(const std::string& folder, const std::string& home) {
    // The separator test keeps siblings apart: "/home" holds "/home/ann" because character 5 is
    // '/', but "/home/an" does not, as character 8 is 'n'. It would miss "/" as the folder, so the
    // root has to be refused before this is used.
    return home == folder || (home.size() > folder.size() && home.compare(0, folder.size(), folder) == 0 &&
                              home[folder.size()] == '/');
}

}  // namespace

FolderCheck CheckInstallFolder(const std::string& folder, const std::string& programFolder) {
    FolderCheck check;
    int error = 0;
    check.canonical = Canonical(platform::ResolvePath(folder.c_str()), error);
    if (check.canonical.empty()) {
        // An empty name is kept out of Missing, because the caller carries on after Missing but
        // stops at Unreadable.
        check.verdict =
            (error == ENOENT && !folder.empty()) ? FolderVerdict::Missing : FolderVerdict::Unreadable;
        return check;
    }
    const std::string& path = check.canonical;
    if (path == "/") {
        check.verdict = FolderVerdict::Root;
        return check;
    }
    // "/opt" has no slash after its first character and counts as top level; "/opt/game" has one
    // at position 4 and does not.
    bool topLevel = path.find('/', 1) == std::string::npos;
    bool system = topLevel;
    // Only an exact match refuses, so a game folder below a listed one, such as
    // "/usr/local/games/tidewake", goes on to the next tests.
    for (const char* known : kSystemFolders) system = system || path == known;
    if (system) {
        check.verdict = FolderVerdict::SystemFolder;
        return check;
    }
    for (const std::string& home : HomeFolders()) {
        if (Holds(path, home)) {
            check.verdict = FolderVerdict::HomeFolder;
            return check;
        }
    }
    std::string program = GameProgramPathIn(path);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(program.c_str(), &found);
    // A folder that happens to bear the program's name is no proof of the game.
    bool holdsGame = search != INVALID_HANDLE_VALUE && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    // The uninstaller's own folder is accepted as well, so a run can be repeated after the game
    // program has already been deleted.
    check.verdict = (holdsGame || (!programFolder.empty() && programFolder == path))
                        ? FolderVerdict::Accepted
                        : FolderVerdict::NotTheGame;
    return check;
}

std::string RefusalMessage(const std::string& folder, FolderVerdict verdict) {
    // This first text serves Unreadable, which has no case of its own below.
    const char* reason = "It cannot be read.";
    switch (verdict) {
        case FolderVerdict::Root:
            reason = "That is the root folder.";
            break;
        case FolderVerdict::HomeFolder:
            reason = "That is a home folder.";
            break;
        case FolderVerdict::SystemFolder:
            reason = "That is a system folder.";
            break;
        case FolderVerdict::NotTheGame:
            reason = "It does not hold the game (Marrowbay.exe).";
            break;
        default:
            break;
    }
    return "The registry names \"" + folder + "\" as the folder of Tidewake Demo.\n" + reason +
           "\nNothing was deleted.";
}

std::string RunningProgramFolder() {
    int error = 0;
    // On Linux this link leads to the running executable, so the result does not depend on the
    // working directory or on how the program was started. A failure gives an empty string, which
    // has no slash and returns empty below.
    std::string program = Canonical("/proc/self/exe", error);
    size_t slash = program.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : program.substr(0, slash);
}

}  // namespace uninstall
