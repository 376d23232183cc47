/*
 * Points the game's global install path at a run's folder, then lets the game's own routines save
 * or load the record tables there. Tables and path are globals of the test process, so
 * LocationRecordOf answers from whatever they hold after the latest load or write.
 */
#include "tests/e2e/record_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "oc/frontend/OcFrontEnd.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcPaths.h"

namespace e2e {

namespace {

void SetInstallPath(const std::filesystem::path& folder) {
    const std::string text = folder.string();
    // The global owns its array, so the old one is freed before the copy, terminator included,
    // replaces it.
    delete[] g_InstallPath;
    g_InstallPath = new char[text.size() + 1];
    std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
}

}  // namespace

bool WriteUnsetRecords(const std::filesystem::path& install) {
    OC_SetDefaultRecords();
    for (auto& location : g_LocationRecords)
        for (OcLocationRecord& row : location)
            for (auto& weight : row.weight) std::snprintf(weight, sizeof weight, "1");
    for (OcSpeciesRecord& row : g_SpeciesRecords)
        for (auto& weight : row.weight) std::snprintf(weight, sizeof weight, "1");
    g_TournamentProgress = kTournamentProgressMax;
    SetInstallPath(install);
    return SaveNameAndRecordFiles(0) == 0;
}

bool LoadRecords(const std::filesystem::path& install) {
    // Clears entries left by an earlier run, which could otherwise pass for this folder's.
    std::memset(g_LocationRecords, 0, sizeof g_LocationRecords);
    std::memset(g_SpeciesRecords, 0, sizeof g_SpeciesRecords);
    SetInstallPath(install);
    return LoadNameAndRecordFiles(0) == 1;
}

RecordEntry LocationRecordOf(int location, const char* angler) {
    // A location out of range gives the same empty entry as an unknown angler.
    if (location < 0 || location >= kRecordLocations) return {};
    for (const OcLocationRecord& row : g_LocationRecords[location])
        for (int k = 0; k < 3; ++k)
            if (row.species[0] && std::strcmp(row.angler[k], angler) == 0)
                return {row.species, row.weight[k], row.date[k]};
    return {};
}

}  // namespace e2e
