// What menu mode hands to game mode: the kind of run (g_GameMode, in the
// shell's state) and the game-start record.
#pragma once

#include <cstdint>

struct OcGameStartRecord {
    uint16_t minutes;   // 5, 8, 10, 15, 20, 30, or 65535 for a travel run
    uint16_t location;  // 0 to 12
    uint16_t fishSet;   // slot of the location's fishing area
    uint16_t boat;      // 0 to 7, in the game's boat order
};
static_assert(sizeof(OcGameStartRecord) == 8);

extern OcGameStartRecord g_StartRecord;

// The default record tables (every location's and species' three best
// catches) and the three volume slider bytes at 120.
void OC_SetDefaultRecords();

// The angler and club names chosen for the current run (at most 8 characters).
extern char g_SingleAngler[9];
extern char g_SingleClub[9];
extern char g_MultiAngler[9];
extern char g_MultiClub[9];
