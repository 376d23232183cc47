// The connection screens of the front end: the serial cable, the modem list
// and call, the IPX session list and the TCP/IP address. Each sets its link
// up through the session layer and looks for a session, paced by the
// front end's one-second timer; a search that succeeds turns the screen into
// its client lobby.
#include "oc/lobby/OcConnectionScreens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/log/LogFile.h"
#include "LIBWIN/network/ocNetwork.h"
#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/shell/OcShellState.h"

namespace {

constexpr uint32_t kSearchPaceMs = 1000;
constexpr int kSerialJoinButton = 4;
// Buttons 0 to 3 are the rows of the port list, so these two buttons follow them; the IPX screen's
// five rows push its join button to 5 in the same way.
constexpr int kSerialNewButton = 5;
constexpr int kSerialPorts = 4;
constexpr int kModemRows = 5;
constexpr int kCallButton = 0;
constexpr int kIpxRows = 5;
constexpr int kIpxJoinButton = 5;
constexpr int kTcpNextButton = 0;
constexpr int kNoSessionPicture = 3;
constexpr int kNoChoicePicture = 14;

// Each screen that calls SearchStep needs its entry here, as the screens use the looked-up rule
// without a null test. The address screen, for example, gives each search 5000 ms and gives up
// after two that find nothing.
constexpr OcSearchRule kSearchRules[] = {
    {11, 0, 3, true, "serial.bmp", 31, "serialroomg.bmp"},
    {23, 0, 21, false, "modemcall.bmp", 26, "modemroomg.bmp"},
    {18, 5000, 2, false, "ipaddress.bmp", 21, "tcproomg.bmp"},
};

const char* const kPortPictures[kSerialPorts] = {"comp1.bmp", "comp2.bmp", "comp3.bmp", "comp4.bmp"};

bool InRect(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// The typed text of an address field: its cursor mark and what follows go.
void EndTypedText(char* text, int cursor, size_t size) {
    // The cursor's place is where typing stopped, so cutting there removes the mark. A cursor
    // outside the field cuts nothing, and the last byte is NUL either way.
    if (cursor >= 0 && static_cast<size_t>(cursor) < size) text[cursor] = 0;
    text[size - 1] = 0;
}

}  // namespace

void OcConnectionState::ClearSearch() {
    connectRequested = false;
    connected = false;
    searches = 0;
    retry = false;
    joined = false;
}

const OcSearchRule* OC_SearchRule(int screen) {
    for (const OcSearchRule& rule : kSearchRules)
        if (rule.screen == screen) return &rule;
    return nullptr;
}

void OC_SplitSessionName(const char* name, int within, char (&angler)[kLobbyNameField],
                         char (&club)[kLobbyNameField]) {
    std::memset(angler, 0, sizeof angler);
    std::memset(club, 0, sizeof club);
    if (!name) return;
    within = std::clamp(within, 0, kLobbyNameField - 1);
    const size_t length = strnlen(name, static_cast<size_t>(within));
    // With a limit of 9, "Pike|Lake" gives "Pike" and "Lake". A bar beyond the limit is not seen:
    // "Fisherman|Lake" gives "Fisherman" and no club.
    const char* bar = static_cast<const char*>(std::memchr(name, '|', length));
    if (!bar) {
        std::memcpy(angler, name, length);
        return;
    }
    std::memcpy(angler, name, static_cast<size_t>(bar - name));
    const char* rest = bar + 1;
    std::memcpy(club, rest, strnlen(rest, static_cast<size_t>(within)));
}

// The connection screens' common state and the session layer's reset.
void OcFrontEnd::ResetSessionLayer() {
    // Failures go to the log and the next step is tried all the same. The order matters: the old
    // connection is shut down before the new one gets the two message handlers, and the links are
    // listed on the new one.
    if (FAILED(ShutdownConnection())) g_Log.Print(" ShutdownConnection Failed\n");
    if (FAILED(SetupConnection(OnLobbyMessage, OnLobbySystemMessage)))
        g_Log.Print(" SetupConnection Failed\n");
    if (FAILED(EnumConnections())) g_Log.Print(" EnumConnections Failed\n");
}

void OcFrontEnd::ResetConnection() {
    ResetSessionLayer();
    g_InLobbyScreen = 0;
    // No screen has this number, so whichever connection screen comes next counts as entered.
    connection.lastScreen = -1;
    // The serial settings block is made anew.
    delete serialSettings;
    serialSettings = new DPCOMPORTADDRESS{};
}

// A set-up screen's entry: whatever session was open is closed and nothing
// of it stays in the table.
void OcFrontEnd::LeaveSession() {
    CloseSession();
    g_InLobbyScreen = 0;
    // Makes ClientLobby join again; it joins only while this is false.
    connection.joined = false;
    ClearPlayerTable();
    g_PlayerTableReceived = 0;
    std::memset(connection.chosenAngler, 0, sizeof connection.chosenAngler);
    std::memset(connection.chosenClub, 0, sizeof connection.chosenClub);
}

void OcFrontEnd::SearchStep(const OcSearchRule& rule) {
    if (connection.connectRequested && !connection.connected && g_BackspaceTimer.Expired()) {
        g_BackspaceTimer.Start(kSearchPaceMs);
        FindSessions(rule.timeoutMs);
        // These screens offer no list: the first session found is the one ClientLobby joins
        // through g_SessionGuid.
        GetSessionGuid(0, &g_SessionGuid);
        if (GetSessionCount() != 0) connection.connected = true;
        // The serial rule counts a successful search too, but that cannot bring up the failure
        // below, which requires that nothing is connected. The modem rule fails at its 21st empty
        // search.
        if (rule.countEverySearch || !connection.connected) ++connection.searches;
    }
    if (connection.connectRequested && !connection.connected && connection.searches >= rule.failAfter) {
        AskOk(kNoSessionPicture, rule.screen, rule.background);
        connection.connectRequested = false;
        connection.searches = 0;
        // SerialScreen runs its entry again on retry and so selects the port afresh; the modem
        // screen instead gets the session layer set up anew here.
        if (rule.screen == 11) connection.retry = true;
        if (rule.screen == 23) ResetSessionLayer();
        return;
    }
    if (connection.connected) BecomeClientLobby(rule.clientLobby, rule.lobbyBackground);
}

void OcFrontEnd::BecomeClientLobby(int lobby, const char* background) {
    LoadLayer(0, background);
    connection.connected = false;
    std::memset(g_ImeText, 0, sizeof g_ImeText);
    std::memset(&g_ChatLines, 0, sizeof g_ChatLines);
    g_IsHost = 0;
    LoadLayer(4, "scomtesse.bmp");
    // The change of screen is also what the caller's OcScreenRun sees at its end: it notes -1, and
    // the lobby's first frame counts as entered.
    screen = lobby;
}

void OcFrontEnd::SerialScreen() {
    // Has to stay a named local made before anything changes the screen: it remembers the screen
    // at the start and compares at every way out.
    const OcScreenRun run(connection.lastScreen, screen);
    constexpr int kThisScreen = 11;
    // ClearSearch resets retry, so a failed search repeats the setup once and not on each frame.
    if (EnteringConnectionScreen() || connection.retry) {
        connection.ClearSearch();
        serialLinkConnected = false;
        LeaveSession();
        if (!serialSettings) serialSettings = new DPCOMPORTADDRESS{};
        *serialSettings = {1, 56000, ONESTOPBIT, NOPARITY, DPCPA_RTSDTRFLOW};
        connection.shownPort = 1;
        connection.portListOpen = false;
        LoadLayer(4, kPortPictures[0]);
        SelectSerial(serialSettings);
        g_Log.Print("Serial Select\n");
    }
    if (keys.mouseDelta > 0 && InRect(input_.x, input_.y, 190, 229, 452, 251)) {
        connection.portListOpen = true;
        LoadLayer(3, "combox.bmp");
    }
    if (keys.mouseDelta < 0) connection.portListOpen = false;
    // While the list is open the choice follows the pointer, and the last row touched stays
    // chosen. Rows count from 0 and ports from 1: row 2 sets port 3 and shows comp3.bmp.
    if (connection.portListOpen) {
        const OcScreenButtons& rows = OC_ScreenButtons(kThisScreen);
        for (int port = 0; port < kSerialPorts; ++port) {
            if (!rows.rows[port].Contains(input_.x, input_.y)) continue;
            connection.shownPort = port + 1;
            serialSettings->dwComPort = static_cast<DWORD>(port + 1);
            LoadLayer(4, kPortPictures[port]);
        }
        DrawLayer(3, 189, 228);
    }
    DrawLayer(4, 190, 229);

    const bool released = buttonEvent == 2;
    if (released && (buttonUnderPress == kSerialJoinButton || buttonUnderPress == kSerialNewButton)) {
        // The port chosen on the list reaches the link only when the link is
        // selected again with it.
        SelectSerial(serialSettings);
        if (buttonUnderPress == kSerialJoinButton) connection.connectRequested = true;
    }
    SearchStep(*OC_SearchRule(kThisScreen));
    serialLinkConnected = connection.connected;
}

void OcFrontEnd::ModemListScreen() {
    const OcScreenRun run(connection.lastScreen, screen);
    if (EnteringConnectionScreen()) {
        LeaveSession();
        g_Log.Print("Modem Select\n");
    }
    const int modems = GetModemCount();
    for (int row = 0; row < kModemRows && row < modems; ++row) {
        char* name = nullptr;
        // A modem without a name is skipped, yet the rows below keep their places, as y comes from
        // the row number: row 2 is at 234 + 48 = 282.
        if (!GetModemName(row, &name) || !name) continue;
        const int y = 234 + 24 * row;
        const bool held = input_.button0 && buttonUnderPress == row;
        // ModemCallScreen passes this name to SelectModem, so holding a row is what picks the
        // modem.
        if (held) std::snprintf(connectionName, sizeof connectionName, "%s", name);
        OcBitmapFont* font = held ? greenFont : textFont;
        if (font) font->DrawText(165, y, 40, "%.40s", name);
    }
}

void OcFrontEnd::ModemCallScreen() {
    const OcScreenRun run(connection.lastScreen, screen);
    constexpr int kThisScreen = 23;
    if (EnteringConnectionScreen()) {
        connection.connectRequested = false;
        connection.connected = false;
        connection.searches = 0;
        cursor = 0;
    }
    EditAddressField(keys.characterDue, connection.typedText, 258, 200);
    if (buttonEvent == 2 && buttonUnderPress == kCallButton) {
        EndTypedText(connection.typedText, cursor, sizeof connection.typedText);
        if (connection.typedText[0] == 0) {
            AskOk(kNoSessionPicture, kThisScreen, "modemcall.bmp");
        } else if (SUCCEEDED(SelectModem(connectionName, connection.typedText))) {
            connection.connectRequested = true;
        } else {
            g_Log.Print("SelectModem Failed");
        }
        // Emptied whether or not the call could be made, and only after SelectModem has been given
        // it.
        std::memset(connection.typedText, 0, sizeof connection.typedText);
        cursor = 0;
        // The box for an empty number may have changed the screen; then no search may run in this
        // frame.
        if (screen != kThisScreen) return;
    }
    SearchStep(*OC_SearchRule(kThisScreen));
}

void OcFrontEnd::IpxScreen() {
    const OcScreenRun run(connection.lastScreen, screen);
    constexpr int kThisScreen = 13;
    if (EnteringConnectionScreen()) {
        LeaveSession();
        sessionChosen = false;
        SelectIPX();
        g_Log.Print("IPX Select\n");
    }
    // Unlike the screens that use SearchStep, this one searches without being asked, so the list
    // follows the sessions as they come and go.
    if (g_BackspaceTimer.Expired()) {
        g_BackspaceTimer.Start(kSearchPaceMs);
        FindSessions(0);
    }
    const int sessions = GetSessionCount();
    // A choice cannot outlive the list; with no session left the player must pick again.
    if (sessions == 0) sessionChosen = false;
    const OcScreenButtons& rows = OC_ScreenButtons(kThisScreen);
    for (int i = 0; i < sessions && i < kIpxRows; ++i) {
        char* name = nullptr;
        uint32_t current = 0, maximum = 0;
        GetSessionName(i, &name);
        GetSessionCurrentPlayers(i, &current);
        GetSessionMaxPlayers(i, &maximum);
        char angler[kLobbyNameField], club[kLobbyNameField];
        // HostLobby puts at most eight characters before the bar, so it is at index 8 at the
        // latest and nine characters are enough to find it.
        OC_SplitSessionName(name, 9, angler, club);
        const int y = 215 + 40 * i;
        if (textFont) {
            textFont->DrawText(124, y, 10, "%s", angler);
            textFont->DrawText(258, y, 10, "%s", club);
            textFont->DrawText(50, y, 10, "%d/%d", static_cast<int>(current), static_cast<int>(maximum));
        }
        if (input_.button0 && buttonUnderPress == i) {
            GetSessionGuid(i, &g_SessionGuid);
            OC_SplitSessionName(name, 8, connection.chosenAngler, connection.chosenClub);
            sessionChosen = true;
            if (greenFont) {
                const OcButtonRow& row = rows.rows[i];
                greenFont->DrawText(row.pressedX + 45, row.pressedY, 10, "%s", connection.chosenAngler);
                greenFont->DrawText(row.pressedX + 45 + 134, row.pressedY, 10, "%s", connection.chosenClub);
            }
        }
    }
    if (buttonEvent == 2 && buttonUnderPress == kIpxJoinButton && screen == kThisScreen) {
        // The order decides which box appears: without sessions sessionChosen is false as well, so
        // testing the choice first would hide that there is nothing to join.
        if (sessions == 0)
            AskOk(kNoSessionPicture, kThisScreen, "ipx.bmp");
        else if (!sessionChosen)
            AskOk(kNoChoicePicture, kThisScreen, "ipx.bmp");
    }
}

void OcFrontEnd::TcpScreen() {
    const OcScreenRun run(connection.lastScreen, screen);
    constexpr int kThisScreen = 18;
    if (EnteringConnectionScreen()) {
        cursor = 0;
        connection.ClearSearch();
        tcpConnected = false;
    }
    EditAddressField(keys.characterDue, connection.typedText, 258, 270);
    if (buttonEvent == 2 && buttonUnderPress == kTcpNextButton && screen == kThisScreen) {
        EndTypedText(connection.typedText, cursor, sizeof connection.typedText);
        // An empty address is passed over without a box. Otherwise only an accepted address starts
        // the searches, and SearchStep may run the first in this same frame.
        if (connection.typedText[0] != 0) {
            if (SUCCEEDED(SelectTCPIP(connection.typedText, 0)))
                connection.connectRequested = true;
            else
                g_Log.Print("SelectTCPIP Failed");
        }
        std::memset(connection.typedText, 0, sizeof connection.typedText);
        cursor = 0;
    }
    SearchStep(*OC_SearchRule(kThisScreen));
    tcpConnected = connection.connected;
}
