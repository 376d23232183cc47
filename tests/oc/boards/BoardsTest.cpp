// The boards: catches entering the day board, the standings and the records,
// the merges a result board runs (never twice for one catch), the computer
// anglers, the player-best ranking and the weight texts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "oc/boards/OcBoards.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/names/OcNames.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcShellState.h"
#include "platform/crt.h"

namespace {

// Takes catches through the boards by hand. Start names the record rows and rolls a field from a
// seed, RegisterCatch enters a catch on the day board and in the news, and MergeDayBoard followed
// by MergeStandings carries it on to the standings and the records. The boards are globals that
// outlive a test, so SetUp clears the ones that must start empty. A row holds three entries,
// heaviest first, with weights kept as text, and the tests compare them joined by slashes.
constexpr int kBlueMarlin = 1;
constexpr int kBlackMarlin = 10;
constexpr int kTarpon = 9;

class BoardsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_GameMode = 0;
        std::snprintf(g_SingleAngler, sizeof g_SingleAngler, "Ann");
        std::snprintf(g_SingleClub, sizeof g_SingleClub, "Gulls");
        std::memset(g_LocationRecords, 0, sizeof g_LocationRecords);
        std::memset(g_SpeciesRecords, 0, sizeof g_SpeciesRecords);
        std::memset(&g_ChatLines, 0, sizeof g_ChatLines);
        std::memset(g_RecentCatches, 0, sizeof g_RecentCatches);
        std::memset(g_PlayerBests, 0, sizeof g_PlayerBests);
        for (int i = 0; i < kSpeciesRecordCount; ++i) {
            // Clearing the records also wiped their species names, which are put back so that each
            // row stands for its species again.
            std::snprintf(g_SpeciesRecords[i].species, 20, "%s", g_SpeciesNames[g_SpeciesRecordIds[i]]);
        }
        screens_ = std::make_unique<OcGameScreens>();
    }
    void TearDown() override {
        screens_.reset();
        g_GameMode = -1;
    }

    // The boards of a run at a location, set up from a seed, with the
    // location record rows named after the board rows.
    void Start(int location, int gameMode = 0, unsigned seed = 7) {
        // Mode, location and row names come before SetUpBoards, which works from them. Seeding
        // right before it makes the rolled field repeatable.
        g_GameMode = gameMode;
        screens_->location = location;
        for (int i = 0; i < kBoardRows; ++i) {
            const char* name = g_LocationSpeciesNames[location][i];
            // A location may fill fewer rows than a board has; a null name becomes an empty text.
            std::snprintf(g_LocationRecords[location][i].species, 20, "%s", name ? name : "");
        }
        srand(seed);
        screens_->SetUpBoards();
    }

    // The day-board row of a species at the current location.
    static int Row(int species) {
        for (int i = 0; i < kBoardRows; ++i) {
            if (std::strcmp(g_DayBoard[i].species, g_SpeciesNames[species]) == 0) return i;
        }
        // No row at this location. Callers use the result as an index at once, so they ask just
        // for species that have a row.
        return -1;
    }

    // Writes an entry in place without sorting, so the caller must give weights in falling order.
    // The sizes are those of the fields, terminator included.
    static void SetEntry(OcBoardRecord& row, int k, const char* angler, const char* weight) {
        std::snprintf(row.angler[k], 9, "%s", angler);
        std::snprintf(row.club[k], 9, "%s", "Club");
        std::snprintf(row.weight[k], 8, "%s", weight);
        std::snprintf(row.date[k], 9, "%s", "01-02-99");
    }

    // Empty fields stay visible: two entries of 500 and a free third read "500/500/".
    static std::string Weights(const char (&weight)[3][8]) {
        return std::string(weight[0]) + "/" + weight[1] + "/" + weight[2];
    }

    std::unique_ptr<OcGameScreens> screens_;
};

// The comma appears at exactly four digits; 999 and 12345 go without. FormatWeightText applies the
// same rule to a text and passes a dash through unchanged.
TEST_F(BoardsTest, WeightTextsGetACommaOnlyAtFourDigits) {
    const struct {
        int32_t pounds;
        const char* text;
    } cases[] = {{0, "0"},        {999, "999"},     {1000, "1,000"}, {1234, "1,234"},
                 {9999, "9,999"}, {12345, "12345"}, {99999, "99999"}};
    for (const auto& c : cases) {
        screens_->FormatWeight(c.pounds);
        EXPECT_STREQ(screens_->weightText, c.text) << c.pounds;
    }
    screens_->FormatWeightText("1234");
    EXPECT_STREQ(screens_->boardWeightText, "1,234");
    screens_->FormatWeightText("-");
    EXPECT_STREQ(screens_->boardWeightText, "-");
}

TEST_F(BoardsTest, ABoardWeightIsItsLeadingDigits) {
    EXPECT_EQ(OC_BoardWeight(""), 0);
    EXPECT_EQ(OC_BoardWeight("-"), 0);
    EXPECT_EQ(OC_BoardWeight("1234"), 1234);
    // Reading stops at the first character that is not a digit, which also makes a dash or an
    // empty field weigh 0.
    EXPECT_EQ(OC_BoardWeight("12a4"), 12);
    const char full[8] = {'9', '9', '9', '9', '9', '9', '9', '9'};  // no terminator in the field
    // The field is eight bytes wide, and reading ends there even without a terminator.
    EXPECT_EQ(OC_BoardWeight(full), 99999999);
}

TEST_F(BoardsTest, SetUpNamesTheLocationsRowsAndSpreadsTheComputerWeights) {
    Start(3);
    for (int i = 0; i < kBoardRows; ++i) {
        if (i < g_LocationSpeciesCount[3]) {
            EXPECT_STREQ(g_DayBoard[i].species, g_LocationSpeciesNames[3][i]);
            for (int k = 0; k < 3; ++k) {
                const int32_t base = g_BoardBaseWeights[3][i][k];
                const int32_t w = OC_BoardWeight(g_DayBoard[i].weight[k]);
                // Weights spread by up to 15 percent around the base, with one pound for rounding:
                // a base of 200 allows 169 to 231.
                EXPECT_GE(w, base - base * 15 / 100 - 1);
                EXPECT_LE(w, base + base * 15 / 100 + 1);
                EXPECT_NE(g_DayBoard[i].angler[k][0], 0);
                EXPECT_EQ(std::strlen(g_DayBoard[i].date[k]), 8u);
            }
        } else {
            // Rows beyond the location's species count stay blank.
            EXPECT_STREQ(g_DayBoard[i].species, "");
        }
        EXPECT_STREQ(g_Standings[i].species, "");
    }
    // The same seed gives the same field.
    OcBoardRecord first[kBoardRows];
    std::memcpy(first, g_DayBoard, sizeof first);
    Start(3);
    // Whole rows are compared, so names, clubs and dates must repeat along with the weights.
    EXPECT_EQ(std::memcmp(first, g_DayBoard, sizeof first), 0);
}

TEST_F(BoardsTest, ComputerAnglersRollInOrderAndSortHeaviestFirst) {
    Start(1, 1, 11);
    for (int i = 0; i < g_LocationSpeciesCount[1]; ++i) {
        const int32_t a = OC_BoardWeight(g_DayBoard[i].weight[0]);
        const int32_t b = OC_BoardWeight(g_DayBoard[i].weight[1]);
        const int32_t c = OC_BoardWeight(g_DayBoard[i].weight[2]);
        EXPECT_GE(a, b) << i;
        EXPECT_GE(b, c) << i;
    }
    // The roll draws weight then name for entries 2, 1, 0, then sorts.
    srand(99);
    int32_t weights[3];
    const char* names[3];
    for (int k = 2; k >= 0; --k) {
        // The weight must be drawn before the name, because both take from the same random
        // sequence and a swapped order would give other values.
        weights[k] = OC_SpreadWeight(g_BoardBaseWeights[1][4][k]);
        names[k] = g_ComputerFirstNames[rand() % kComputerFirstNameCount];
    }
    // The same seed again, so that the real roll meets the numbers just drawn.
    srand(99);
    screens_->RollComputerAnglers(4);
    int32_t expected[3] = {weights[0], weights[1], weights[2]};
    const char* expectedNames[3] = {names[0], names[1], names[2]};
    // Three compare-and-swap steps are enough for three entries: 100/300/200 becomes 300/100/200,
    // then 300/200/100. The strict comparison leaves equal weights in their order.
    const int steps[3][2] = {{1, 2}, {0, 1}, {1, 2}};
    for (const auto& s : steps) {
        if (expected[s[1]] > expected[s[0]]) {
            std::swap(expected[s[0]], expected[s[1]]);
            std::swap(expectedNames[s[0]], expectedNames[s[1]]);
        }
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(OC_BoardWeight(g_DayBoard[4].weight[k]), expected[k]);
        EXPECT_STREQ(g_DayBoard[4].angler[k], expectedNames[k]);
    }
}

TEST_F(BoardsTest, ACatchAsHeavyAsADayBoardEntryGoesAboveIt) {
    Start(0);
    const int row = Row(kBlueMarlin);
    SetEntry(g_DayBoard[row], 0, "Top", "900");
    SetEntry(g_DayBoard[row], 1, "Mid", "500");
    SetEntry(g_DayBoard[row], 2, "Low", "100");
    // Equal to Mid's 500, the catch goes above it, and Low falls off the end. The date argument is
    // not used: the row gets lastCatchDate, as checked below.
    screens_->RegisterCatch(kBlueMarlin, "Ann", "Gulls", 500, "ignored", 3.1f);
    EXPECT_EQ(Weights(g_DayBoard[row].weight), "900/500/500");
    EXPECT_STREQ(g_DayBoard[row].angler[1], "Ann");
    EXPECT_STREQ(g_DayBoard[row].angler[2], "Mid");
    EXPECT_STREQ(g_DayBoard[row].club[1], "Gulls");
    EXPECT_STREQ(g_DayBoard[row].date[1], screens_->lastCatchDate);
    // A lighter catch than every entry changes nothing.
    screens_->RegisterCatch(kBlueMarlin, "Ann", "Gulls", 99, "", 1.0f);
    EXPECT_EQ(Weights(g_DayBoard[row].weight), "900/500/500");
}

// A catch counts as the player's own when both angler and club match the names set in SetUp. Own
// catches go into the recent list and the lastCatch fields.
TEST_F(BoardsTest, OwnCatchesAreRecentCatchesAndNewsFollowsEveryCatch) {
    Start(0);
    screens_->RegisterCatch(kBlueMarlin, "Ann", "Gulls", 1234, "", 3.25f);
    EXPECT_STREQ(g_RecentCatches[3].species, g_SpeciesShortNames[kBlueMarlin]);
    EXPECT_STREQ(g_RecentCatches[3].weight, "1,234");
    EXPECT_STREQ(g_RecentCatches[3].angler, "Ann");
    EXPECT_EQ(screens_->lastCatchSpecies, kBlueMarlin);
    EXPECT_FLOAT_EQ(screens_->lastCatchLength, 3.25f);
    // The newest news line starts at byte 120 and runs to 180.
    const std::string news = g_ChatLines.text + 120;
    EXPECT_EQ(news, std::string("Ann> ") + g_SpeciesShortNames[kBlueMarlin] + " 1,234 lbs");

    // Same angler, another club: somebody else's fish.
    screens_->RegisterCatch(kBlackMarlin, "Ann", "Sharks", 700, "", 2.0f);
    EXPECT_STREQ(g_RecentCatches[3].species, g_SpeciesShortNames[kBlueMarlin]);
    EXPECT_EQ(screens_->lastCatchSpecies, kBlueMarlin);

    // A species with no row here changes no board, but the news and recent catches.
    OcBoardRecord before[kBoardRows];
    std::memcpy(before, g_DayBoard, sizeof before);
    // Tarpon has no row at location 0.
    screens_->RegisterCatch(kTarpon, "Ann", "Gulls", 90, "", 1.5f);
    EXPECT_EQ(std::memcmp(before, g_DayBoard, sizeof before), 0);
    EXPECT_STREQ(g_RecentCatches[3].species, g_SpeciesShortNames[kTarpon]);
    // Newer catches enter at slot 3 and push the earlier one down to 2.
    EXPECT_STREQ(g_RecentCatches[2].species, g_SpeciesShortNames[kBlueMarlin]);
}

TEST_F(BoardsTest, NewsReplacesTheWholeNewestLine) {
    Start(0);
    // Filled with a visible letter, so any byte the news fails to overwrite shows up.
    std::memset(g_ChatLines.text, 'z', sizeof g_ChatLines.text);
    screens_->RegisterCatch(14, "Abcdefgh", "Gulls", 12345, "", 1.0f);
    const std::string expected = std::string("Abcdefgh> ") + g_SpeciesShortNames[14] + " 12345 lbs";
    // strnlen keeps the read inside the line even if no terminator were there.
    EXPECT_EQ(std::string(g_ChatLines.text + 120, strnlen(g_ChatLines.text + 120, 60)),
              expected.substr(0, 39));
    // The text is cut to 39 characters and the rest of the 60-byte line must be zero, not old
    // text.
    for (int i = 120 + 39; i < 180; ++i) EXPECT_EQ(g_ChatLines.text[i], 0) << i;
    EXPECT_EQ(g_ChatLines.text[119], 'z');  // older lines stay
}

TEST_F(BoardsTest, HostileCatchesChangeNothing) {
    Start(0);
    OcBoardRecord before[kBoardRows];
    std::memcpy(before, g_DayBoard, sizeof before);
    const OcChatLines chat = g_ChatLines;
    const struct {
        int32_t species;
        int32_t pounds;
    } cases[] = {{-1, 100},
                 {18, 100},
                 {1000000, 100},
                 {kBlueMarlin, -1},
                 {kBlueMarlin, 100000},
                 {kBlueMarlin, INT32_MIN}};
    // Covers ids just outside the species range and far beyond it, and weights below 0 or above
    // 99999. The boards, the chat and the recent catches must stay as they were.
    for (const auto& c : cases) screens_->RegisterCatch(c.species, "Ann", "Gulls", c.pounds, "", 1.0f);
    EXPECT_EQ(std::memcmp(before, g_DayBoard, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&chat, &g_ChatLines, sizeof chat), 0);
    EXPECT_EQ(g_RecentCatches[3].species[0], 0);

    // Over-long names and a non-finite length are cut and cleared, never copied past a field.
    const std::string longName(200, 'x');
    // The length is 0 / 0, not a number. The weight is the largest accepted, so the catch is
    // expected in the first entry.
    screens_->RegisterCatch(kBlueMarlin, longName.c_str(), longName.c_str(), 99999, longName.c_str(),
                            0.0f / 0.0f);
    const int row = Row(kBlueMarlin);
    // Eight characters and a terminator fill the nine-byte field.
    EXPECT_STREQ(g_DayBoard[row].angler[0], "xxxxxxxx");
    EXPECT_STREQ(g_DayBoard[row].club[0], "xxxxxxxx");
    EXPECT_STREQ(g_DayBoard[row].weight[0], "99999");
}

TEST_F(BoardsTest, StandingsAndRecordsKeepTheOlderOfEqualWeightsAndTakeNoZero) {
    Start(0);
    const int row = Row(kBlueMarlin);
    screens_->InsertStanding(kBlueMarlin, "Old", "A", 500, "01-01-99");
    // Equal weights go below the older entry here, unlike on the day board, where the new catch
    // goes above.
    screens_->InsertStanding(kBlueMarlin, "New", "B", 500, "01-02-99");
    screens_->InsertStanding(kBlueMarlin, "Zero", "C", 0, "01-03-99");
    EXPECT_EQ(Weights(g_Standings[row].weight), "500/500/");
    EXPECT_STREQ(g_Standings[row].angler[0], "Old");
    EXPECT_STREQ(g_Standings[row].angler[1], "New");

    screens_->InsertLocationRecord(kBlueMarlin, "Old", "A", 800, "01-01-99");
    screens_->InsertLocationRecord(kBlueMarlin, "New", "B", 800, "01-02-99");
    // A heavier record moves both 800s down and keeps their order.
    screens_->InsertLocationRecord(kBlueMarlin, "Big", "B", 900, "01-02-99");
    screens_->InsertLocationRecord(kBlueMarlin, "Zero", "B", 0, "01-02-99");
    const OcLocationRecord& record = g_LocationRecords[0][row];
    EXPECT_EQ(Weights(record.weight), "900/800/800");
    EXPECT_STREQ(record.angler[1], "Old");
    EXPECT_STREQ(record.club[0], "B");
    // No direct call fills this one: InsertLocationRecord passes the catch on to the species
    // record too.
    const OcSpeciesRecord& species = g_SpeciesRecords[kBlueMarlin];
    EXPECT_EQ(Weights(species.weight), "900/800/800");
    EXPECT_STREQ(species.angler[0], "Big");
}

TEST_F(BoardsTest, MergesNeverCountTheSameCatchTwice) {
    Start(0);
    for (auto& row : g_DayBoard) {
        for (int k = 0; k < 3; ++k) {
            // Dashes weigh 0, so with the computer anglers replaced, the registered catches are
            // all that a merge can carry on.
            if (row.species[0]) SetEntry(row, k, "-", "-");
        }
    }
    const int row = Row(kBlueMarlin);
    screens_->RegisterCatch(kBlueMarlin, "Ann", "Gulls", 700, "", 3.0f);
    // Stands for opening a result board three times. Both merges run each time, in this order, and
    // the 700 must still appear once.
    for (int opening = 0; opening < 3; ++opening) {
        screens_->MergeDayBoard();
        screens_->MergeStandings();
    }
    EXPECT_EQ(Weights(g_Standings[row].weight), "700//");
    EXPECT_EQ(Weights(g_LocationRecords[0][row].weight), "700//");
    EXPECT_EQ(Weights(g_SpeciesRecords[kBlueMarlin].weight), "700//");

    // A second fish after the first board enters once, below the first.
    screens_->RegisterCatch(kBlueMarlin, "Ann", "Gulls", 650, "", 3.0f);
    for (int opening = 0; opening < 2; ++opening) {
        screens_->MergeDayBoard();
        screens_->MergeStandings();
    }
    EXPECT_EQ(Weights(g_Standings[row].weight), "700/650/");
    EXPECT_EQ(Weights(g_LocationRecords[0][row].weight), "700/650/");
    // The same angler's second fish of the same weight on the same date is a
    // new catch, and enters too.
    screens_->RegisterCatch(kBlueMarlin, "Ann", "Gulls", 650, "", 3.0f);
    screens_->MergeDayBoard();
    screens_->MergeStandings();
    EXPECT_EQ(Weights(g_Standings[row].weight), "700/650/650");
    EXPECT_EQ(Weights(g_LocationRecords[0][row].weight), "700/650/650");
    // Dashes and zeros never enter.
    EXPECT_STREQ(g_Standings[Row(kBlackMarlin)].weight[0], "");
}

TEST_F(BoardsTest, TheFirstResultBoardAtATournamentLocationSetsItsProgress) {
    for (int location : {10, 11, 12}) {
        // Reset for each location, so the value checked was set by this round's merge.
        g_TournamentProgress = 0;
        Start(location);
        screens_->MergeDayBoard();
        screens_->MergeStandings();
        // Locations 10, 11 and 12 set the progress to 1, 2 and 3.
        EXPECT_EQ(g_TournamentProgress, location - 9);
    }
    g_TournamentProgress = 0;
    Start(5);
    screens_->MergeStandings();
    // Location 5 is not one of the tournament's, and its merge leaves the progress alone.
    EXPECT_EQ(g_TournamentProgress, 0);
}

TEST_F(BoardsTest, NetworkRunsStartWithDashesAndRankPlayerBestsWithTies) {
    std::snprintf(g_PlayerTable[0].angler, 10, "Ann");
    std::snprintf(g_PlayerTable[1].angler, 10, "Bob");
    std::snprintf(g_PlayerTable[2].angler, 10, "Cid");
    std::snprintf(g_MultiAngler, sizeof g_MultiAngler, "Ann");
    std::snprintf(g_MultiClub, sizeof g_MultiClub, "Gulls");
    // The player names must be in the table before this call, because SetUpBoards copies them into
    // g_PlayerBests. Mode 2 is the network run, which starts with dashes in place of computer
    // anglers.
    Start(0, 2);
    EXPECT_STREQ(g_DayBoard[0].weight[0], "-");
    EXPECT_STREQ(g_Standings[2].angler[2], "-");
    EXPECT_STREQ(g_DayBoard[0].species, g_LocationSpeciesNames[0][0]);
    EXPECT_STREQ(g_PlayerBests[1].name, "Bob");

    screens_->RegisterCatch(kBlueMarlin, "Cid", "X", 400, "", 0.0f);
    screens_->RegisterCatch(kBlueMarlin, "Bob", "X", 400, "", 0.0f);
    screens_->RegisterCatch(kBlackMarlin, "Ann", "Gulls", 300, "", 2.0f);
    screens_->RegisterCatch(kBlackMarlin, "Ann", "Gulls", 200, "", 2.0f);  // lighter: Ann keeps 300
    // Bob and Cid tie at 400 and Bob comes first; he registered second but sits earlier in the
    // player table.
    EXPECT_STREQ(g_PlayerBestRanking[0].name, "Bob");
    EXPECT_STREQ(g_PlayerBestRanking[1].name, "Cid");
    EXPECT_STREQ(g_PlayerBestRanking[2].name, "Ann");
    EXPECT_EQ(g_PlayerBestRanking[2].weight, 300);
    EXPECT_STREQ(g_PlayerBestRanking[0].species, g_SpeciesNames[kBlueMarlin]);
    // A name that is not in the table records nothing.
    screens_->RegisterCatch(kBlueMarlin, "Dan", "X", 900, "", 0.0f);
    EXPECT_STREQ(g_PlayerBestRanking[0].name, "Bob");
    // SetUp does not clear the player table or the network names, so they are emptied here for the
    // tests that follow.
    std::memset(g_PlayerTable, 0, sizeof g_PlayerTable);
    g_MultiAngler[0] = g_MultiClub[0] = 0;
}

}  // namespace
