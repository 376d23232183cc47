// Feeds each input to the settings loader as the two files "\fn.tbx" and
// "\wd.tbx", then checks that everything loaded is bounded.
//
// Input: byte 0 flags, bytes 1-2 the length of the names file (low byte
// first), then the names file, then the rest. Flag bit 0: the rest is a
// plain record image that is stored with the game's transform (so the
// unpacking is reached with any field contents); bit 1: its zero stretches
// are kept as given instead of zeroed. Without bit 0 the rest is written as
// the stored file itself.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "oc/names/OcNames.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcPaths.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string path = "/tmp/fuzz_settings_" + std::to_string(::getpid());
        std::filesystem::create_directories(path);
        g_InstallPath = new char[path.size() + 1];
        std::memcpy(g_InstallPath, path.c_str(), path.size() + 1);
        return path;
    }();
    return folder;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

template <size_t N>
void CheckText(const char (&field)[N]) {
    if (std::memchr(field, 0, N) == nullptr) std::abort();
}

void CheckTables() {
    for (const OcNameList* list : {&g_SingleAnglers, &g_SingleClubs, &g_MultiAnglers, &g_MultiClubs})
        for (const auto& entry : list->entries)
            if (std::strlen(entry) > kNameLength) std::abort();
    for (const auto& location : g_LocationRecords) {
        for (const OcLocationRecord& r : location) {
            CheckText(r.species);
            for (int k = 0; k < 3; ++k) {
                CheckText(r.angler[k]);
                CheckText(r.club[k]);
                CheckText(r.weight[k]);
                CheckText(r.date[k]);
            }
        }
    }
    for (const OcSpeciesRecord& r : g_SpeciesRecords) {
        CheckText(r.species);
        for (int k = 0; k < 3; ++k) {
            CheckText(r.angler[k]);
            CheckText(r.weight[k]);
            CheckText(r.date[k]);
        }
    }
    for (const OcAlbumEntry& e : g_Album) {
        CheckText(e.angler);
        CheckText(e.species);
        CheckText(e.weight);
        CheckText(e.boat);
        CheckText(e.location);
        CheckText(e.date);
        if (e.angler[0] != '\0' && e.speciesId >= static_cast<uint32_t>(kSpeciesCount)) std::abort();
    }
    for (int8_t slider : g_VolumeSliders)
        if (slider < kSliderMin || slider > kSliderMax) std::abort();
    if (g_TournamentProgress > kTournamentProgressMax) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = Folder();
    const uint8_t flags = size > 0 ? data[0] : 0;
    size_t names = size >= 3 ? static_cast<size_t>(data[1] | (data[2] << 8)) : 0;
    const size_t body = size >= 3 ? size - 3 : 0;
    if (names > body) names = body;
    const uint8_t* nameBytes = data + (size >= 3 ? 3 : size);
    Write(folder + "/fn.tbx", nameBytes, names);

    std::vector<uint8_t> rest(nameBytes + names, nameBytes + body);
    if (flags & 1) {
        rest.resize(kRecordImageSize, 0);
        if (!(flags & 2)) {
            std::memset(rest.data() + 24375, 0, 625);
            std::memset(rest.data() + 26666, 0, 1334);
            std::memset(rest.data() + 29640, 0, 356);
        }
        for (uint8_t& b : rest) b = OC_ScrambleRecordByte(b);
    }
    Write(folder + "/wd.tbx", rest.data(), rest.size());

    LoadNameAndRecordFiles(0);
    CheckTables();
    // A file set aside is not read again next time.
    std::remove((folder + "/fn.tbx.bad").c_str());
    std::remove((folder + "/wd.tbx.bad").c_str());
    return 0;
}
