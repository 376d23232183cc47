// A throw-away install folder and a clean game-mode state for one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "oc/shell/OcPaths.h"
#include "platform/testing.h"

// Gives each test an empty folder named after it and points g_InstallPath there. Faults are
// disarmed and the clock is set to 1000, so neither carries over from an earlier test. Derived
// fixtures that override SetUp or TearDown must call these as well.
class GameModeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tmp = std::getenv("TEST_TMPDIR");
        install = std::filesystem::path(tmp ? tmp : "/tmp/") /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(install);
        std::filesystem::create_directories(install);
        const std::string text = install.string();
        delete[] g_InstallPath;
        g_InstallPath = new char[text.size() + 1];
        std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
        platform::testing::DisarmAll();
        platform::testing::SetClock(1000);
    }
    void TearDown() override {
        platform::testing::DisarmAll();
        delete[] g_InstallPath;
        // Null keeps the next SetUp's delete[] from freeing the same array twice.
        g_InstallPath = nullptr;
    }

    std::filesystem::path install;
};
