// Temporary bodies of the calls game mode makes into parts that are still
// being written: the in-game network messages and the lobby's player table.
// Each is minimal.
#include "oc/lobby/OcPlayerTable.h"
#include "oc/net/OcNetMessages.h"

// Filled in by the in-game network message code.
uint32_t g_NetGameOn = 0;
uint32_t g_LoadedCount = 0;
uint32_t g_AllPlayersLoaded = 0;
int OC_NetSendLoaded() {
    return 0;
}

// Filled in by the lobby code.
OcPlayerEntry g_PlayerTable[kPlayerSlots] = {};
int32_t g_PlayerCount = 1;
uint32_t g_LocalPlayerId = 0;
