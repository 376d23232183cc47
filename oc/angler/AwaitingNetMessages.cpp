// Temporary definition of the network-game flag, until the in-game messages land.
#include "oc/net/OcNetMessages.h"

// filled in by the in-game network messages code
uint32_t g_NetGameOn = 0;
