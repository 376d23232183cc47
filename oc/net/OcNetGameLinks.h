// What the in-game message receiver asks of the game's screens and world.
#pragma once

#include <cstdint>

#include "oc/net/OcNetMessages.h"

inline constexpr int kNetRemoteAnglerLimit = 7;

// The in-game screens exist.
bool NetGameScreensExist();
// Enters a peer's catch on the boards (length 0).
void NetRegisterCatch(const OcPeerCatch& entry);
// Closes the day's result board so that the next day starts.
void NetCloseResultBoard();
// The player ids of the remote anglers, in order, within the players of the
// session and up to the first missing one; their count.
int NetRemoteAnglerPlayerIds(uint32_t (&ids)[kNetRemoteAnglerLimit]);
