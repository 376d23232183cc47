// The settings files of a run's install folder, written and read with the
// game's own code.
#pragma once

#include <filesystem>
#include <string>

namespace e2e {

// Record tables as a new install has them, every weight 1 pound, and every
// tournament location open: nobody has set a record yet, so a run's catches
// go into them. False when they cannot be saved.
bool WriteUnsetRecords(const std::filesystem::path& install);

// The folder's saved record tables into the game's tables; false when the
// files cannot be loaded.
bool LoadRecords(const std::filesystem::path& install);

// An angler's entry in a location's loaded record table: its species, weight
// and date, or an empty species when no row holds it.
struct RecordEntry {
    std::string species, weight, date;
};
RecordEntry LocationRecordOf(int location, const char* angler);

}  // namespace e2e
