// File access with the game's path conventions: "\" separates components and
// each component is matched case-insensitively when it does not exist as spelt.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Maps a game path to the host path. Existing components are found whatever
// their case; a missing component keeps the spelling given. A missing last
// component named "<name>.lnk" (a shortcut) is the desktop entry
// "<name>.desktop" and "<name>.exe" is the program "<name>", when that exists.
std::string ResolvePath(const char* path);

// fopen on the resolved path. Test control "file.write=N": a stream opened
// for writing fails every write after its first N bytes.
std::FILE* OpenFile(const char* path, const char* mode);
// Puts the file at from in the place of the file at to (rename); false on
// failure. Test control "file.rename" makes it fail.
bool ReplaceFile(const char* from, const char* to);
// Flushes the stream and its file's data to the disk; false on failure.
bool FlushToDisk(std::FILE* file);
bool RemoveFile(const char* path);

}  // namespace platform
