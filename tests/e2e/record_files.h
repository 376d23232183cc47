// The settings files of a run's install folder, written and read with the
// game's own code.
#pragma once

#include <filesystem>

namespace e2e {

// Record tables as a new install has them, every weight 1 pound, and every
// tournament location open: nobody has set a record yet, so a run's catches
// go into them. False when they cannot be saved.
bool WriteUnsetRecords(const std::filesystem::path& install);

// The folder's saved record tables into the game's tables; false when the
// files cannot be loaded.
bool LoadRecords(const std::filesystem::path& install);

}  // namespace e2e
