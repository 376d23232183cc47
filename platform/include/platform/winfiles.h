// Win32 file and folder calls on the game's path conventions (files.h): "\"
// separates components, names match ignoring case, and a missing
// "<name>.lnk" or "<name>.exe" is the desktop entry "<name>.desktop" or the
// program "<name>". Failures set the last error (GetLastError).
#pragma once

#include "platform/windows.h"

constexpr DWORD MAX_PATH = 260;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_SHARING_VIOLATION = 32;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_DIR_NOT_EMPTY = 145;
constexpr LONG ERROR_DIRECTORY = 267;
constexpr LONG ERROR_GEN_FAILURE = 31;

HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};
using WIN32_FIND_DATA = WIN32_FIND_DATAA;

// Finds the file or folder the path names. The name is taken as spelt (no
// "*" or "?" patterns: the game searches for named files only).
HANDLE FindFirstFileA(LPCSTR path, WIN32_FIND_DATAA* found);
BOOL FindClose(HANDLE find);

// FILE_ATTRIBUTE_READONLY takes the write permission away; any other value
// (FILE_ATTRIBUTE_NORMAL) gives the owner write permission back. A symbolic
// link is left as it is: its target is not ours to change.
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);

// Deletes a file, as Windows does: a read-only file or a folder is refused
// with ERROR_ACCESS_DENIED; a symbolic link is removed, never its target.
BOOL DeleteFileA(LPCSTR path);

// Removes an empty folder (ERROR_DIR_NOT_EMPTY otherwise).
BOOL RemoveDirectoryA(LPCSTR path);

// The Windows folder: "tidewake/windows" in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share). Returns the length copied without the
// terminator, or the size needed with it when the buffer is too small.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);

#define FindFirstFile FindFirstFileA
#define SetFileAttributes SetFileAttributesA
#define DeleteFile DeleteFileA
#define RemoveDirectory RemoveDirectoryA
#define GetWindowsDirectory GetWindowsDirectoryA
