// The main of every unit-test program: each process gets its own temporary
// folder, registry and runtime folder, so test programs and the single tests
// ctest runs side by side never share files, and leave none behind. Tests never open a real window:
// the headless backend is chosen here, so a test program run by hand behaves
// as it does under ctest.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    ::setenv("TIDEWAKE_BACKEND", "headless", 0);
    char pattern[] = "/tmp/tidewake-test-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (folder) {
        const std::string root = folder;
        ::setenv("TEST_TMPDIR", (root + "/").c_str(), 1);
        // Whatever a test puts in the system's temporary folder goes with this one.
        ::setenv("TMPDIR", root.c_str(), 1);
        ::setenv("TIDEWAKE_REGISTRY_DIR", (root + "/registry").c_str(), 0);
        ::setenv("TIDEWAKE_RUNTIME_DIR", (root + "/runtime").c_str(), 0);
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (folder) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return result;
}
