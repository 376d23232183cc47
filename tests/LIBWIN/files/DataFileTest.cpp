/*
 * Exercises DataFile on real files in a temporary directory made anew for each test. WriteAll and
 * ReadAll use standard streams, so what DataFile reads or leaves on disk is checked independently
 * of its own code. Failures arrive through g_FileErrorHook, which the fixture points at
 * RecordReport; tests then inspect the collected g_reports. Writers are closed or go out of scope
 * before their file is read back, since buffered bytes may not be on disk earlier.
 */
#include "LIBWIN/files/DataFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // Copies the whole stream buffer unformatted, so NULs and newlines come through as they are; a
    // missing or empty file gives an empty string.
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::pair<std::string, std::string>> g_reports;
void RecordReport(const char* context, const char* fileName) {
    // A null name is stored as text because std::string cannot be built from a null pointer.
    g_reports.emplace_back(context, fileName ? fileName : "(null)");
}

class DataFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Process id and test name keep parallel runs apart, and the removal below clears what an
        // earlier run with the same id left.
        dir_ = fs::temp_directory_path() / ("datafile-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        g_reports.clear();
        g_FileErrorHook = RecordReport;
    }
    void TearDown() override {
        g_FileErrorHook = nullptr;
        fs::remove_all(dir_);
    }

    std::string Path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(DataFileTest, WordsAreStoredLowByteFirst) {
    std::string path = Path("words.dat");
    {
        DataFile file;
        ASSERT_EQ(file.Open(path.c_str(), "wb"), 0);
        EXPECT_EQ(file.WriteWord(0x1234), 0x1234);
        // Bit 15 is set, so 0x8001 = 32769 comes back as 32769 - 65536 = -32767; ReadWord below
        // gives the same bytes as 32769.
        EXPECT_EQ(file.WriteWord(0x8001), -32767) << "the result is the value as a signed 16-bit number";
        file.Close();
    }
    EXPECT_EQ(ReadAll(path), std::string("\x34\x12\x01\x80", 4));

    DataFile file;
    ASSERT_EQ(file.Open(path.c_str(), "rb"), 0);
    EXPECT_EQ(file.ReadWord(), 0x1234u);
    EXPECT_EQ(file.ReadWord(), 0x8001u) << "zero-extended";
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(DataFileTest, FiveByteFileReadsToItsEnd) {
    std::string path = Path("five.dat");
    WriteAll(path, std::string("\x01\x02\x03\xCD\xAB", 5));
    DataFile file;
    ASSERT_EQ(file.Open(path.c_str(), "rb"), 0);
    EXPECT_EQ(file.Size(), 5u);
    EXPECT_STREQ(file.Name(), path.c_str());

    unsigned char bytes[8] = {};
    EXPECT_EQ(file.Read(bytes, 3), 3u);
    EXPECT_EQ(bytes[2], 0x03);
    EXPECT_EQ(file.ReadWord(), 0xABCDu);
    // A word is at most 0xFFFF, so the all-ones 32-bit result cannot be confused with data, not
    // even with the word 0xFFFF.
    EXPECT_EQ(file.ReadWord(), 0xFFFFFFFFu);
    EXPECT_EQ(file.Read(bytes, 4), 0u);
    // Both failures at the end are reported, with the file's name.
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0].second, path);
}

TEST_F(DataFileTest, ShortReadAndHalfWordAtTheEnd) {
    std::string path = Path("three.dat");
    WriteAll(path, "abc");
    DataFile file;
    ASSERT_EQ(file.Open(path.c_str(), "rb"), 0);
    char bytes[8] = {};
    EXPECT_EQ(file.Read(bytes, 2), 2u);
    EXPECT_EQ(file.ReadWord(), 0xFFFFFFFFu) << "one byte left is not a word";
    EXPECT_TRUE(g_reports.size() == 1u && g_reports[0].first == "read word");

    // The reopened file starts at offset 0 again, so all three bytes can be read once more.
    ASSERT_EQ(file.Open(path.c_str(), "rb"), 0);  // reopening closes the first stream
    EXPECT_EQ(file.Read(bytes, 8), 3u) << "fewer than asked at the end, not an error";
    EXPECT_EQ(g_reports.size(), 1u);
}

TEST_F(DataFileTest, FailedOpenLeavesAHarmlessClosedObject) {
    std::string missing = Path("missing.dat");
    {
        DataFile file;
        // After a failed open the calls below must still be harmless, each with its own failure
        // value: 0 bytes, all ones, or -1.
        EXPECT_EQ(file.Open(missing.c_str(), "rb"), -1);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Name(), nullptr) << "no name is kept";
        EXPECT_EQ(file.Size(), 0u);
        char byte = 0;
        EXPECT_EQ(file.Read(&byte, 1), 0u);
        EXPECT_EQ(file.Write(&byte, 1), 0u);
        EXPECT_EQ(file.ReadWord(), 0xFFFFFFFFu);
        EXPECT_EQ(file.WriteWord(7), -1);
        file.Close();
        file.Close();
    }  // the destructor on the failed object
    ASSERT_FALSE(g_reports.empty());
    EXPECT_EQ(g_reports[0], std::make_pair(std::string("open"), missing));
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(DataFileTest, NameStaysAfterClose) {
    std::string path = Path("kept.dat");
    DataFile file;
    ASSERT_EQ(file.Open(path.c_str(), "wb"), 0);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_STREQ(file.Name(), path.c_str());
}

TEST_F(DataFileTest, OpenModes) {
    std::string path = Path("modes.dat");
    WriteAll(path, "0123456789");
    {
        DataFile file;  // a read-only stream refuses writes
        ASSERT_EQ(file.Open(path.c_str(), "rb"), 0);
        EXPECT_EQ(file.Size(), 10u);
        EXPECT_EQ(file.Write("x", 1), 0u);
        EXPECT_EQ(file.WriteWord(0x4142), -1);
    }
    EXPECT_EQ(ReadAll(path), "0123456789");
    {
        DataFile file;  // read and write in place
        // The r+b mode keeps the old contents and starts at offset 0, so two bytes replace "01"
        // and the other eight stay.
        ASSERT_EQ(file.Open(path.c_str(), "r+b"), 0);
        EXPECT_EQ(file.Size(), 10u);
        EXPECT_EQ(file.Write("AB", 2), 2u);
    }
    EXPECT_EQ(ReadAll(path), "AB23456789");
    {
        DataFile file;  // writing truncates
        ASSERT_EQ(file.Open(path.c_str(), "wb"), 0);
        EXPECT_EQ(file.Size(), 0u);
        EXPECT_EQ(file.Write("xyz", 3), 3u);
    }
    EXPECT_EQ(ReadAll(path), "xyz");
}

// Game paths use "\" and may differ in case from the files on disk.
TEST_F(DataFileTest, OpensGamePathsThroughTheResolver) {
    fs::create_directories(dir_ / "Settings");
    WriteAll(dir_ / "Settings" / "SV.DAT", "ok");
    // Backslashes and lower case differ from Settings/SV.DAT on disk, so a plain open of this
    // string would fail on a case-sensitive file system.
    std::string gamePath = dir_.string() + "\\settings\\sv.dat";
    DataFile file;
    ASSERT_EQ(file.Open(gamePath.c_str(), "rb"), 0);
    EXPECT_EQ(file.Size(), 2u);
}

}  // namespace
