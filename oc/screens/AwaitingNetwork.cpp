// Temporary bodies of the network calls of the screens: the session layer, the
// in-game messages and the lobby's chat, filled in by the network and lobby code.
#include "LIBWIN/network/ocNetwork.h"
#include "oc/lobby/OcLobby.h"
#include "oc/net/OcNetMessages.h"

// Filled in by the network session layer.
HRESULT CloseSession() {
    return E_FAIL;
}

// Filled in by the in-game network message code.
int OC_NetSendNextReady(const uint32_t*) {
    return 0;
}
int OC_NetSendNextDay() {
    return 0;
}

// Filled in by the lobby code.
OcChatLines g_ChatLines = {};
uint32_t g_InGameChat = 0;
uint32_t g_IsHost = 0;
int SendChatMessage(const char*) {
    return 1;
}
