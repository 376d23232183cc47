/*
 * Saves a file by filling a neighbour named with an added .tmp and then putting it in the target's
 * place. Both steps work out that name from the path, so a commit needs a successful write with
 * the same path before it.
 */
#include "LIBWIN/files/AtomicFile.h"

#include <cstdio>

#include "platform/files.h"

std::string OC_TemporaryFileFor(const std::string& path) {
    return path + ".tmp";
}

bool OC_WriteTemporaryFile(const std::string& path, const void* data, size_t size) {
    const std::string temporary = OC_TemporaryFileFor(path);
    std::FILE* file = platform::OpenFile(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(data, 1, size, file) == size;
    // The call stands before && ok so that the file is flushed, and below closed, even after a
    // short write.
    ok = platform::FlushToDisk(file) && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) platform::RemoveFile(temporary.c_str());
    return ok;
}

bool OC_CommitTemporaryFile(const std::string& path) {
    const std::string temporary = OC_TemporaryFileFor(path);
    if (platform::ReplaceFile(temporary.c_str(), path.c_str())) return true;
    platform::RemoveFile(temporary.c_str());
    return false;
}

bool OC_WriteFileAtomically(const std::string& path, const void* data, size_t size) {
    return OC_WriteTemporaryFile(path, data, size) && OC_CommitTemporaryFile(path);
}
