// Temporary bodies of the boards, catches and record merging, filled in by the
// boards code. The weight texts already work, since every screen shows them.
#include <cstdio>
#include <cstring>

#include "oc/boards/OcBoards.h"
#include "oc/screens/OcGameScreens.h"

// Filled in by the boards code.
OcBoardRecord g_DayBoard[kBoardRows] = {};
OcBoardRecord g_Standings[kBoardRows] = {};
OcRecentCatch g_RecentCatches[4] = {};
OcPlayerBest g_PlayerBests[8] = {};
OcPlayerBest g_PlayerBestRanking[8] = {};
const int32_t g_LocationSpeciesCount[13] = {3, 5, 4, 6, 4, 4, 3, 4, 5, 4, 15, 15, 15};

// Filled in by the boards code.
void OcGameScreens::RegisterCatch(int32_t, const char*, const char*, int32_t, const char*, float) {}
void OcGameScreens::PostCatchNews(const char*, int32_t, int32_t) {}
void OcGameScreens::UpdatePlayerBest(const char*, int32_t, int32_t) {}
void OcGameScreens::InsertStanding(int32_t, const char*, const char*, int32_t, const char*) {}
void OcGameScreens::InsertLocationRecord(int32_t, const char*, const char*, int32_t, const char*) {}
void OcGameScreens::MergeDayBoard() {}
void OcGameScreens::MergeStandings() {}
void OcGameScreens::RollComputerAnglers(int32_t) {}
void OcGameScreens::MoveBoardEntry(int32_t, int32_t, int32_t) {}
void OcGameScreens::SetUpBoards() {}

// Filled in by the boards code: the decimal text, a comma after the first of exactly four digits.
void OcGameScreens::FormatWeight(int32_t pounds) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", pounds);
    FormatWeightText(digits);
    std::memcpy(weightText, boardWeightText, sizeof weightText);
}
void OcGameScreens::FormatWeightText(const char* text) {
    if (std::strlen(text) == 4) {
        std::snprintf(boardWeightText, sizeof boardWeightText, "%c,%.3s", text[0], text + 1);
    } else {
        std::snprintf(boardWeightText, sizeof boardWeightText, "%.9s", text);
    }
}
