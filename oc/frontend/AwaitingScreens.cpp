// Temporary bodies of the screens and services that the screen machine calls
// before their own code is in: each one does the least that keeps the menus
// usable and is replaced as a whole by its owner's code.
#include <cstring>

#include "LIBWIN/log/LogFile.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/shell/OcShellState.h"
#include "platform/dplay.h"

// ---- filled in by the world records, location and boat screens code -------

void OcFrontEnd::WorldRecordScreen() {}

void OcFrontEnd::LocationScreen() {
    if (Entering()) {
        if (previousScreen == kScreenModeChoice) g_SessionLocation = 0;
        location = shownLocation = static_cast<int>(g_SessionLocation);
        timeIndex = 0;
        timeLimit = g_GameMode == kRunTravel ? kNoTimeLimit : kTimeLimitMinutes[0];
        g_SessionTime = 0;
        CheckRecordHolder();
    }
    if (buttonEvent == 1 && buttonUnderPress >= 0 && buttonUnderPress <= 12) {
        ChooseLocation(buttonUnderPress);
        g_SessionLocation = static_cast<uint32_t>(location);
    }
    StepTimeLimit(buttonUnderPress);
    if (buttonEvent == 2 && g_GameMode != kRunTravel) g_SessionTime = static_cast<uint32_t>(timeIndex);
}

void OcFrontEnd::BoatScreen() {
    if (Entering()) {
        boat = 0;
        boatShown = boat;
    }
    if (buttonEvent == 2 && (releasedButton == 0 || releasedButton == 1)) {
        boat = (boat + (releasedButton == 0 ? 7 : 1)) % 8;
        boatShown = boat;
    }
    if (buttonEvent == 2 && (releasedButton == 1 || releasedButton == 2))
        g_Log.Print("Boat ID : %d\n", boatShown);
}

// ---- filled in by the album code -------------------------------------------

void OcFrontEnd::AlbumScreen() {}

int OcFrontEnd::PrintAlbumPicture() {
    return 0;
}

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
