// The screensaver's fish list "\sv.dat" in the install folder: a u16 count
// (0 to 10) and that many 8-byte entries, newest first, each a u16 species
// identifier, two zero bytes and the f32 length in metres, little-endian.
#include <cstdio>
#include <cstring>
#include <string>

#include "LIBWIN/files/AtomicFile.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/shell/OcPaths.h"
#include "platform/files.h"

namespace {

constexpr int kMaxEntries = 10;
constexpr size_t kEntrySize = 8;

std::string ListPath() {
    char path[OC_PATH_SIZE];
    OC_MakeInstallFilePath("\\sv.dat", path);
    return path;
}

void PutEntry(uint8_t* out, uint16_t speciesId, float length) {
    uint32_t bits;
    std::memcpy(&bits, &length, sizeof bits);
    out[0] = static_cast<uint8_t>(speciesId);
    out[1] = static_cast<uint8_t>(speciesId >> 8);
    out[2] = out[3] = 0;
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

void OcFrontEnd::AddScreenSaverPicture(uint16_t speciesId, float length) {
    const std::string path = ListPath();
    uint8_t list[2 + kEntrySize * kMaxEntries] = {};
    int kept = 0;  // old entries that stay, behind the new one
    if (std::FILE* file = platform::OpenFile(path.c_str(), "rb")) {
        uint8_t countBytes[2];
        if (std::fread(countBytes, 1, 2, file) == 2) {
            const int count = countBytes[0] | (countBytes[1] << 8);
            // A count outside 1 to 10 starts a new list; only nine old entries
            // fit behind the new one, and a short file gives only what it holds.
            if (count >= 1 && count <= kMaxEntries) {
                const int wanted = count < kMaxEntries - 1 ? count : kMaxEntries - 1;
                kept = static_cast<int>(std::fread(list + 2 + kEntrySize, kEntrySize, wanted, file));
            }
        }
        std::fclose(file);
    }
    const int count = kept + 1;
    list[0] = static_cast<uint8_t>(count);
    list[1] = 0;
    PutEntry(list + 2, speciesId, length);
    // Written whole or not at all: a list that cannot be written stays as it was.
    OC_WriteFileAtomically(path, list, 2 + kEntrySize * count);
}
