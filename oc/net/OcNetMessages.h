// The messages the players of a network game exchange while they fish, and
// the game's receiver for them.
#pragma once

#include <cstdint>

// A network game is running.
extern uint32_t g_NetGameOn;
// Other players that have reported their world loaded, and the flag that all have.
extern uint32_t g_LoadedCount;
extern uint32_t g_AllPlayersLoaded;

int OC_NetSendLoaded();
