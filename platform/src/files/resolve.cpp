#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {
namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name equals component ignoring case, or "" when none.
std::string FindIgnoringCase(const std::string& folder, const std::string& component) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, component.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The name a missing file of a Windows name goes by here: the desktop entry
// "<name>.desktop" for a shortcut "<name>.lnk", the program "<name>" for
// "<name>.exe". "" when the name has no such counterpart.
std::string HostCounterpart(const std::string& component) {
    auto endsWith = [&](const char* suffix) {
        size_t length = std::char_traits<char>::length(suffix);
        return component.size() > length &&
               ::strcasecmp(component.c_str() + component.size() - length, suffix) == 0;
    };
    if (endsWith(".lnk")) return component.substr(0, component.size() - 4) + ".desktop";
    if (endsWith(".exe")) return component.substr(0, component.size() - 4);
    return {};
}

}  // namespace

std::string ResolvePath(const char* path) {
    if (!path) return {};
    std::string text(path);
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    std::vector<std::string> components;
    size_t start = 0;
    bool absolute = !text.empty() && text[0] == '/';
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) components.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::string resolved;
    bool first = true;
    for (size_t index = 0; index < components.size(); ++index) {
        const std::string& component = components[index];
        std::string prefix = first ? (absolute ? "/" : "") : resolved + "/";
        std::string folder = first ? (absolute ? "/" : "") : resolved;
        std::string candidate = prefix + component;
        if (component != "." && component != ".." && !Exists(candidate)) {
            std::string match = FindIgnoringCase(folder, component);
            if (!match.empty()) {
                candidate = prefix + match;
            } else if (index + 1 == components.size()) {
                std::string counterpart = HostCounterpart(component);
                if (!counterpart.empty()) {
                    std::string found =
                        Exists(prefix + counterpart) ? counterpart : FindIgnoringCase(folder, counterpart);
                    if (!found.empty()) candidate = prefix + found;
                }
            }
        }
        resolved = candidate;
        first = false;
    }
    if (components.empty()) return absolute ? "/" : "";
    // A trailing separator still names a folder: keep it.
    if (text.back() == '/') resolved += '/';
    return resolved;
}

std::FILE* OpenFile(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return std::fopen(ResolvePath(path).c_str(), mode);
}

}  // namespace platform
