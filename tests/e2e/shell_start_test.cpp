// Start-up of the real game program: the normal start and every way it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "tests/e2e/game_run.h"
#include "tests/e2e/menu_script.h"

using e2e::GameRun;
using e2e::Lines;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(ShellStart, NormalStartWritesTheLogExactlyAndRunsFrames) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.Script(e2e::ShiftScript("300 capture menu.png\n600 quit 0\n", e2e::kIntroPictureMs));
    auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    auto lines = Lines(result.log);
    ASSERT_EQ(lines.size(), 12u) << result.log;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"([A-Z][a-z]+day, [A-Z][a-z]+ \d{1,2}, \d{4})")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d{1,2}:\d\d:\d\d [AP]M)"))) << lines[1];
    EXPECT_EQ(lines[2], "");
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(Tidewake v.+)"))) << lines[3];
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "3D Accelerator selected.");
    EXPECT_EQ(lines[6], "Destroy window.");
    EXPECT_EQ(lines[7], "Game End.");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "");
    EXPECT_TRUE(std::regex_match(lines[10], std::regex(R"(\d{1,2}:\d\d:\d\d [AP]M)"))) << lines[10];
    EXPECT_EQ(lines[11], "");
    // Menu mode ran frames and presented them.
    auto pixel = game.Pixel("menu.png", 320, 240);
    EXPECT_GE(pixel.r, 0) << "no frame was presented";
}

TEST(ShellStart, SoftwareRecordSelectsTheSoftwareRenderer) {
    GameRun game;
    game.WriteDeviceRecord(false);
    game.Script("100 quit 0\n");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(Contains(result.log, "\nSoftware Renderer selected.\n")) << result.log;
}

TEST(ShellStart, ShortDeviceRecordIsAcceptedWithZeroedBytes) {
    GameRun game;
    game.WriteDeviceRecord(true, 1);
    game.Script("100 quit 0\n");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(Contains(result.log, "3D Accelerator selected.\n")) << result.log;
    EXPECT_FALSE(Contains(result.log, "3d.dat detecting failed"));
}

struct Refusal {
    const char* name;
    const char* fail;       // TIDEWAKE_FAIL, or ""
    const char* holdClass;  // a window another process owns, or nullptr
    const char* holdTitle;
    int exitCode;
    const char* logged;  // text the log must hold, or "" for no log
    const char* shown;   // message box text on standard error, or ""
};

void PrintTo(const Refusal& row, std::ostream* out) {
    *out << row.name;
}

class ShellRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ShellRefusal, EndsWithItsLineAndExitCode) {
    const Refusal& row = GetParam();
    GameRun game;
    game.WriteDeviceRecord(true);
    if (*row.fail) game.env["TIDEWAKE_FAIL"] = row.fail;
    if (row.holdClass) {
        ASSERT_TRUE(game.HoldWindow(row.holdClass, row.holdTitle));
    }
    game.Script("500 quit 0\n");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, row.exitCode) << result.errors << result.log;
    if (*row.logged) {
        EXPECT_TRUE(Contains(result.log, row.logged)) << result.log;
    }
    if (*row.shown) {
        EXPECT_TRUE(Contains(result.errors, std::string("MessageBox \"Error\": ") + row.shown))
            << result.errors;
    } else {
        EXPECT_FALSE(Contains(result.errors, "MessageBox")) << result.errors;
    }
    // Every refusal after the log opened still closes it with its footer.
    if (*row.logged) {
        EXPECT_TRUE(result.log.size() > 2 && result.log.substr(result.log.size() - 2) == "\n\n");
    }
}

// The whole advice text, longer than one log entry may be.
const char kAdvice[] =
    "Windows memory configuration is not corect.\n"
    "It may bring some crash or some other problems if\n"
    "you have virtual memory turned off. Ensure that your\n"
    "system has at least 30 megabytes of free disk space,\n"
    "then check your virtual memory settings:\n"
    "\n"
    "For Windows 95/98\n"
    "   Select \"Settings\" from the \"Start\" Menu\n"
    "   Select \"Control Panel\"\n"
    "\tRun the \"System\" control panel applet\n"
    "\tSelect the \"Performance\" tab, and press \"Virtual Memory\"\n"
    "\tUse the \"Let Windows manage my virtual memory...\" option\n"
    "\n"
    "For Windows NT:\n"
    "   Select \"Settings\" from the \"Start\" Menu\n"
    "   Select \"Control Panel\"\n"
    "\tRun the \"System\" control panel applet\n"
    "\tSelect the \"Performance\" tab\n"
    "\tPress \"Change\" in \"Virtual Memory\" settings\n"
    "\tEnsure that the virtual memory file is at least 40 megabytes\n";
static_assert(sizeof kAdvice > 256);

INSTANTIATE_TEST_SUITE_P(
    Table, ShellRefusal,
    ::testing::Values(
        Refusal{"NoPageFile", "memory.nopagefile", nullptr, nullptr, 255, kAdvice, kAdvice},
        Refusal{"TooLittleMemory", "memory.small", nullptr, nullptr, 255,
                "3D Accelerator selected.\nThis game needs at least 32 megabytes",
                "This game needs at least 32 megabytes"},
        Refusal{"MainClassNotRegistered", "win.registerclass=Lumora", nullptr, nullptr, 0,
                "RegisterClass failed.\n", ""},
        Refusal{"ComNotInitialised", "com.init", nullptr, nullptr, 0, "COM Initialize failed.\n", ""},
        Refusal{"WindowNotCreated", "win.createwindow", nullptr, nullptr, 0, "CreateWindow failed.\n", ""},
        Refusal{"FrameworkFails", "ddraw.create", nullptr, nullptr, 255,
                "Could not create DirectDraw\ninitialize framework failed!\n", ""},
        Refusal{"NoDirectInput", "dinput.create", nullptr, nullptr, 255, "DirectInput create failed.\n",
                "The keyboard and mouse could not be opened."},
        Refusal{"NoKeyboardDevice", "dinput.device", nullptr, nullptr, 255,
                "Keyboard device create failed.\n", "The keyboard and mouse could not be opened."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A second start meets the running game (or its device selection): it ends at
// once with its line on standard error, and the running game's log keeps
// every byte it had.
struct RunningProgram {
    const char* name;
    const char* holdClass;
    const char* holdTitle;
    const char* line;
};

void PrintTo(const RunningProgram& row, std::ostream* out) {
    *out << row.name;
}

class ShellSecondStart : public ::testing::TestWithParam<RunningProgram> {};

TEST_P(ShellSecondStart, LeavesTheRunningGamesLogAlone) {
    const RunningProgram& row = GetParam();
    GameRun game;
    game.WriteDeviceRecord(true);
    const std::string running = "the running game's log\nits second line\n";
    std::ofstream(game.install / "log", std::ios::binary) << running;
    ASSERT_TRUE(game.HoldWindow(row.holdClass, row.holdTitle));
    game.Script("500 quit 0\n");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.log, running);
    EXPECT_TRUE(Contains(result.errors, row.line)) << result.errors;
    EXPECT_FALSE(Contains(result.errors, "MessageBox")) << result.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShellSecondStart,
    ::testing::Values(
        RunningProgram{"CoverWindow", "dumm Lumora", "dumm Tidewake", "DummyWindow is running.\n"},
        RunningProgram{"MainWindow", "Lumora", "Tidewake", "This program is already running.\n"},
        RunningProgram{"DriverSelection", "DRIVER SELECTION CLASS", "DRIVER SELECTION",
                       "Driver Select program is running.\n"}),
    [](const ::testing::TestParamInfo<RunningProgram>& info) { return std::string(info.param.name); });

TEST(ShellStart, EmptyInstallPathCountsAsNotInstalled) {
    GameRun game;
    game.RegisterInstallPath("");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_TRUE(Contains(result.errors, "MessageBox \"Error\": You must install before run game!"))
        << result.errors;
}

TEST(ShellStart, RegistryHiveWithCrlfLineEndsIsRead) {
    GameRun game;
    game.WriteDeviceRecord(true);
    std::ofstream(game.root / "registry" / "HKEY_LOCAL_MACHINE.reg", std::ios::binary | std::ios::trunc)
        << "[Software\\Brindle System\\Tidewake Demo]\r\n\"InstallPath\"=sz:" << game.install.string()
        << "\r\n";
    game.Script("100 quit 0\n");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(Contains(result.log, "Game End.\n")) << result.log;
}

TEST(ShellStart, UnknownFailureStepIsRefused) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.env["TIDEWAKE_FAIL"] = "ddraw.create,ddraw.crate";
    game.Script("100 quit 0\n");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(Contains(result.errors, "unknown failure step 'ddraw.crate'")) << result.errors;
    EXPECT_EQ(result.log, "") << "nothing ran";
}

TEST(ShellStart, MissingInstallPathShowsTheInstallMessage) {
    GameRun game;
    std::filesystem::remove(game.root / "registry" / "HKEY_LOCAL_MACHINE.reg");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_TRUE(Contains(result.errors, "MessageBox \"Error\": You must install before run game!"))
        << result.errors;
    EXPECT_EQ(result.log, "");
}

TEST(ShellStart, UnwritableLogShowsTheDiskMessage) {
    GameRun game;
    game.RegisterInstallPath((game.root / "no such folder").string());
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_TRUE(Contains(
        result.errors,
        "MessageBox \"Error\": File writing failed. Please check your free disk space and game folder."))
        << result.errors;
}

TEST(ShellStart, CoverClassFailureIsLoggedAndStartGoesOn) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.env["TIDEWAKE_FAIL"] = "win.registerclass=dumm Lumora";
    game.Script("100 quit 0\n");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(Contains(result.log, "Dummy's RegisterClass failed.\n"));
    EXPECT_TRUE(Contains(result.log, "Game End.\n"));
}

TEST(ShellStart, WindowOfAKilledProcessDoesNotBlockTheStart) {
    GameRun game;
    game.WriteDeviceRecord(true);
    ASSERT_TRUE(game.HoldWindow("Lumora", "Tidewake"));
    game.ReleaseWindows(/*kill=*/true);
    game.Script("100 quit 0\n");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(Contains(result.log, "already running"));
    EXPECT_TRUE(Contains(result.log, "Game End.\n"));
}

struct VelkinCase {
    const char* name;
    bool installed;
    bool linked;         // the install folder holds a link to the program, not a copy
    const char* answer;  // the answer to its question
    int exitCode;
    int detectLines;
    const char* logged;
    const char* shown;
};

void PrintTo(const VelkinCase& row, std::ostream* out) {
    *out << row.name;
}

class ShellDeviceRecord : public ::testing::TestWithParam<VelkinCase> {};

TEST_P(ShellDeviceRecord, MissingRecordStartsTheSelectionProgramOnce) {
    const VelkinCase& row = GetParam();
    GameRun game;
    if (row.installed) game.InstallVelkin(row.linked);
    // The device-selection program reads the game's script and takes its answer.
    game.Script(std::string("0 answer ") + row.answer + "\n200 quit 0\n");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, row.exitCode) << result.errors << result.log;
    EXPECT_EQ(Count(result.log, "3d.dat detecting failed. Launching Velkin.exe...\n"),
              static_cast<size_t>(row.detectLines))
        << result.log;
    EXPECT_TRUE(Contains(result.log, row.logged)) << result.log;
    if (*row.shown) {
        EXPECT_TRUE(Contains(result.errors, std::string("MessageBox \"Error\": ") + row.shown));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShellDeviceRecord,
    ::testing::Values(
        VelkinCase{"WritesAccelerator", true, false, "yes", 0, 1, "3D Accelerator selected.\n", ""},
        VelkinCase{"WritesSoftware", true, false, "no", 0, 1, "Software Renderer selected.\n", ""},
        VelkinCase{"LinkedCopyWritesInTheInstallFolder", true, true, "no", 0, 1,
                   "Software Renderer selected.\n", ""},
        VelkinCase{
            "Cancels", true, false, "cancel", 0, 2,
            "Launching Velkin.exe...\nUser canceled Velkin.exe or Cannot create file on this system.\n", ""},
        VelkinCase{"CannotStart", false, false, "yes", 255, 1,
                   "Launching Velkin.exe...\nVelkin.exe launching failed.\nVelkin.exe launching failed.\n",
                   "Velkin.exe launch failed!"}),
    [](const ::testing::TestParamInfo<VelkinCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(ShellStart, DiagnosticBuildPutsThePositionLineBeforeTheFailure) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.env["TIDEWAKE_FAIL"] = "win.registerclass=Lumora";
    auto result = game.Run(MARROWBAY_DIAG_PATH);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(std::regex_search(result.log,
                                  std::regex(R"(\nERROR: \S*WinMain\.cpp\(\d+\)\nRegisterClass failed\.\n)")))
        << result.log;
    GameRun release;
    release.WriteDeviceRecord(true);
    release.env["TIDEWAKE_FAIL"] = "win.registerclass=Lumora";
    EXPECT_FALSE(Contains(release.Run(MARROWBAY_PATH).log, "ERROR:"));
}

}  // namespace
