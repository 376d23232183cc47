// The messages the players of a network game exchange while they fish, and
// the game's receiver for them.
#pragma once

#include <cstddef>
#include <cstdint>

// A network game is running.
extern uint32_t g_NetGameOn;
// Other players that have reported their world loaded, and the flag that all have.
extern uint32_t g_LoadedCount;
extern uint32_t g_AllPlayersLoaded;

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

int OC_NetSendCatch(const OcCatchRecord* record);
int OC_NetSendLoaded();

// flag 1: Next pressed on the day's result board; 0: the player left for the main menu.
int OC_NetSendNextReady(const uint32_t* flag);
int OC_NetSendNextDay();
