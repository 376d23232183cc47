// Temporary bodies of what the in-game messages ask of the game, until the
// in-game screens and the world's remote anglers are in.
#include "oc/net/OcNetGameLinks.h"

// Filled in by the in-game screens code.
bool NetGameScreensExist() {
    return false;
}

// Filled in by the in-game screens code (boards).
void NetRegisterCatch(const OcPeerCatch&) {}

// Filled in by the in-game screens code.
void NetCloseResultBoard() {}

// Filled in by the world build code (remote anglers).
int NetRemoteAnglerPlayerIds(uint32_t (&)[kNetRemoteAnglerLimit]) {
    return 0;
}
