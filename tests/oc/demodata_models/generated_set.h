// The model writers' output, generated once per test program into a
// temporary install folder.
#pragma once

#include <filesystem>
#include <string>

namespace lmotest {

// The install folder holding the boat, fish, seagull, sky and sea files.
const std::filesystem::path& GeneratedInstall();
// Writes the model writers' files below dir.
void GenerateModels(const std::filesystem::path& dir);
std::filesystem::path ObjectFile(const std::string& folder, const std::string& depth,
                                 const std::string& file);

}  // namespace lmotest
