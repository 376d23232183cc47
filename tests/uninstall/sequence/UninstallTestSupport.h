// A throw-away install folder and registry for the uninstaller's tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/windows.h"

namespace uninstall_test {

namespace fs = std::filesystem;

class InstallFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/uninstallXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        install = root + "/Tidewake Demo";
        fs::create_directories(install);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    }
    void TearDown() override {
        for (auto& entry : fs::recursive_directory_iterator(root))
            if (!entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    std::string Make(const std::string& relative, const std::string& text = "x") {
        fs::path path = fs::path(install) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path.string();
    }
    static void SetString(HKEY hive, const char* key, const char* name, const std::string& value) {
        HKEY opened = nullptr;
        ASSERT_EQ(RegCreateKeyExA(hive, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
        RegCloseKey(opened);
    }
    void RegisterInstall(const std::string& folder) {
        SetString(HKEY_LOCAL_MACHINE, "Software\\Brindle System\\Tidewake Demo", "InstallPath", folder);
    }

    std::string root;
    std::string install;
};

}  // namespace uninstall_test
