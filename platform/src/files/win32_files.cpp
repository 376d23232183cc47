// FindFirstFile, SetFileAttributes, DeleteFile, RemoveDirectory and the
// Windows and Programs folders, on host files through the path resolver.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/paths.h"
#include "platform/files.h"
#include "platform/shlobj.h"
#include "platform/winfiles.h"

struct PlatformHandle;

namespace {

// A find handle only marks a search that found something; it holds nothing.
struct FindSearch {
    char marker;
};

// Several errno values share one Win32 code, so the mapping cannot be reversed: an overlong name,
// a link loop and a file used as a directory all become ERROR_PATH_NOT_FOUND. Unlisted values
// become ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case EBUSY:
        case ETXTBSY:
            return ERROR_SHARING_VIOLATION;
        case ENOTEMPTY:
        case EEXIST:
            return ERROR_DIR_NOT_EMPTY;
        default:
            return ERROR_GEN_FAILURE;
    }
}

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

// The host path of a game path, and its status without following a link.
bool Look(LPCSTR path, std::string& host, struct stat& info) {
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    host = platform::ResolvePath(path);
    // lstat describes a link itself, so callers can tell a link from its target, and a dangling
    // link still counts as present.
    if (::lstat(host.c_str(), &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    return true;
}

// Returns the length without the terminator on success, otherwise the size needed including it,
// leaving the buffer untouched. For a 20-character folder a size of 20 returns 21 and a size of 21
// returns 20, so a result below size means the copy was made.
UINT CopyFolder(const std::string& folder, LPSTR buffer, UINT size) {
    UINT length = static_cast<UINT>(folder.size());
    if (!buffer || size <= length) return length + 1;
    std::memcpy(buffer, folder.c_str(), length + 1);
    return length;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR path, WIN32_FIND_DATAA* found) {
    // Wildcards are refused, so a search names one entry and matches at most once. A null path
    // goes on to Look, which sets the error for it.
    if (!found || (path && std::strpbrk(path, "*?"))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string host;
    struct stat info;
    if (!Look(path, host, info)) return INVALID_HANDLE_VALUE;
    struct stat target;
    // For a dangling link the second stat fails and the link's own status is reported instead.
    if (S_ISLNK(info.st_mode) && ::stat(host.c_str(), &target) == 0) info = target;
    std::memset(found, 0, sizeof *found);
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(info.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it stands in when no other attribute
    // applies.
    found->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    auto size = static_cast<unsigned long long>(info.st_size);
    found->nFileSizeLow = static_cast<DWORD>(size);
    // A file of 5368709120 bytes gives 1 here and 0x40000000 in the low half.
    found->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    // With no slash, npos + 1 wraps to 0 and the whole string is kept.
    std::string name = host.substr(host.find_last_of('/') + 1);
    std::snprintf(found->cFileName, sizeof found->cFileName, "%s", name.c_str());
    return reinterpret_cast<HANDLE>(new FindSearch{});
}

BOOL FindClose(HANDLE find) {
    if (!find || find == INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_HANDLE);
    delete reinterpret_cast<FindSearch*>(find);
    return TRUE;
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
    std::string host;
    struct stat info;
    if (!Look(path, host, info)) return FALSE;
    // chmod follows links and would change the target, so a link is left alone and reported as
    // done.
    if (S_ISLNK(info.st_mode)) return TRUE;
    mode_t mode = info.st_mode & 07777;
    // Setting read-only clears all three write bits, but clearing it gives back only the owner's:
    // 0664 becomes 0444, then 0644.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
    if (::chmod(host.c_str(), mode) != 0) return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
    std::string host;
    struct stat info;
    if (!Look(path, host, info)) return FALSE;
    if (S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    // unlink looks at the directory's permissions and not the file's, so a read-only file has to
    // be refused here to behave as on Windows.
    if (!S_ISLNK(info.st_mode) && !(info.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
    if (::unlink(host.c_str()) != 0) return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
    std::string host;
    struct stat info;
    if (!Look(path, host, info)) return FALSE;
    // A link to a directory is refused too, because Look does not follow it.
    if (!S_ISDIR(info.st_mode)) return Fail(ERROR_DIRECTORY);
    if (::rmdir(host.c_str()) != 0) return Fail(ErrorFromErrno(errno));
    return TRUE;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    return CopyFolder(platform::DataHome() + "/tidewake/windows", buffer, size);
}

BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int folder, BOOL create) {
    if (folder != CSIDL_PROGRAMS || !path) return Fail(ERROR_INVALID_PARAMETER);
    std::string programs = platform::DataHome() + "/applications";
    if (create && !platform::MakeDirs(programs, 0755)) return Fail(ERROR_ACCESS_DENIED);
    // CopyFolder's result reaches MAX_PATH only when the text and its terminator did not fit. The
    // caller's buffer must hold MAX_PATH characters.
    if (CopyFolder(programs, path, MAX_PATH) >= MAX_PATH) return Fail(ERROR_INSUFFICIENT_BUFFER);
    return TRUE;
}
