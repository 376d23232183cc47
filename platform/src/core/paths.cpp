#include "core/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

bool MakeDirs(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
        }
    }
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
    MakeDirs(dir, 0700);
    return dir;
}

std::string RegistryDir() {
    return EnvOr("TIDEWAKE_REGISTRY_DIR", DataHome() + "/tidewake/registry");
}

}  // namespace platform
