// The boards of a run: the day board, the tournament standings, the player's
// recent catches and each network player's heaviest fish, with the location
// tables they are built from. The operations are those of OcGameScreens.
#pragma once

#include <cstdint>

#include "oc/names/OcNames.h"

inline constexpr int kBoardRows = 15;
inline constexpr int kBoardEntries = 3;
inline constexpr int kComputerFirstNameCount = 100;
inline constexpr int kComputerClubCount = 20;
// The heaviest weight a catch may carry, in whole pounds.
inline constexpr int32_t kMaxCatchPounds = 99999;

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
extern const int32_t g_LocationSpeciesCount[kLocationCount];
// The species name of each used row ("" after them), its identifier, and the
// three base weights in pounds the computer anglers' weights spread around.
extern const char* const g_LocationSpeciesNames[kLocationCount][kBoardRows];
extern const int32_t g_LocationSpeciesIds[kLocationCount][kBoardRows];
extern const int32_t g_BoardBaseWeights[kLocationCount][kBoardRows][kBoardEntries];
extern const char* const g_ComputerFirstNames[kComputerFirstNameCount];
extern const char* const g_ClubNames[kComputerClubCount];

// Which entries have already been offered to the next table up: a day-board
// entry to the standings, a standings entry to the records. A board opened
// again offers only what is new since, so no catch is counted twice. A flag
// moves with its entry and is cleared when an entry is written.
extern uint8_t g_DayBoardMerged[kBoardRows][kBoardEntries];
extern uint8_t g_StandingsMerged[kBoardRows][kBoardEntries];

// A board weight text as a number: its leading digits, so "" and "-" are 0.
int32_t OC_BoardWeight(const char* text);
// A computer angler's weight around a base weight: one draw of rand().
int32_t OC_SpreadWeight(int32_t baseWeight);
// Today as "MM-dd-yy" into out (9 bytes).
void OC_BoardDate(char* out);
