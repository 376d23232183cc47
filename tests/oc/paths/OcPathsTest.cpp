/*
 * Checks how install paths are built and how the install folder is read from the registry. The
 * builders join the global g_InstallPath with fixed folders and the names they are given, and a
 * table of cases runs them in both renderer modes. The registry tests fill that same global
 * through OC_ReadInstallPath, which keeps a value once it has one. Tests therefore have to clear
 * g_InstallPath between them, or a later read would answer with an earlier test's folder.
 */
#include "oc/shell/OcPaths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "LIBWIN/engine/mesh/RendererMode.h"
#include "platform/ddraw.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

namespace fs = std::filesystem;

constexpr char kInstall[] = "C:\\Games\\Tidewake";
constexpr char kKey[] = "Software\\Brindle System\\Tidewake Demo";

// g_InstallPath owns an array made with new[], so the old one is released first and the new one
// must be made the same way. std::string::copy writes no terminator, which is why the last line
// adds it.
void SetInstallPath(const std::string& text) {
    delete[] g_InstallPath;
    g_InstallPath = new char[text.size() + 1];
    text.copy(g_InstallPath, text.size());
    g_InstallPath[text.size()] = '\0';
}

// Setting the pointer to null allows a second call and makes OC_ReadInstallPath go to the registry
// again.
void ClearInstallPath() {
    delete[] g_InstallPath;
    g_InstallPath = nullptr;
}

struct PathCase {
    const char* name;
    // Picks the depth folder in object paths: true gives "24" and false gives "8".
    bool accelerator;
    std::function<int(char*)> build;
    const char* expected;  // after the install folder
};

// GoogleTest finds this overload by argument type and prints the case's name in failures in place
// of its raw bytes.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class PathBuilders : public ::testing::TestWithParam<PathCase> {
  protected:
    void TearDown() override { ClearInstallPath(); }
};

TEST_P(PathBuilders, JoinInstallFolderAndFixedFolders) {
    const PathCase& c = GetParam();
    SetInstallPath(kInstall);
    // The mode has to be set before OC_SelectDepthFolder, which picks the folder that the object
    // builders then use.
    Direct3DMode = c.accelerator ? 1 : 0;
    ASSERT_EQ(OC_SelectDepthFolder(), 0);
    char out[OC_PATH_SIZE];
    std::fill(std::begin(out), std::end(out), 'z');  // the old contents are replaced
    ASSERT_EQ(c.build(out), 0);
    EXPECT_EQ(std::string(out), std::string(kInstall) + c.expected);
}

// Just the object rows contain the depth folder. The folder builders end in a backslash, so a file
// name can be added directly. OC_MakeInstallFilePath puts nothing between its parts, so its
// argument brings its own backslash, as "\log" does.
const PathCase kPaths[] = {
    {"ObjectAccelerator", true, [](char* o) { return OC_MakeObjectPath("sky", o); },
     "\\models\\object\\sky\\24\\"},
    {"ObjectSoftware", false, [](char* o) { return OC_MakeObjectPath("sky", o); },
     "\\models\\object\\sky\\8\\"},
    {"ObjectFileAccelerator", true, [](char* o) { return OC_MakeObjectFilePath("sky", "sky.lmo", o); },
     "\\models\\object\\sky\\24\\sky.lmo"},
    {"ObjectFileSoftware", false, [](char* o) { return OC_MakeObjectFilePath("PLAY", "PAL.BMP", o); },
     "\\models\\object\\PLAY\\8\\PAL.BMP"},
    {"Interface", true, [](char* o) { return OC_MakeInterfacePath(o); }, "\\models\\interface\\"},
    {"InterfaceFile", false, [](char* o) { return OC_MakeInterfaceFilePath("point.bmp", o); },
     "\\models\\interface\\point.bmp"},
    {"Gaming", true, [](char* o) { return OC_MakeGamingPath(o); }, "\\models\\interface\\gaming\\"},
    {"GamingFile", true, [](char* o) { return OC_MakeGamingFilePath("loading.bmp", o); },
     "\\models\\interface\\gaming\\loading.bmp"},
    {"Gaming256", false, [](char* o) { return OC_MakeGaming256Path(o); },
     "\\models\\interface\\gaming\\256bmp\\"},
    {"Sound", true, [](char* o) { return OC_MakeSoundPath("reel", o); }, "\\models\\sound\\reel\\"},
    {"SoundFile", false, [](char* o) { return OC_MakeSoundFilePath("reel", "S14.WAV", o); },
     "\\models\\sound\\reel\\S14.WAV"},
    {"InstallFile", true, [](char* o) { return OC_MakeInstallFilePath("\\log", o); }, "\\log"},
};

// The case name becomes part of the test name, so names must be unique and contain no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Builders, PathBuilders, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// The limit counts the terminator: the longest path has OC_PATH_SIZE - 1 characters. One more
// gives -1 and an empty text, not a shortened path that could name some other file.
TEST(PathLimits, PathThatWouldNotFitLeavesAnEmptyBuffer) {
    std::string install(500, 'i');
    SetInstallPath(install);
    char out[OC_PATH_SIZE];
    // install + name is exactly the longest text the buffer holds.
    std::string fits(OC_PATH_SIZE - 1 - install.size(), 'n');
    ASSERT_EQ(OC_MakeInstallFilePath(fits.c_str(), out), 0);
    EXPECT_EQ(std::string(out).size(), OC_PATH_SIZE - 1);

    std::string tooLong = fits + "n";
    // The buffer is made non-empty first, so the empty text checked below must come from the call.
    out[0] = 'x';
    EXPECT_EQ(OC_MakeInstallFilePath(tooLong.c_str(), out), -1);
    EXPECT_EQ(out[0], '\0');
    std::string folder(600, 'f');
    out[0] = 'x';
    EXPECT_EQ(OC_MakeObjectFilePath(folder.c_str(), "a.lmo", out), -1);
    EXPECT_EQ(out[0], '\0');
    ClearInstallPath();
}

// Each test gets an empty registry of its own.
class InstallPathTest : public ::testing::Test {
  protected:
    // The process id and test name in the folder keep parallel runs apart. The folder is emptied
    // and the variable set before any registry call, and g_InstallPath is cleared so that the
    // first read really reaches the registry.
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("ocpaths-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        ::setenv("TIDEWAKE_REGISTRY_DIR", dir_.c_str(), 1);
        ClearInstallPath();
    }
    void TearDown() override {
        platform::testing::DisarmAll();
        ClearInstallPath();
        fs::remove_all(dir_);
    }

    // Creates the installer's key, with the value when given.
    void Install(const BYTE* data, DWORD size, DWORD type = REG_SZ) {
        HKEY key = nullptr;
        // An assertion that fails here leaves just this helper, and the calling test goes on.
        // RegCreateKeyExA opens a key that already exists, so a test may call Install twice to
        // replace the value.
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        if (data) {
            ASSERT_EQ(RegSetValueExA(key, "InstallPath", 0, type, data, size), ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }
    void Install(const std::string& text) {
        // The size includes the terminating zero, as the registry expects for REG_SZ.
        Install(reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
    }

    fs::path dir_;
};

TEST_F(InstallPathTest, MissingKeyIsNotFound) {
    EXPECT_EQ(OC_ReadInstallPath(), DDERR_NOTFOUND);
    EXPECT_EQ(g_InstallPath, nullptr);
}

// The key exists but has no value, which must give the same answer as a missing key.
TEST_F(InstallPathTest, MissingValueIsNotFound) {
    Install(nullptr, 0);
    EXPECT_EQ(OC_ReadInstallPath(), DDERR_NOTFOUND);
    EXPECT_EQ(g_InstallPath, nullptr);
}

TEST_F(InstallPathTest, ValueReadOnceThenKept) {
    Install(kInstall);
    ASSERT_EQ(OC_ReadInstallPath(), 0);
    ASSERT_NE(g_InstallPath, nullptr);
    EXPECT_STREQ(g_InstallPath, kInstall);
    char* first = g_InstallPath;

    // The second call answers without the registry.
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Brindle System"), ERROR_SUCCESS);
    platform::testing::Arm("registry.missing=InstallPath");
    EXPECT_EQ(OC_ReadInstallPath(), 0);
    // Comparing the pointer and not just the text shows that the array was not replaced, so a
    // pointer taken earlier stays usable.
    EXPECT_EQ(g_InstallPath, first);
    EXPECT_STREQ(g_InstallPath, kInstall);
}

TEST_F(InstallPathTest, ValueReportedMissingIsNotFound) {
    Install(kInstall);
    platform::testing::Arm("registry.missing=InstallPath");
    EXPECT_EQ(OC_ReadInstallPath(), DDERR_NOTFOUND);
}

TEST_F(InstallPathTest, ValueLongerThanTheBufferIsNotFound) {
    // The value is longer than the 512-byte read buffer. It is refused as a whole, because a cut
    // folder name would point somewhere else.
    Install(std::string(600, 'p'));
    EXPECT_EQ(OC_ReadInstallPath(), DDERR_NOTFOUND);
    EXPECT_EQ(g_InstallPath, nullptr);
}

// The 512 bytes fit exactly, but the last one has to give way to the terminator, leaving 511
// characters. The value is stored as REG_BINARY and still accepted, so the reader does not insist
// on REG_SZ.
TEST_F(InstallPathTest, ValueWithoutTerminatorIsCutWithinTheBuffer) {
    std::string raw(512, 'q');  // fills the whole buffer, no terminating zero
    Install(reinterpret_cast<const BYTE*>(raw.data()), static_cast<DWORD>(raw.size()), REG_BINARY);
    ASSERT_EQ(OC_ReadInstallPath(), 0);
    EXPECT_EQ(std::string(g_InstallPath), std::string(511, 'q'));
}

}  // namespace

namespace {

// An empty folder would put the log and "3d.dat" at the filesystem root.
TEST_F(InstallPathTest, EmptyValueIsNotInstalled) {
    Install("");
    EXPECT_EQ(OC_ReadInstallPath(), DDERR_NOTFOUND);
    EXPECT_EQ(g_InstallPath, nullptr);
    // Four zero bytes have a size but contain no text, so a check of the value's size alone would
    // take them for a folder.
    const BYTE zero[4] = {};
    Install(zero, sizeof zero, REG_BINARY);
    EXPECT_EQ(OC_ReadInstallPath(), DDERR_NOTFOUND);
}

}  // namespace
