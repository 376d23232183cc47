// The uninstaller end to end: the install step puts the game into a
// throw-away home, the game runs there and leaves its files, and the
// installed uninstaller removes what it installed and wrote, and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/e2e/game_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::RunResult;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every path below a folder, relative to it.
std::set<std::string> Tree(const fs::path& folder) {
    std::set<std::string> paths;
    if (!fs::exists(folder)) return paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(fs::relative(entry.path(), folder).string());
    return paths;
}

void WriteBytes(const fs::path& path, size_t size, char fill = 0) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
}

constexpr const char* kUninstallKey =
    "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tidewake Demo]";

class Uninstall : public ::testing::Test {
  protected:
    void SetUp() override {
        home = game.root / "home";
        fs::path data = home / ".local" / "share";
        fs::create_directories(data);
        game.env["HOME"] = home.string();
        game.env["XDG_DATA_HOME"] = data.string();
        fs::remove_all(game.install);  // the harness's own folder; the install step makes the real one
        RunResult installed = game.Run(INSTALL_PATH, {"--programs", BUILD_DIR});
        ASSERT_EQ(installed.exitCode, 0) << installed.errors;
        install = data / "tidewake" / "Tidewake Demo";
        game.install = install;
        programs = data / "applications";
        menu = programs / "Corvane Sports" / "Tidewake Demo";
        windows = data / "tidewake" / "windows";
        ASSERT_TRUE(fs::exists(install / "uninstall"));
        ASSERT_TRUE(fs::exists(menu / "Tidewake Demo.desktop"));
    }

    // The game starts (asking the device-selection program for "3d.dat"),
    // writes its log and quits from the menu. Game mode cannot run a session
    // yet, so the files a session leaves are written as the game writes them.
    void PlayShortGame() {
        game.env["TIDEWAKE_VELKIN"] = "software";
        game.Script("300 quit 0\n");
        RunResult played = game.Run((install / "Marrowbay").string());
        ASSERT_EQ(played.exitCode, 0) << played.errors;
        ASSERT_TRUE(Contains(played.log, "Game End.")) << played.log;
        ASSERT_TRUE(fs::exists(install / "3d.dat"));
        WriteBytes(install / "fn.tbx", 360);
        WriteBytes(install / "wd.tbx", 30000, 'w');
        WriteBytes(install / "sv.dat", 2);
        WriteBytes(install / "models" / "interface" / "album00.bmp", 1000, 'b');
        WriteBytes(install / "models" / "interface" / "aprint.bmp", 1000, 'p');
        WriteBytes(windows / "OC.scr", 100, 's');
    }

    RunResult RunUninstaller(const std::string& script, const std::vector<std::string>& prefix = {}) {
        game.Script(script);
        std::string program = (install / "uninstall").string();
        if (prefix.empty()) return game.Run(program);
        std::vector<std::string> args(prefix.begin() + 1, prefix.end());
        args.push_back(program);
        return game.Run(prefix.front(), args);
    }

    std::string Machine() const { return ReadAll(game.root / "registry" / "HKEY_LOCAL_MACHINE.reg"); }

    GameRun game;
    fs::path home, install, programs, menu, windows;
};

TEST_F(Uninstall, YesRemovesWhatItListsAndKeepsTheUsersFiles) {
    PlayShortGame();
    WriteBytes(install / "models" / "interface" / "my catch.txt", 10, 'm');
    RunResult result = RunUninstaller("0 answer yes\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(Contains(result.errors, "Do you want to uninstall Tidewake Demo?"));
    EXPECT_TRUE(Contains(result.errors,
                         "MessageBox \"Uninstallation of Tidewake Demo\": "
                         "Uninstallation of Tidewake Demo complete."))
        << result.errors;
    EXPECT_FALSE(Contains(result.errors, "Can not find execution program"));
    // Only the user's file is left, with the folders that hold it.
    std::set<std::string> left = Tree(install);
    EXPECT_EQ(left, (std::set<std::string>{"models", "models/interface", "models/interface/my catch.txt"}));
    EXPECT_FALSE(fs::exists(windows / "OC.scr"));
    EXPECT_FALSE(fs::exists(programs / "Corvane Sports"));
    EXPECT_TRUE(fs::exists(programs));
    std::string machine = Machine();
    EXPECT_FALSE(Contains(machine, kUninstallKey)) << machine;
    EXPECT_TRUE(Contains(machine, "\"InstallPath\"")) << "the game's own key stays";
    // The bar went from empty to full.
    size_t last = result.errors.rfind("Progress \"Uninstallation of Tidewake Demo\": ");
    ASSERT_NE(last, std::string::npos) << result.errors;
    std::string line = result.errors.substr(last, result.errors.find('\n', last) - last);
    size_t of = line.find(" of 0..");
    ASSERT_NE(of, std::string::npos) << line;
    EXPECT_EQ(line.substr(line.rfind(' ', of - 1) + 1, of - line.rfind(' ', of - 1) - 1), line.substr(of + 7))
        << line;
}

TEST_F(Uninstall, NoAtTheStartDeletesNothing) {
    PlayShortGame();
    std::set<std::string> before = Tree(install), menuBefore = Tree(programs);
    std::string machine = Machine();
    RunResult result = RunUninstaller("0 answer no\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_FALSE(Contains(result.errors, "complete."));
    EXPECT_FALSE(Contains(result.errors, "failed."));
    EXPECT_FALSE(Contains(result.errors, "Progress"));
    EXPECT_EQ(Tree(install), before);
    EXPECT_EQ(Tree(programs), menuBefore);
    EXPECT_TRUE(fs::exists(windows / "OC.scr"));
    EXPECT_EQ(Machine(), machine);
}

// A registry naming a folder that is not the game's is refused before anything goes.
TEST_F(Uninstall, ARegistryNamingTheHomeFolderOrTheRootIsRefused) {
    struct Case {
        std::string folder;
        const char* reason;
    };
    for (const Case& c :
         {Case{home.string(), "That is a home folder."}, Case{"/", "That is the root folder."}}) {
        SCOPED_TRACE(c.folder);
        WriteBytes(home / "log", 5, 'l');
        WriteBytes(home / "Readme.txt", 5, 'r');
        std::set<std::string> before = Tree(install), homeBefore = Tree(home), menuBefore = Tree(programs);
        game.RegisterInstallPath(c.folder);
        RunResult result = RunUninstaller("0 answer yes\n0 answer yes\n");
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_TRUE(Contains(result.errors, c.reason)) << result.errors;
        EXPECT_TRUE(Contains(result.errors, "Nothing was deleted."));
        EXPECT_TRUE(Contains(result.errors, "Uninstallation of Tidewake Demo failed.")) << result.errors;
        EXPECT_FALSE(Contains(result.errors, "Progress"));
        EXPECT_EQ(Tree(home), homeBefore);
        EXPECT_EQ(Tree(programs), menuBefore);
        EXPECT_TRUE(fs::exists(home / "log"));
    }
}

TEST_F(Uninstall, AReadOnlyFileOfTheTableIsDeleted) {
    PlayShortGame();
    ::chmod((install / "wd.tbx").c_str(), 0444);
    ::chmod((install / "Help.txt").c_str(), 0444);
    RunResult result = RunUninstaller("0 answer yes\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(Contains(result.errors, "Uninstallation of Tidewake Demo complete.")) << result.errors;
    EXPECT_FALSE(fs::exists(install / "wd.tbx"));
    EXPECT_FALSE(fs::exists(install));
}

// Files in a folder the uninstaller may not write stay, are named, and the
// result says so; everything else still goes.
TEST_F(Uninstall, AFolderItCannotWriteEndsFailed) {
    PlayShortGame();
    fs::path locked = install / "models" / "object" / "sky" / "8";
    std::vector<std::string> prefix;
    if (::geteuid() == 0) {
        // Root may write anywhere: run the uninstaller as an ordinary user.
        for (const auto& entry : fs::recursive_directory_iterator(game.root))
            if (!entry.is_symlink()) ::lchown(entry.path().c_str(), 65534, 65534);
        ::chown(game.root.c_str(), 65534, 65534);
        prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    ::chmod(locked.c_str(), 0555);
    RunResult result = RunUninstaller("0 answer yes\n", prefix);
    ::chmod(locked.c_str(), 0755);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(Contains(result.errors, "These could not be removed:")) << result.errors;
    EXPECT_TRUE(Contains(result.errors, (locked / "sky.lmo").string() + ": permission denied"))
        << result.errors;
    EXPECT_TRUE(Contains(result.errors, "Uninstallation of Tidewake Demo failed.")) << result.errors;
    EXPECT_FALSE(Contains(result.errors, "complete."));
    EXPECT_TRUE(fs::exists(locked / "sky.lmo"));
    EXPECT_FALSE(fs::exists(install / "log"));
    EXPECT_FALSE(fs::exists(install / "models" / "object" / "sky" / "24"));
    EXPECT_FALSE(Contains(Machine(), kUninstallKey));
}

// The game program deleted by hand: asked, the user carries on, and the
// installation goes all the same (the uninstaller lives in the game's folder).
TEST_F(Uninstall, WithTheGameMissingYesCarriesOnToComplete) {
    PlayShortGame();
    fs::remove(install / "Marrowbay");
    RunResult result = RunUninstaller("0 answer yes\n0 answer yes\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(
        Contains(result.errors, "Can not find execution program.\nDo you want continue uninstallation?"))
        << result.errors;
    EXPECT_TRUE(Contains(result.errors, "Uninstallation of Tidewake Demo complete.")) << result.errors;
    EXPECT_FALSE(fs::exists(install));
}

TEST_F(Uninstall, WithTheGameMissingNoEndsFailedAndKeepsEverything) {
    fs::remove(install / "Marrowbay");
    std::set<std::string> before = Tree(install);
    RunResult result = RunUninstaller("0 answer yes\n0 answer no\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(Contains(result.errors, "Uninstallation of Tidewake Demo failed.")) << result.errors;
    EXPECT_EQ(Tree(install), before);
    EXPECT_TRUE(Contains(Machine(), kUninstallKey));
}

}  // namespace
