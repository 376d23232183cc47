/*
 * Checks that ResolvePath turns a path with backslashes and any letter case into the spelling
 * found on disk, and that OpenFile finds and creates files in the same way. Each suite using the
 * fixture builds a small folder tree under its own temporary root and removes it at the end. A
 * table of cases runs against that tree twice, with absolute and with relative paths.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// root/Models/Interface/PAL.BMP, root/play/, root/Dup and root/dup.
class ResolvePathTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // mkdtemp writes the folder's name over the X characters, so this must be a writable
        // array.
        char pattern[] = "/tmp/resolveXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ + "/Models/Interface");
        fs::create_directories(root_ + "/play");
        // Two folders that differ only in case need a case-sensitive file system.
        fs::create_directories(root_ + "/Dup");
        fs::create_directories(root_ + "/dup");
        std::ofstream(root_ + "/Models/Interface/PAL.BMP") << "bmp";
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    static std::string root_;
};
std::string ResolvePathTest::root_;

struct ResolveCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* given;     // below the root, with "\" separators
    const char* expected;  // below the root
};

// GoogleTest finds this by its argument type and prints the path for a failed case instead of raw
// bytes.
void PrintTo(const ResolveCase& c, std::ostream* out) {
    *out << c.given;
}

class ResolveTable : public ResolvePathTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolveTable, AbsolutePath) {
    const ResolveCase& c = GetParam();
    std::string given = root_ + c.given;
    EXPECT_EQ(platform::ResolvePath(given.c_str()), root_ + c.expected);
}

// The same cases relative to the current folder.
TEST_P(ResolveTable, RelativePath) {
    const ResolveCase& c = GetParam();
    fs::path saved = fs::current_path();
    fs::current_path(root_);
    std::string given = c.given + 1;  // without the leading separator
    std::string resolved = platform::ResolvePath(given.c_str());
    // The current folder belongs to the whole process, so it is restored before the check and
    // before the tree is removed.
    fs::current_path(saved);
    EXPECT_EQ(resolved, std::string(c.expected + 1));
}

// Matching goes component by component, and what does not exist keeps the given spelling: in
// "\models\Sound\S14.WAV" only the first part becomes "Models". A ".." stays in the result, and
// where both spellings exist the exact one wins.
const ResolveCase kCases[] = {
    {"Exact", "\\Models\\Interface\\PAL.BMP", "/Models/Interface/PAL.BMP"},
    {"CasePerComponent", "\\models\\INTERFACE\\pal.bmp", "/Models/Interface/PAL.BMP"},
    {"ForwardSlashes", "/MODELS/interface/Pal.Bmp", "/Models/Interface/PAL.BMP"},
    {"MixedSeparators", "\\models/interface\\pal.bmp", "/Models/Interface/PAL.BMP"},
    {"MissingFileKeepsSpelling", "\\models\\interface\\New.Bmp", "/Models/Interface/New.Bmp"},
    {"MissingFolderKeepsSpelling", "\\models\\Sound\\S14.WAV", "/Models/Sound/S14.WAV"},
    {"TrailingSeparator", "\\MODELS\\interface\\", "/Models/Interface/"},
    {"DotDot", "\\Models\\..\\PLAY", "/Models/../play"},
    {"ExactSpellingPreferred", "\\dup", "/dup"},
    {"ExactSpellingPreferredOther", "\\Dup", "/Dup"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ResolveTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ResolveCase>& info) { return info.param.name; });

TEST(ResolvePathEdges, EmptyRootAndNull) {
    EXPECT_EQ(platform::ResolvePath(nullptr), "");
    EXPECT_EQ(platform::ResolvePath(""), "");
    EXPECT_EQ(platform::ResolvePath("\\"), "/");
    EXPECT_EQ(platform::ResolvePath("/"), "/");
}

TEST_F(ResolvePathTest, OpenFileReadsAnyCaseAndCreatesWithTheGivenSpelling) {
    std::string existing = root_ + "\\MODELS\\interface\\pal.bmp";
    std::FILE* in = platform::OpenFile(existing.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    // Three bytes are read into four zeroed ones, which leaves the terminator for the comparison.
    char text[4] = {};
    EXPECT_EQ(std::fread(text, 1, 3, in), 3u);
    std::fclose(in);
    EXPECT_STREQ(text, "bmp");

    // The existing folder is matched as "Models", while the new file keeps the name "Record.DAT"
    // as given.
    std::string created = root_ + "\\models\\Record.DAT";
    std::FILE* out = platform::OpenFile(created.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
    EXPECT_TRUE(fs::exists(root_ + "/Models/Record.DAT"));
    EXPECT_EQ(platform::OpenFile(nullptr, "rb"), nullptr);
}

}  // namespace
