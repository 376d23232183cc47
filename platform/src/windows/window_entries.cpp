/*
 * Announces this process's windows to other processes as small files in a common folder, and
 * searches the files that others left there. An announcement is a file named after the process id
 * and a serial number, holding class and title, with an exclusive lock that lasts as long as the
 * descriptor in the WindowEntry is open. A search reads each foreign file and then tries a shared
 * lock: refusal means the owner still runs, success means the file is stale and gets removed. The
 * descriptor must therefore stay open for the life of the window.
 */
#include "windows/window_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/paths.h"

namespace platform {
namespace {

// Class, title and their two newlines must fit in this, or ReadEntry rejects the entry and a
// search passes over it.
constexpr size_t kMaxEntryBytes = 1024;

bool SameName(const std::string& a, const char* b) {
    return b && ::strcasecmp(a.c_str(), b) == 0;
}

// The "windows" folder of the runtime folder, open; -1 when it cannot be trusted.
int OpenEntriesFolder() {
    std::string runtime = RuntimeDir();
    if (runtime.empty()) return -1;
    std::string dir = runtime + "/windows";
    MakeDirs(dir, 0700);
    if (!UntrustedFolderReason(dir).empty()) return -1;
    // Callers reach the files relative to this descriptor, so the path is not resolved a second
    // time after the check. They must close it.
    return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The dash ends the number, so process 12 does not take "123-1" for its own.
std::string OwnPrefix() {
    return std::to_string(::getpid()) + "-";
}

// Reads an entry's class and title. Only a regular file is read, without
// following a link and without waiting on a planted pipe.
bool ReadEntry(int fd, std::string& className, std::string& title) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    char text[kMaxEntryBytes];
    ssize_t length = ::pread(fd, text, sizeof text, 0);
    if (length <= 0) return false;
    std::string content(text, static_cast<size_t>(length));
    // Both newlines are required, so a half-written entry is refused. "Main\nHello\n" has them at
    // 4 and 10, which gives a title of 10 - 4 - 1 = 5 characters from position 5.
    size_t first = content.find('\n');
    if (first == std::string::npos) return false;
    size_t second = content.find('\n', first + 1);
    if (second == std::string::npos) return false;
    className = content.substr(0, first);
    title = content.substr(first + 1, second - first - 1);
    return true;
}

}  // namespace

WindowEntry PublishWindowEntry(const std::string& className, const std::string& title) {
    static std::mutex serialLock;
    static unsigned serial = 0;
    WindowEntry entry;
    int folder = OpenEntriesFolder();
    if (folder < 0) return entry;
    // Created new, never through an existing file or link of that name; a
    // name somebody took already is passed over.
    std::string name;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        {
            std::lock_guard guard(serialLock);
            name = OwnPrefix() + std::to_string(++serial);
        }
        fd = ::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Another name helps just when this one was taken; other errors end the attempts.
        if (fd < 0 && errno != EEXIST) break;
    }
    // The lock comes before the text. A reader that sees a complete entry thus finds it locked,
    // while one that comes earlier sees an empty file, which it skips without deleting.
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        std::string text = className + "\n" + title + "\n";
        if (::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
            entry.fd = fd;
            entry.name = name;
            ::close(folder);
            return entry;
        }
    }
    if (fd >= 0) {
        ::close(fd);
        ::unlinkat(folder, name.c_str(), 0);
    }
    ::close(folder);
    return entry;
}

// Unlinks while the lock is still held, then closes. If the folder cannot be opened the file
// stays, but closing frees its lock and a later search removes it. Clearing fd makes a second call
// do nothing.
void WithdrawWindowEntry(WindowEntry& entry) {
    if (entry.fd < 0) return;
    int folder = OpenEntriesFolder();
    if (folder >= 0) {
        ::unlinkat(folder, entry.name.c_str(), 0);
        ::close(folder);
    }
    ::close(entry.fd);
    entry.fd = -1;
    entry.name.clear();
}

bool ForeignWindowEntryExists(const char* className, const char* title) {
    int folder = OpenEntriesFolder();
    if (folder < 0) return false;
    // closedir closes the descriptor it was given, and the folder is still needed for openat and
    // unlinkat, so the listing gets a duplicate.
    DIR* listing = ::fdopendir(::dup(folder));
    if (!listing) {
        ::close(folder);
        return false;
    }
    std::string prefix = OwnPrefix();
    bool found = false;
    while (dirent* item = ::readdir(listing)) {
        if (item->d_name[0] == '.') continue;
        if (std::strncmp(item->d_name, prefix.c_str(), prefix.size()) == 0) continue;  // our own
        int fd = ::openat(folder, item->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        std::string entryClass, entryTitle;
        bool read = ReadEntry(fd, entryClass, entryTitle);
        // The lock is tried just for a readable entry, so a file its owner is still writing is not
        // judged stale. A shared lock won here goes with the close below.
        bool live = read && ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        ::close(fd);
        if (!read) continue;
        if (!live) {
            ::unlinkat(folder, item->d_name, 0);  // left behind by a process that ended
            continue;
        }
        if ((!className || SameName(entryClass, className)) && (!title || SameName(entryTitle, title))) {
            found = true;
            break;
        }
    }
    ::closedir(listing);
    ::close(folder);
    return found;
}

}  // namespace platform
