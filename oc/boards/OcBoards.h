// The boards of a run: the day board, the tournament standings, the player's
// recent catches and each network player's heaviest fish, with the location
// tables they are built from. The operations are those of OcGameScreens.
#pragma once

#include <cstdint>

inline constexpr int kBoardRows = 15;

// One row of a board: a species and its three heaviest entries, heaviest first.
struct OcBoardRecord {
    char species[20];  // full species name; empty for a row the location does not use
    char angler[3][9];
    char club[3][9];
    char weight[3][8];  // whole pounds as decimal text
    char date[3][9];    // "MM-dd-yy"
};
static_assert(sizeof(OcBoardRecord) == 125);

struct OcRecentCatch {
    char species[20];  // short name
    char angler[9];
    char club[9];
    char weight[6];  // with its thousands comma
};
static_assert(sizeof(OcRecentCatch) == 44);

struct OcPlayerBest {
    char name[9];
    char species[20];  // full name
    uint8_t spare[3];
    int32_t weight;
};
static_assert(sizeof(OcPlayerBest) == 36);

extern OcBoardRecord g_DayBoard[kBoardRows];
extern OcBoardRecord g_Standings[kBoardRows];
extern OcRecentCatch g_RecentCatches[4];  // newest last
extern OcPlayerBest g_PlayerBests[8];
extern OcPlayerBest g_PlayerBestRanking[8];
// Used rows of each location's boards.
extern const int32_t g_LocationSpeciesCount[13];
