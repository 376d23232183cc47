// Temporary body of the network call the landing makes, until the in-game
// network messages land.
#include "oc/net/OcNetMessages.h"

// filled in by the in-game network message code: nothing is sent
int OC_NetSendCatch(const OcCatchRecord*) {
    return 0;
}
