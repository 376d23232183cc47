// The Win32 file calls on host files: Windows results for read-only files,
// folders and missing names, links left alone, and the ".lnk"/".exe" names.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/shlobj.h"
#include "platform/winfiles.h"

namespace {

namespace fs = std::filesystem;

// Make creates files under their host spelling, and Game names them the Windows way, with a
// backslash after the root and often in another case. The tests pass Game's path to the call and
// check the result on disk by the host path.
class Win32Files : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/win32filesXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        // Deleting entries needs write and search rights on the folder, so the owner's rights go
        // back on the root before remove_all.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root_);
    }
    std::string Make(const std::string& relative, const std::string& text = "x") {
        fs::path path = fs::path(root_) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path.string();
    }
    std::string Game(const std::string& relative) const { return root_ + "\\" + relative; }

    std::string root_;
};

TEST_F(Win32Files, FindFirstFileFindsNamedFilesWhateverTheirCase) {
    Make("Models/Interface/PAL.BMP", "12345");
    WIN32_FIND_DATAA found;
    // All three components differ in case from the disk, yet cFileName has to give the disk's
    // spelling of the last one.
    HANDLE search = FindFirstFileA(Game("models\\interface\\pal.bmp").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(found.cFileName, "PAL.BMP");
    EXPECT_EQ(found.nFileSizeLow, 5u);
    EXPECT_EQ(found.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(FindClose(search));

    search = FindFirstFileA(Game("Models").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);

    EXPECT_EQ(FindFirstFileA(Game("missing.bmp").c_str(), &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Patterns are refused with their own error, so a caller can tell a wildcard from a name that
    // is missing.
    EXPECT_EQ(FindFirstFileA(Game("*.bmp").c_str(), &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// "<name>.exe" is the program "<name>", "<name>.lnk" the desktop entry, unless
// a file of the Windows name itself exists.
TEST_F(Win32Files, WindowsProgramAndShortcutNamesFindTheirHostFiles) {
    // Velkin exists both with and without the suffix, so its row shows that the exact name wins.
    // Other.exe has no host file at all, and its path comes back with the name as given.
    Make("Marrowbay");
    Make("Velkin.exe");
    Make("Velkin");
    Make("menu/Tidewake Demo.desktop");
    struct Case {
        const char* given;
        const char* host;
    } cases[] = {
        {"Marrowbay.exe", "Marrowbay"},
        {"MARROWBAY.EXE", "Marrowbay"},
        {"Velkin.exe", "Velkin.exe"},
        {"menu\\Tidewake Demo.lnk", "menu/Tidewake Demo.desktop"},
        {"menu\\tidewake demo.LNK", "menu/Tidewake Demo.desktop"},
        {"Other.exe", "Other.exe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ResolvePath(Game(c.given).c_str()), root_ + "/" + c.host) << c.given;
    }
    // Only the last component: a folder is never renamed.
    Make("bin/x");
    // bin/x does exist, so dropping the suffix from the folder would find it by mistake; the path
    // must keep bin.exe.
    EXPECT_EQ(platform::ResolvePath(Game("bin.exe\\x").c_str()), root_ + "/bin.exe/x");
}

TEST_F(Win32Files, ReadOnlyFilesAreDeletedOnlyAfterTheirAttributesAreReset) {
    std::string file = Make("3d.dat");
    ::chmod(file.c_str(), 0444);
    // POSIX lets a read-only file be unlinked when its folder is writable, so this refusal has to
    // come from a check of the file's own mode.
    EXPECT_FALSE(DeleteFileA(Game("3d.dat").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(SetFileAttributesA(Game("3D.DAT").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileA(Game("3d.dat").c_str()));
    EXPECT_FALSE(fs::exists(file));

    std::string other = Make("log");
    EXPECT_TRUE(SetFileAttributesA(Game("log").c_str(), FILE_ATTRIBUTE_READONLY));
    struct stat info;
    ASSERT_EQ(::stat(other.c_str(), &info), 0);
    // 0222 covers the write bits of owner, group and others, and the attribute has to clear all
    // three.
    EXPECT_EQ(info.st_mode & 0222, 0u);
}

TEST_F(Win32Files, DeleteFileRefusesFoldersAndReportsMissingFiles) {
    fs::create_directories(root_ + "/models");
    EXPECT_FALSE(DeleteFileA(Game("models").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileA(Game("log").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(SetFileAttributesA(Game("log").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A link in the game's folder goes, what it points at stays as it was.
TEST_F(Win32Files, LinksAreRemovedAndTheirTargetsLeftAlone) {
    // The mode 0444 set next acts as a marker: had the attribute call followed the link, write
    // bits would show up on the target.
    std::string target = Make("outside/keep.txt");
    ::chmod(target.c_str(), 0444);
    fs::create_symlink(target, root_ + "/link.txt");
    EXPECT_TRUE(SetFileAttributesA(Game("link.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    // The target is read-only, but that does not block deleting the link to it.
    EXPECT_TRUE(DeleteFileA(Game("link.txt").c_str()));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(fs::is_symlink(root_ + "/link.txt"));

    fs::create_directory_symlink(root_ + "/outside", root_ + "/folderlink");
    // A link to a folder gets the same error as a plain file, even though its target is a folder.
    EXPECT_FALSE(RemoveDirectoryA(Game("folderlink").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(Win32Files, RemoveDirectoryRemovesOnlyEmptyFolders) {
    Make("Models/Sound/Click.wav");
    EXPECT_FALSE(RemoveDirectoryA(Game("models\\sound").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(RemoveDirectoryA(Game("models\\sound\\click.wav").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_FALSE(RemoveDirectoryA(Game("models\\gone").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    fs::remove(root_ + "/Models/Sound/Click.wav");
    EXPECT_TRUE(RemoveDirectoryA(Game("models\\sound").c_str()));
    EXPECT_FALSE(fs::exists(root_ + "/Models/Sound"));
}

TEST_F(Win32Files, WindowsAndProgramsFoldersLieInTheUsersDataFolder) {
    // The environment belongs to the whole process, so the old value is copied before setenv,
    // which may invalidate getenv's pointer.
    std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    char buffer[MAX_PATH];
    std::string windows = root_ + "/tidewake/windows";
    // Success returns the length without the terminator. With the 21-character root that is 21 +
    // 17 = 38, and the call with room for 4 returns 39.
    EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), windows.size());
    EXPECT_EQ(std::string(buffer), windows);
    EXPECT_EQ(GetWindowsDirectoryA(buffer, 4), windows.size() + 1);  // the size it needs
    EXPECT_FALSE(fs::exists(windows));                               // asking creates nothing

    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, buffer, CSIDL_PROGRAMS, TRUE));
    EXPECT_EQ(std::string(buffer), root_ + "/applications");
    EXPECT_TRUE(fs::is_directory(root_ + "/applications"));
    // An unset variable was saved as empty text, so empty means unset again.
    if (saved.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
