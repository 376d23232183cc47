/*
 * Finds the host folders for per-user state from environment variables and checks them. An empty
 * variable counts as unset. The runtime folder is created first and then has to pass the ownership
 * and permission check, while the registry and data paths are only put together, neither created
 * nor checked here.
 */
#include "core/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace platform {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

}  // namespace

std::string DataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
    return "/tmp";
}

// Makes each prefix that ends before a slash, then the whole path: "/a/b" gives "/a" and "/a/b".
// Starting at 1 keeps a leading slash from producing an empty prefix.
bool MakeDirs(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
        }
    }
    // EEXIST is also reported for a plain file, so the final stat is what proves the path is a
    // folder.
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string RuntimeDir() {
    std::string fallback;
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
        fallback = std::string(xdg) + "/tidewake";
    } else {
        fallback = "/tmp/tidewake-" + std::to_string(::getuid());
    }
    std::string dir = EnvOr("TIDEWAKE_RUNTIME_DIR", fallback);
    // The result can be ignored because the check below fails with a reason if the folder is
    // missing.
    MakeDirs(dir, 0700);
    std::string reason = UntrustedFolderReason(dir);
    if (reason.empty()) return dir;
    // Shared by all threads, so the message for one folder is printed once even when several calls
    // fail together.
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard guard(lock);
    if (told.insert(dir).second) {
        std::fprintf(stderr,
                     "Tidewake: not using the runtime folder %s: %s. A second start cannot see this one; "
                     "remove the folder or set TIDEWAKE_RUNTIME_DIR to a private folder.\n",
                     dir.c_str(), reason.c_str());
        std::fflush(stderr);
    }
    return "";
}

std::string UntrustedFolderReason(const std::string& path) {
    // Opened without following a final link, so a planted link is refused
    // rather than followed to somebody else's folder.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP || errno == ENOTDIR ? "it is not a folder" : "it cannot be opened";
    struct stat info;
    // Asks about the opened descriptor, not the path, so the answer concerns the folder that was
    // opened even if the path is changed meanwhile.
    bool read = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!read || !S_ISDIR(info.st_mode)) return "it is not a folder";
    if (info.st_uid != ::geteuid()) return "it belongs to another user";
    if (info.st_mode & (S_IWGRP | S_IWOTH)) return "other users can write into it";
    return "";
}

std::string RegistryDir() {
    return EnvOr("TIDEWAKE_REGISTRY_DIR", DataHome() + "/tidewake/registry");
}

}  // namespace platform
