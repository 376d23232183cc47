// Folders of the data set, spelt as the game's path builders spell them, so
// every writer puts its files into the same folders.
#pragma once

#include <filesystem>
#include <string>

namespace demodata {

inline std::filesystem::path InterfaceDir(const std::filesystem::path& install) {
    return install / "models" / "interface";
}
inline std::filesystem::path GamingDir(const std::filesystem::path& install) {
    return InterfaceDir(install) / "gaming";
}
inline std::filesystem::path Gaming256Dir(const std::filesystem::path& install) {
    return GamingDir(install) / "256bmp";
}
// An object folder's depth folder: "8" (software renderer) or "24" (accelerator).
inline std::filesystem::path ObjectDir(const std::filesystem::path& install, const std::string& folder,
                                       const std::string& depth) {
    return install / "models" / "object" / folder / depth;
}

}  // namespace demodata
