// The messages the players of a network game exchange while they fish, and
// the game's receiver for them. Framing as the lobby's: a 32-bit type with bit
// 31 set, then the payload, sent from the local player to every other player.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dplay.h"

enum OcNetMessageType : uint32_t {
    MSG_GAME_POSE = 0x80000001u,  // never sent; ignored
    MSG_GAME_CATCH = 0x80000002u,
    MSG_GAME_LOADED = 0x80000003u,
    MSG_GAME_BOAT_POSITION = 0x80000004u,
    MSG_GAME_NEXT_DAY = 0x80000005u,
    MSG_GAME_NEXT_READY = 0x80000006u,
};
inline constexpr uint32_t kCatchMessageSize = 40;
inline constexpr uint32_t kShortGameMessageSize = 8;

// A kept fish as the other players receive it; a wire format.
struct OcCatchRecord {
    uint8_t species;
    char angler[9];
    char club[10];
    float weight;  // pounds
    char date[12];
};
static_assert(sizeof(OcCatchRecord) == 36);
static_assert(offsetof(OcCatchRecord, club) == 10 && offsetof(OcCatchRecord, weight) == 20 &&
              offsetof(OcCatchRecord, date) == 24);

inline constexpr int32_t kCatchSpeciesCount = 18;
// Heavier than any fish the boards can show.
inline constexpr float kMaxPeerCatchPounds = 9999.0f;

// A catch from a peer as the boards take it: the catcher's names from the
// lobby's table, whole pounds.
struct OcPeerCatch {
    int32_t species;
    char angler[10];
    char club[10];
    int32_t pounds;
    char date[12];
};

// A network game is running.
extern uint32_t g_NetGameOn;
// Other players that have reported their world loaded, each once, and the
// flag that all have.
extern uint32_t g_LoadedCount;
extern uint32_t g_AllPlayersLoaded;
// By player-table slot: 1 = Next pressed on the day's result board.
extern uint32_t g_NextReady[8];
// The remote anglers' boats on the map (x, y), indexed like the remote anglers.
extern uint16_t g_OtherBoats[8][2];

void OC_NetEnable();
int OC_NetReceive(const void* data, DWORD size, DPID from, DPID to);

// A catch message turned into what the boards take; false when it is short,
// from a player not in the table, or holds a species, weight or date out of range.
bool ReadPeerCatch(const void* data, DWORD size, DPID from, OcPeerCatch* out);
// The index of the sender's remote angler among those the world made, or -1.
int FindRemoteAngler(DPID sender);

// Senders: 0 when no network game runs (nothing sent) or the send was taken,
// else -1.
int OC_NetSendCatch(const OcCatchRecord* record);
int OC_NetSendLoaded();
int OC_NetSendBoatPosition(const uint16_t position[2]);
int OC_NetSendNextDay();
// flag 1: Next pressed on the day's result board; 0: the player left for the main menu.
int OC_NetSendNextReady(const uint32_t* flag);
