// The main road of the game, the real program: a tournament run from the
// front end's screens, a cast, trolling until a bite, the fight, the landing
// and the gaff, the session's result board, the way back to the menu; then the
// player's catch and the rest of the day's board in the saved location
// records, and still there after another run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "oc/boards/OcBoards.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcPaths.h"
#include "tests/e2e/game_run.h"
#include "tests/e2e/menu_script.h"
#include "tests/e2e/record_files.h"

using e2e::GameRun;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// From the end of play to the main menu: the day ends, then the play menu's
// menu page, Yes on the question, and the end of the program.
std::string LeaveForTheMenu(int at) {
    int t = 0;
    std::ostringstream out;
    out << e2e::EndTheTournamentDay(at, t);
    out << e2e::GoToTheMainMenu(t);
    out << t + 3900 << " capture menu.png\n" << t + 4000 << " quit 0\n";
    return out.str();
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%y", std::localtime(&now));
    return text;
}

constexpr int kLocation = e2e::kKeptCatchLocation;

// Play begins this long after the world is up. The virtual clock seeds the
// run, so the seed is this script's: its first catch is a mahi mahi of
// 67 lb, third on the day's board for its species, ahead of a computer
// angler's.
constexpr int kPlayAfterWorldMs = 1600;
constexpr const char* kCatchSpecies = "Mahi Mahi";

TEST(MainRoad, ATournamentDayWithAKeptCatchIsSavedInTheRecordsAndAnotherRunKeepsIt) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.hangSeconds = 1800;  // six minutes of play, slow under the sanitizers
    game.env["TIDEWAKE_TIME_LIMIT_MS"] = "900000";
    ASSERT_TRUE(e2e::WriteUnsetRecords(game.install));
    const e2e::MenuScript menu = e2e::StartRunScript(kLocation, 0, false);
    const int start = menu.Time() + kPlayAfterWorldMs;
    const int fightUntil = start + e2e::kKeptCatchPlayMs;
    game.Script(menu.Text() + e2e::PlayToAKeptCatch(start, fightUntil, e2e::kKeptCatchTrollMs) +
                LeaveForTheMenu(fightUntil + 1000));
    const e2e::RunResult result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    // The catch question came up, the session's result board opened, and the
    // run went back to the main menu.
    EXPECT_TRUE(Contains(result.log, "  Load TagandRelease Menu!\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, "  Load Result!\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, "go! MAIN Menu\n")) << result.log;
    EXPECT_TRUE(e2e::NearColour(game.Pixel("menu.png", 100, 300), e2e::PicturePixel("main.bmp", 100, 300)));

    // The day's board, merged at the result board, is in the saved location
    // records in place of the unset ones, and in the all-species records.
    ASSERT_TRUE(e2e::LoadRecords(game.install));
    const std::string today = Today();
    int rows = 0;
    for (const OcLocationRecord& row : g_LocationRecords[kLocation]) {
        if (!row.species[0]) continue;
        ++rows;
        EXPECT_GT(std::atoi(row.weight[0]), 1) << row.species;
        EXPECT_EQ(row.date[0], today) << row.species;
        bool inSpecies = false;
        for (const OcSpeciesRecord& record : g_SpeciesRecords)
            inSpecies |= std::strcmp(record.species, row.species) == 0 &&
                         std::strcmp(record.angler[0], row.angler[0]) == 0 &&
                         std::strcmp(record.weight[0], row.weight[0]) == 0;
        EXPECT_TRUE(inSpecies) << row.species;
    }
    EXPECT_EQ(rows, g_LocationSpeciesCount[kLocation]);

    // The player's own catch among them, with its species, angler, weight
    // and date, and the same entry in its species' all-location record.
    const e2e::RecordEntry caught = e2e::LocationRecordOf(kLocation, "ann");
    ASSERT_EQ(caught.species, kCatchSpecies);
    const int pounds = std::atoi(caught.weight.c_str());
    EXPECT_GT(pounds, 10);
    EXPECT_LT(pounds, 150);
    EXPECT_EQ(caught.date, today);
    bool inSpeciesRecord = false;
    for (const OcSpeciesRecord& record : g_SpeciesRecords)
        for (int k = 0; k < 3; ++k)
            inSpeciesRecord |= record.species == caught.species && record.angler[k] == std::string("ann") &&
                               record.weight[k] == caught.weight && record.date[k] == caught.date;
    EXPECT_TRUE(inSpeciesRecord);
    OcLocationRecord saved[kRecordsPerLocation];
    std::memcpy(saved, g_LocationRecords[kLocation], sizeof saved);
    OcSpeciesRecord savedSpecies[kSpeciesRecords];
    std::memcpy(savedSpecies, g_SpeciesRecords, sizeof savedSpecies);

    // Another run loads the records, plays a little and leaves for the menu,
    // which saves them again: they are unchanged.
    GameRun again;
    again.WriteDeviceRecord(true);
    std::filesystem::copy_file(game.install / "wd.tbx", again.install / "wd.tbx");
    std::filesystem::copy_file(game.install / "fn.tbx", again.install / "fn.tbx");
    const e2e::MenuScript second = e2e::StartRunScript(kLocation, 0, false);
    std::ostringstream leave;
    const int t = second.Time() + 1300;
    leave << e2e::GoToTheMainMenu(t);
    leave << t + 4000 << " quit 0\n";
    again.Script(second.Text() + leave.str());
    const e2e::RunResult secondResult = again.Run(MARROWBAY_PATH);
    ASSERT_EQ(secondResult.exitCode, 0) << secondResult.errors << secondResult.log;
    EXPECT_TRUE(Contains(secondResult.log, "go! MAIN Menu\n")) << secondResult.log;
    ASSERT_TRUE(e2e::LoadRecords(again.install));
    EXPECT_EQ(std::memcmp(saved, g_LocationRecords[kLocation], sizeof saved), 0);
    EXPECT_EQ(std::memcmp(savedSpecies, g_SpeciesRecords, sizeof savedSpecies), 0);
}

}  // namespace
