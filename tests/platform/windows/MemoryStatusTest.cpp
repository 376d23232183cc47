/*
 * Compares what GlobalMemoryStatus reports with figures the test reads from /proc/meminfo itself,
 * then repeats the call under armed test controls that change the reported values. Expected totals
 * are computed in 64-bit bytes and cut to the DWORD range before the comparison. The fixture
 * disarms the controls after each test, so a failed assertion cannot leave one armed for the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/testing.h"
#include "platform/windows.h"

namespace {

unsigned long long MeminfoBytes(const std::string& field) {
    std::ifstream in("/proc/meminfo");
    std::string name, unit;
    unsigned long long kb = 0;
    while (in >> name >> kb) {
        // Swallows the unit and line end, so the next read starts at a field name.
        std::getline(in, unit);
        if (name == field + ":") return kb * 1024;
    }
    return 0;
}

// Saturates instead of wrapping: 8 GiB gives 0xFFFFFFFF, where a plain cast would give 0.
DWORD Clamp(unsigned long long bytes) {
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(bytes);
}

class MemoryStatusTest : public ::testing::Test {
  protected:
    void TearDown() override { platform::testing::DisarmAll(); }
};

TEST_F(MemoryStatusTest, PageFileIsPhysicalMemoryPlusSwap) {
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof status);
    unsigned long long physical = MeminfoBytes("MemTotal");
    EXPECT_EQ(status.dwTotalPhys, Clamp(physical));
    EXPECT_EQ(status.dwTotalPageFile, Clamp(physical + MeminfoBytes("SwapTotal")));
    EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys) << "a machine without swap still has a page file";
    EXPECT_GT(status.dwAvailPageFile, 0u);
    EXPECT_LE(status.dwMemoryLoad, 100u);
}

TEST_F(MemoryStatusTest, TestControls) {
    platform::testing::Arm("memory.nopagefile");
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwTotalPageFile, 0u);
    EXPECT_EQ(status.dwAvailPageFile, 0u);
    EXPECT_GT(status.dwTotalPhys, 0u);

    platform::testing::DisarmAll();
    platform::testing::Arm("memory.small");
    GlobalMemoryStatus(&status);
    // 16u << 20 is 16777216 bytes, or 16 MiB.
    EXPECT_EQ(status.dwTotalPhys, 16u << 20);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    GlobalMemoryStatus(nullptr);  // harmless
}

}  // namespace
