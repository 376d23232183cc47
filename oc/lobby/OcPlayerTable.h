// The lobby's table of the eight multiplayer slots, which the game reads to
// create its remote anglers.
#pragma once

#include <cstdint>

// One player's slot; its byte layout is a wire format.
struct OcPlayerEntry {
    uint32_t used;
    uint32_t playerId;
    char angler[10];
    char club[10];
    uint8_t ready;
    uint8_t fill[3];
    int32_t boat;
};
static_assert(sizeof(OcPlayerEntry) == 36);

inline constexpr int kPlayerSlots = 8;

extern OcPlayerEntry g_PlayerTable[kPlayerSlots];
// Players in the session, the local one included.
extern int32_t g_PlayerCount;
extern uint32_t g_LocalPlayerId;
