// Writing a whole file so that readers see the old file or the new one,
// never a part: a temporary file beside it, flushed, then renamed over it.
#pragma once

#include <cstddef>
#include <string>

// The temporary file's name for a target.
std::string OC_TemporaryFileFor(const std::string& path);
// False on any failure; the target is then untouched and no temporary file is left.
bool OC_WriteFileAtomically(const std::string& path, const void* data, size_t size);

// The same in two steps, for a caller that has more to save in between:
// the temporary file written and flushed, then renamed over the target.
// Each leaves no temporary file behind when it fails.
bool OC_WriteTemporaryFile(const std::string& path, const void* data, size_t size);
bool OC_CommitTemporaryFile(const std::string& path);
