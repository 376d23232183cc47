// The lobby's table of the eight multiplayer slots, which every player keeps
// (the host's copy is the one that counts) and the game reads to create its
// remote anglers.
#pragma once

#include <cstddef>
#include <cstdint>

// One player's slot; its byte layout is a wire format.
struct OcPlayerEntry {
    uint32_t used;  // 1: the slot holds a player
    uint32_t playerId;
    char angler[10];
    char club[10];
    uint8_t ready;
    uint8_t fill[3];
    int32_t boat;  // 0 to 7
};
static_assert(sizeof(OcPlayerEntry) == 36);
static_assert(offsetof(OcPlayerEntry, angler) == 8 && offsetof(OcPlayerEntry, club) == 18 &&
              offsetof(OcPlayerEntry, ready) == 28 && offsetof(OcPlayerEntry, boat) == 32);

inline constexpr int kPlayerSlots = 8;
inline constexpr int32_t kLobbyBoatCount = 8;
inline constexpr int32_t kLobbyDefaultBoat = 4;

extern OcPlayerEntry g_PlayerTable[kPlayerSlots];
// Players in the session, the local one included; never below 1.
extern int32_t g_PlayerCount;
extern uint32_t g_LocalPlayerId;
// The local player's slot (0 for the host) and that slot.
extern int32_t g_OwnPlayerIndex;
extern OcPlayerEntry* g_OwnPlayerEntry;
// The host's selected row in the lobby's player list (-1 none), the eject target.
extern int32_t g_SelectedPlayer;

// The used slot of that player id, or -1.
int FindPlayerSlot(uint32_t playerId);
void ClearPlayerTable();
