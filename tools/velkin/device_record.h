// The 36-byte render-device record "3d.dat" the game reads at start-up.
#pragma once

#include <string>

namespace velkin {

enum class Choice { Accelerator, Software, Cancel };

// Writes folder/3d.dat for the choice; false when the file cannot be written.
bool WriteDeviceRecord(const std::string& folder, Choice choice);

// The folder of the program path it was started with, as given (a linked
// copy writes beside the link, not beside the file it points to); "." for a
// bare name or none.
std::string StartFolder(const char* programPath);

}  // namespace velkin
