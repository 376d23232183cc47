#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing.h"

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

namespace {

// A stream that passes its first `budget` bytes to the real file and then
// fails every write, as a full disk or a crash in the middle of a save would.
struct LimitedWriter {
    std::FILE* file;
    size_t budget;
};

ssize_t LimitedWrite(void* cookie, const char* data, size_t size) {
    auto* writer = static_cast<LimitedWriter*>(cookie);
    const size_t allowed = std::min(size, writer->budget);
    const size_t written = allowed > 0 ? std::fwrite(data, 1, allowed, writer->file) : 0;
    writer->budget -= written;
    std::fflush(writer->file);
    if (written < size) {
        errno = ENOSPC;
        return written > 0 ? static_cast<ssize_t>(written) : -1;
    }
    return static_cast<ssize_t>(written);
}

int LimitedClose(void* cookie) {
    auto* writer = static_cast<LimitedWriter*>(cookie);
    const int result = std::fclose(writer->file);
    delete writer;
    return result;
}

bool WritesTo(const char* mode) {
    return std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr ||
           std::strchr(mode, '+') != nullptr;
}

}  // namespace

std::FILE* OpenFile(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    std::FILE* file = std::fopen(ResolvePath(path).c_str(), mode);
    const std::string limit = testing::ArmedValue("file.write");
    if (file == nullptr || limit.empty() || !WritesTo(mode)) return file;
    auto* writer = new LimitedWriter{file, static_cast<size_t>(std::strtoul(limit.c_str(), nullptr, 10))};
    cookie_io_functions_t functions{};
    functions.write = LimitedWrite;
    functions.close = LimitedClose;
    std::FILE* limited = fopencookie(writer, mode, functions);
    if (limited == nullptr) {
        std::fclose(file);
        delete writer;
    }
    return limited;
}

bool ReplaceFile(const char* from, const char* to) {
    if (!from || !to || testing::Armed("file.rename")) return false;
    return std::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

bool FlushToDisk(std::FILE* file) {
    if (file == nullptr || std::fflush(file) != 0) return false;
    const int descriptor = fileno(file);
    // A test stream has no descriptor of its own; its data is already written.
    return descriptor < 0 || fsync(descriptor) == 0;
}

bool RemoveFile(const char* path) {
    return path != nullptr && std::remove(ResolvePath(path).c_str()) == 0;
}

}  // namespace platform
