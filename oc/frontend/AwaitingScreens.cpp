// Temporary bodies of the screens and services that the screen machine calls
// before their own code is in: each one does the least that keeps the menus
// usable and is replaced as a whole by its owner's code.
#include <cstring>

#include "LIBWIN/log/LogFile.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/shell/OcShellState.h"
#include "platform/dplay.h"

// ---- filled in by the connection screens and lobby code --------------------

void OcFrontEnd::ResetConnection() {
    delete serialSettings;
    serialSettings = new DPCOMPORTADDRESS{};
}

void OcFrontEnd::SerialScreen() {}
void OcFrontEnd::ModemListScreen() {}
void OcFrontEnd::ModemCallScreen() {}
void OcFrontEnd::IpxScreen() {}
void OcFrontEnd::TcpScreen() {}
void OcFrontEnd::LobbyScreen(int) {}
