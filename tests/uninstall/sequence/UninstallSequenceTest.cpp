// The uninstall sequence on a throw-away install folder: what it deletes,
// what it leaves, what it refuses and how the progress runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "platform/files.h"
#include "tests/uninstall/sequence/UninstallTestSupport.h"
#include "uninstall/InstallFolderCheck.h"
#include "uninstall/Uninstall.h"
#include "uninstall/UninstallTables.h"

namespace {

using uninstall::CheckInstallFolder;
using uninstall::FolderVerdict;
using uninstall_test::InstallFolder;
using uninstall_test::fs::exists;

// Deletes with 0 as the last argument, where the progress test passes 1. The result lists what
// could not be deleted, so an empty one means that no failure was reported.
std::vector<DeleteFailure> DeleteQuietly(const std::string& install) {
    return DeleteInstalledFiles(install, CWnd::GetDesktopWindow(), 0);
}

using FolderCheckTest = InstallFolder;

// Checks verdicts for different spellings of the install folder and for folders that must be
// refused. The spellings with a trailing slash, with dot segments or in lower case all have to
// come out as the one canonical path. The refusals cover the root, also when reached by climbing
// up with "..", system folders and folders below them, an existing folder without the game, and a
// missing one.
TEST_F(FolderCheckTest, OnlyAFolderHoldingTheGameIsAccepted) {
    Make("Marrowbay");
    std::string canonical = uninstall_test::fs::canonical(install).string();
    struct Case {
        std::string folder;
        FolderVerdict verdict;
    } cases[] = {
        {install, FolderVerdict::Accepted},
        {install + "/", FolderVerdict::Accepted},
        {root + "/./Tidewake Demo/../Tidewake Demo", FolderVerdict::Accepted},
        {root + "/tidewake demo", FolderVerdict::Accepted},  // names match whatever their case
        {"/", FolderVerdict::Root},
        {root + "/../..", FolderVerdict::Root},
        {"/usr", FolderVerdict::SystemFolder},
        {"/etc", FolderVerdict::SystemFolder},
        {"/usr/bin", FolderVerdict::SystemFolder},
        {"/var/lib", FolderVerdict::SystemFolder},
        {root, FolderVerdict::NotTheGame},
        {root + "/gone", FolderVerdict::Missing},
    };
    for (const Case& c : cases) {
        // The empty second argument names no running uninstaller, so acceptance rests on the game
        // program found in the folder.
        auto check = CheckInstallFolder(c.folder, "");
        EXPECT_EQ(check.verdict, c.verdict) << c.folder;
        // The canonical path is compared for accepted folders only; the test asks nothing of it
        // after a refusal.
        if (c.verdict == FolderVerdict::Accepted) {
            EXPECT_EQ(check.canonical, canonical) << c.folder;
        }
    }
}

TEST_F(FolderCheckTest, HomeFoldersAreRefusedEvenThroughALinkOrHoldingTheGame) {
    // HOME belongs to the whole process, so its value is kept and put back for the tests that run
    // after this one.
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string home = root + "/home";
    uninstall_test::fs::create_directories(home + "/games");
    // The home folder gets a game program of its own, so it would pass the check for the game; the
    // refusal has to come from its being a home.
    std::ofstream(home + "/Marrowbay") << "x";
    uninstall_test::fs::create_directory_symlink(home, root + "/link");
    ::setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(CheckInstallFolder(home, "").verdict, FolderVerdict::HomeFolder);
    EXPECT_EQ(CheckInstallFolder(root + "/link", "").verdict, FolderVerdict::HomeFolder);
    // Deleting in a folder above the home could reach the home as well, so it gets the same
    // verdict.
    EXPECT_EQ(CheckInstallFolder(root, "").verdict, FolderVerdict::HomeFolder) << "a folder above a home";
    // A folder below the home is not refused for its place: it gets as far as the check for the
    // game and fails there, because it is empty.
    EXPECT_EQ(CheckInstallFolder(home + "/games", "").verdict, FolderVerdict::NotTheGame);
    ::setenv("HOME", savedHome.c_str(), 1);
}

// With the game program gone, the folder of the uninstaller that runs is
// still the game's: the install step put it beside the game.
TEST_F(FolderCheckTest, TheRunningUninstallersFolderIsTheGamesEvenWithoutTheGame) {
    std::string canonical = uninstall_test::fs::canonical(install).string();
    // No Marrowbay is made in this test, so only the match between the folder and the
    // uninstaller's own folder can lead to acceptance.
    EXPECT_EQ(CheckInstallFolder(install, canonical).verdict, FolderVerdict::Accepted);
    // The uninstaller's folder has to be the checked folder itself; being its parent is not
    // enough.
    EXPECT_EQ(CheckInstallFolder(install, root).verdict, FolderVerdict::NotTheGame);
    EXPECT_NE(uninstall::RefusalMessage(install, FolderVerdict::NotTheGame).find("Nothing was deleted."),
              std::string::npos);
}

using DeletionTest = InstallFolder;

// Mixes files from the deletion table with one the table does not know. What the table names goes,
// along with folders that end up empty, while the unknown file keeps its folder and every folder
// above it.
TEST_F(DeletionTest, TableFilesGoAndTheUsersFilesStayWithTheirFolders) {
    std::string canonical = uninstall_test::fs::canonical(install).string();
    Make("Marrowbay");
    Make("log");
    // Made read-only below: removing a file needs write permission on its folder and not on the
    // file, so this one has to go like the others.
    std::string readOnly = Make("fn.tbx");
    ::chmod(readOnly.c_str(), 0444);
    Make("models/interface/point.bmp");
    // Two files in sibling folders three levels down: models/object can only disappear if the
    // folders are removed from the deepest upwards.
    Make("models/object/1sm/8/1sm.lmo");
    Make("models/object/1sm/24/1sm.lmo");
    std::string mine = Make("models/interface/my notes.txt");
    // The screensaver lies outside the install folder, in the Windows folder, and is still one of
    // the files to delete.
    std::string screensaver = root + "/data/tidewake/windows/OC.scr";
    uninstall_test::fs::create_directories(root + "/data/tidewake/windows");
    std::ofstream(screensaver) << "scr";

    EXPECT_TRUE(DeleteQuietly(canonical).empty());
    for (const char* gone : {"Marrowbay", "log", "fn.tbx", "models/interface/point.bmp", "models/object"})
        EXPECT_FALSE(exists(install + "/" + gone)) << gone;
    EXPECT_FALSE(exists(screensaver));
    EXPECT_TRUE(exists(mine));
    // Still there because it holds the user's notes; the install folder stays for the same reason.
    EXPECT_TRUE(exists(install + "/models/interface"));
    EXPECT_TRUE(exists(install));
}

TEST_F(DeletionTest, AFullInstallationLeavesNothing) {
    std::string canonical = uninstall_test::fs::canonical(install).string();
    // Each file where the game finds it, folders named in any case made once.
    for (std::string file : uninstall::InstalledFiles()) {
        // Programs are installed without their .exe ending, with \Velkin.exe as the one exception:
        // \Marrowbay.exe would become \Marrowbay. The length test comes first because size() - 4
        // would wrap around for a shorter name and compare would throw.
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".exe") == 0 && file != "\\Velkin.exe")
            file.resize(file.size() - 4);
        // Turns the table's backslashes into a host path and reuses a folder that already exists
        // under another case, so the tree does not split into Sound and sound.
        std::string host = platform::ResolvePath((install + file).c_str());
        uninstall_test::fs::create_directories(uninstall_test::fs::path(host).parent_path());
        std::ofstream(host) << "x";
    }
    EXPECT_TRUE(DeleteQuietly(canonical).empty());
    // With no foreign file left anywhere, the install folder itself goes too.
    EXPECT_FALSE(exists(install));
}

// A folder of the table that leads out of the install folder is not followed.
TEST_F(DeletionTest, NothingOutsideTheInstallFolderIsTouched) {
    std::string canonical = uninstall_test::fs::canonical(install).string();
    Make("Marrowbay");
    std::string outside = root + "/elsewhere";
    uninstall_test::fs::create_directories(outside);
    // Carries the name of a file in the table, so a deletion that followed the link below would
    // remove it.
    std::ofstream(outside + "/Click.wav") << "theirs";
    uninstall_test::fs::create_directories(install + "/models");
    // Puts a link where the table expects the folder models/Sound, so the path to Click.wav starts
    // inside the install folder and ends outside it.
    uninstall_test::fs::create_directory_symlink(outside, install + "/models/Sound");
    auto failures = DeleteQuietly(canonical);
    EXPECT_TRUE(exists(outside + "/Click.wav"));
    // ASSERT ends the test here if nothing was reported, as the message check below needs at least
    // one failure.
    ASSERT_FALSE(failures.empty());
    // The entry is reported with its reason and not passed over in silence.
    EXPECT_NE(uninstall::FailureMessage(failures).find("Click.wav: outside the install folder"),
              std::string::npos)
        << uninstall::FailureMessage(failures);
}

TEST_F(DeletionTest, AFileThatCannotBeDeletedIsReported) {
    // Root may delete from a folder whatever its mode, so the failure this test needs would not
    // occur.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root (the end-to-end test covers it)";
    std::string canonical = uninstall_test::fs::canonical(install).string();
    // The file stays writable; the mode 0555 set below takes write permission from its folder,
    // which is what deleting it requires.
    std::string wave = Make("models/Sound/Click.wav");
    ::chmod((install + "/models/Sound").c_str(), 0555);
    auto failures = DeleteQuietly(canonical);
    EXPECT_TRUE(exists(wave));
    ASSERT_FALSE(failures.empty());
    EXPECT_NE(uninstall::FailureMessage(failures).find("Click.wav: permission denied"), std::string::npos);
}

// One step per file entry, the screensaver file, each folder entry and the
// install folder, ending on a full bar.
TEST_F(DeletionTest, ProgressRunsOneStepPerEntryToAFullBar) {
    std::string canonical = uninstall_test::fs::canonical(install).string();
    // The two single steps are the screensaver and the install folder. With 3 files and 2 folders
    // this would be 3 + 1 + 2 + 1 = 7.
    size_t steps = uninstall::InstalledFiles().size() + 1 + uninstall::InstalledFolders().size() + 1;
    ::testing::internal::CaptureStderr();
    // Nothing was installed here, so every entry is already missing; each one still has to take
    // its step.
    DeleteInstalledFiles(canonical, CWnd::GetDesktopWindow(), 1);
    std::string errors = ::testing::internal::GetCapturedStderr();
    // The first group is the position and the second the upper bound of the range, as the headless
    // dialog writes them to stderr.
    std::regex line(R"(Progress "Uninstallation of Tidewake Demo": (\d+) of 0\.\.(\d+))");
    std::vector<size_t> positions;
    for (std::sregex_iterator it(errors.begin(), errors.end(), line), end; it != end; ++it) {
        // Lines with another upper bound are left out, such as those written while the dialog
        // still has its default range.
        if (std::stoul((*it)[2]) == steps) positions.push_back(std::stoul((*it)[1]));
    }
    // One more than the steps, because the starting position 0 is written too: 7 steps give the
    // positions 0 to 7, which are 8 lines.
    ASSERT_EQ(positions.size(), steps + 1) << errors.substr(0, 400);
    // Each position equals its index, so the bar neither skips, repeats nor goes back.
    for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(positions[i], i);
    EXPECT_NE(errors.find("Dialog \"Uninstallation of Tidewake Demo\" closed"), std::string::npos);
    EXPECT_TRUE(IsWindowEnabled(GetDesktopWindow()));
}

using RegistryTest = InstallFolder;

TEST_F(RegistryTest, InstallPathIsReadWholeAndOnlyAsText) {
    // Longer than the 260 characters of MAX_PATH, so a reader with a buffer of that size would cut
    // it.
    std::string longFolder = root + "/" + std::string(300, 'd');
    RegisterInstall(longFolder);
    std::string folder;
    ASSERT_TRUE(ReadInstallPath(folder));
    EXPECT_EQ(folder, longFolder) << "no fixed buffer cuts it";
    std::string program;
    ASSERT_TRUE(GetGameProgramPath(program));
    // The path keeps the Windows form, with a backslash and .exe, even behind a host folder.
    EXPECT_EQ(program, longFolder + "\\Marrowbay.exe");

    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Brindle System\\Tidewake Demo", 0, nullptr, 0, KEY_WRITE,
                    nullptr, &key, nullptr);
    const BYTE bytes[] = {'/', 't', 'm', 'p'};  // no terminator, not text
    // Replaces the text value under the same name. The bytes would read as a path, so the refusal
    // has to come from the value's type.
    RegSetValueExA(key, "InstallPath", 0, REG_BINARY, bytes, sizeof bytes);
    RegCloseKey(key);
    EXPECT_FALSE(ReadInstallPath(folder));
    // With the key itself gone, the read has to fail as well, and without a folder no game program
    // can be found.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Brindle System\\Tidewake Demo");
    EXPECT_FALSE(ReadInstallPath(folder));
    EXPECT_FALSE(GameProgramExists());
}

TEST_F(RegistryTest, GameProgramIsFoundUnderItsInstalledName) {
    RegisterInstall(install);
    // The folder is registered but still empty, so the registry entry alone does not count as a
    // program.
    EXPECT_FALSE(GameProgramExists());
    // Made without .exe although GetGameProgramPath returns Marrowbay.exe; the lookup has to match
    // the two.
    Make("Marrowbay");
    EXPECT_TRUE(GameProgramExists());
}

TEST_F(RegistryTest, UninstallEntryIsDeletedAndItsAbsenceIsNoFailure) {
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tidewake Demo",
              "DisplayName", "Tidewake Demo");
    // A neighbour under the same parent key shows that only the demo's own entry is deleted.
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other",
              "DisplayName", "Other");
    EXPECT_TRUE(DeleteUninstallEntry());
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tidewake Demo", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    // ASSERT, because the RegCloseKey below needs a key that was really opened.
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other", 0,
                      KEY_READ, &key),
        ERROR_SUCCESS);
    RegCloseKey(key);
    // The entry is gone by now, and a second deletion still counts as success.
    EXPECT_TRUE(DeleteUninstallEntry());
}

TEST_F(RegistryTest, ShortcutsAndTheirFoldersGoButAFolderWithTheUsersEntryStays) {
    std::string programs = root + "/applications";
    // Two nested folders, maker and product, are both candidates for removal once their shortcuts
    // are gone.
    std::string product = programs + "/Corvane Sports/Tidewake Demo";
    uninstall_test::fs::create_directories(product);
    for (const char* name :
         {"Tidewake Demo", "Uninstall Tidewake Demo", "Tidewake Demo Help", "Select 3D Device"})
        std::ofstream(product + "/" + name + ".desktop") << "[Desktop Entry]\n";
    // Lies in the maker's folder, next to the product folder, and belongs to another program.
    std::ofstream(programs + "/Corvane Sports/Other Game.desktop") << "[Desktop Entry]\n";
    EXPECT_TRUE(DeleteShortcuts(programs).empty());
    // The product folder held nothing but the four shortcuts and goes; the maker's folder stays
    // because of the other game's entry.
    EXPECT_FALSE(exists(product));
    EXPECT_TRUE(exists(programs + "/Corvane Sports/Other Game.desktop"));
    EXPECT_TRUE(DeleteShortcuts(programs).empty()) << "missing shortcuts are no failure";
}

TEST_F(RegistryTest, WithoutTheRegistryNothingIsDeleted) {
    // Removes any registration there may be, so the install path cannot be read even though the
    // game is present.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Brindle System\\Tidewake Demo");
    Make("Marrowbay");
    ::testing::internal::CaptureStderr();
    // The result is 0 although nothing was uninstalled, so the test relies on the message in
    // stderr and on the file that is still there.
    EXPECT_EQ(RunUninstall(CWnd::GetDesktopWindow()), 0);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Can not get Tidewake Demo registry information."), std::string::npos) << errors;
    EXPECT_TRUE(exists(install + "/Marrowbay"));
}

TEST_F(RegistryTest, ARefusedFolderKeepsEverything) {
    // The parent of the install folder: it exists and can be read from the registry, but the check
    // for the game refuses it.
    RegisterInstall(root);  // holds no game
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tidewake Demo",
              "DisplayName", "Tidewake Demo");
    // The name is one the deletion table contains, so this file would be lost if the deletion ran
    // in the refused folder.
    std::ofstream(root + "/log") << "theirs";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunUninstall(CWnd::GetDesktopWindow()), 0);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("It does not hold the game"), std::string::npos) << errors;
    EXPECT_TRUE(exists(root + "/log"));
    HKEY key = nullptr;
    // The uninstall entry has to survive a refusal too, since the game was not removed.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tidewake Demo", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace
