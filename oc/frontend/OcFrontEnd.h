// What menu mode hands to game mode.
#pragma once

#include <cstdint>

// Filled by the front end before it switches to game mode.
struct OcGameStartRecord {
    uint16_t minutes;   // session length; 65535 for a travel run (no limit)
    uint16_t location;  // 0 to 12
    uint16_t fishSet;   // slot of the location's fish sets
    uint16_t boat;      // 0 to 7, in the game's boat order
};
static_assert(sizeof(OcGameStartRecord) == 8);

extern OcGameStartRecord g_StartRecord;
