// The uninstaller's path building and its file and folder tables.
#include <gtest/gtest.h>
#include <strings.h>

#include <set>
#include <string>

#include "uninstall/Uninstall.h"
#include "uninstall/UninstallTables.h"

namespace {

using uninstall::InstalledFiles;
using uninstall::InstalledFolders;
using uninstall::JoinPath;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('\\'));
}

// A root ends with its separator; it is not doubled.
TEST(UninstallPaths, FolderAndEntryJoinWithOneSeparator) {
    struct Case {
        const char* folder;
        const char* entry;
        const char* joined;
    } cases[] = {
        {"D:\\Games\\X", "\\Marrowbay.exe", "D:\\Games\\X\\Marrowbay.exe"},
        {"D:\\", "\\Marrowbay.exe", "D:\\Marrowbay.exe"},
        {"C:\\", "\\OC.scr", "C:\\OC.scr"},
        {"C:\\WINDOWS", "\\OC.scr", "C:\\WINDOWS\\OC.scr"},
        {"/", "\\Marrowbay.exe", "/Marrowbay.exe"},
        {"/opt/game/", "\\log", "/opt/game/log"},
        {"/abc", "\\log", "/abc\\log"},  // three characters, but no root
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.entry), c.joined) << c.folder;
    EXPECT_EQ(uninstall::GameProgramPathIn("D:\\Games\\X"), "D:\\Games\\X\\Marrowbay.exe");
}

TEST(UninstallTables, EveryEntryFitsItsSlotOnceAndStartsWithASeparator) {
    std::set<std::string> seen;
    for (const std::string& file : InstalledFiles()) {
        EXPECT_LT(file.size(), uninstall::kFileSlot) << file;
        EXPECT_EQ(file.front(), '\\') << file;
        EXPECT_TRUE(seen.insert(Lower(file)).second) << "twice: " << file;
    }
    for (const std::string& folder : InstalledFolders()) {
        EXPECT_LT(folder.size(), uninstall::kFolderSlot) << folder;
        EXPECT_EQ(folder.front(), '\\') << folder;
        EXPECT_TRUE(seen.insert(Lower(folder)).second) << "twice: " << folder;
    }
}

// The records and log go first, the uninstaller itself last.
TEST(UninstallTables, FilesFollowTheInstallationsOrder) {
    const std::vector<std::string>& files = InstalledFiles();
    ASSERT_GT(files.size(), 250u);
    EXPECT_EQ(files[0], "\\3d.dat");
    EXPECT_EQ(files[8], "\\log");
    EXPECT_EQ(files[10], "\\Models\\Interface\\album00.bmp");
    EXPECT_EQ(files[29], "\\Models\\Interface\\album19.bmp");
    EXPECT_EQ(files[30], "\\Marrowbay.exe");
    EXPECT_EQ(files[files.size() - 3], "\\Velkin.exe");
    EXPECT_EQ(files.back(), "\\uninstall.exe");
    auto at = [&](const std::string& path) {
        return std::find(files.begin(), files.end(), path) - files.begin();
    };
    // A boat's software-renderer folder before its accelerator folder, a fish's the other way round.
    EXPECT_LT(at("\\models\\Object\\1sm\\8\\1sm.lmo"), at("\\models\\Object\\1sm\\24\\1sm.lmo"));
    EXPECT_LT(at("\\models\\Object\\whiteshark\\24\\whit-ani.lmo"),
              at("\\models\\Object\\whiteshark\\8\\whit-ani.lmo"));
    EXPECT_LT(at("\\models\\Object\\Sea\\24\\ff0180.bmp"), at("\\models\\Object\\Sea\\24\\WaterLight.bmp"));
}

// Every folder goes after the folders below it, and every file lies in the
// install folder or a folder of the table, so that nothing keeps a folder.
TEST(UninstallTables, FoldersGoDeepestFirstAndHoldEveryFile) {
    const std::vector<std::string>& folders = InstalledFolders();
    EXPECT_EQ(folders.front(), "\\models\\interface\\gaming\\256bmp");
    EXPECT_EQ(folders.back(), "\\models");
    std::set<std::string> removed;
    for (const std::string& folder : folders) {
        for (const std::string& other : folders) {
            if (Lower(other).rfind(Lower(folder) + "\\", 0) == 0) {
                EXPECT_TRUE(removed.count(Lower(other))) << other << " must go before " << folder;
            }
        }
        removed.insert(Lower(folder));
    }
    for (const std::string& file : InstalledFiles()) {
        std::string folder = FolderOf(file);
        EXPECT_TRUE(folder.empty() || removed.count(Lower(folder))) << file;
    }
}

}  // namespace
