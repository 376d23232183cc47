/*
 * Runs the model writers once per program into a temporary folder and builds paths into the
 * result. GeneratedInstall does the writing on its first call, and ObjectFile goes through it, so
 * neither needs any setup.
 */
#include "generated_set.h"

#include <unistd.h>

#include <string>

#include "tools/demodata/models.h"

namespace lmotest {

void GenerateModels(const std::filesystem::path& dir) {
    demodata::WriteBoatModels(dir);
    demodata::WriteFishModels(dir);
    demodata::WriteSeagullModel(dir);
    demodata::WriteSkyAndSea(dir);
}

namespace {

// A folder of its own, removed when the program ends.
struct TemporaryFolder {
    // A copy's destructor would delete the folder while the original still uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    // The process id keeps test programs running side by side apart. Ids get reused, so a leftover
    // folder is emptied first.
    explicit TemporaryFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // The error_code overload reports a failure without throwing out of the destructor.
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

}  // namespace

const std::filesystem::path& GeneratedInstall() {
    static const TemporaryFolder folder("tidewake-models");
    // Initialised after folder, whose path it needs; the comma expression turns the void call into
    // a value.
    static const bool generated = (GenerateModels(folder.path), true);
    (void)generated;
    return folder.path;
}

std::filesystem::path ObjectFile(const std::string& folder, const std::string& depth,
                                 const std::string& file) {
    return GeneratedInstall() / "models" / "object" / folder / depth / file;
}

}  // namespace lmotest
