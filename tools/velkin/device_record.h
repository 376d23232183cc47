// The 36-byte render-device record "3d.dat" the game reads at start-up.
#pragma once

#include <string>

namespace velkin {

enum class Choice { Accelerator, Software, Cancel };

// Writes folder/3d.dat for the choice; false when the file cannot be written.
bool WriteDeviceRecord(const std::string& folder, Choice choice);

}  // namespace velkin
