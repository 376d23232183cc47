// The host and client lobbies: the players' rows with names, boats and ready
// marks, the chat, the boat list, the session's description and time limit,
// and on the host's side the eject and the start of the game.
//
// Names and boats in the table may come from other players: names are drawn
// through "%s" and cut to their field, boats are looked up only when in range.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/log/LogFile.h"
#include "LIBWIN/network/ocNetwork.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcConnectionScreens.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/names/OcNames.h"
#include "oc/net/OcNetMessages.h"
#include "oc/shell/OcShellState.h"
#include "platform/dinput.h"

namespace {

constexpr int kRowHeight = 28;
constexpr int kFirstRowY = 152;
constexpr int kScrollUpButton = 8;
constexpr int kScrollDownButton = 9;
constexpr int kFirstPlayerButton = 10;  // slot 0; 11 to 17 are slots 1 to 7
constexpr int kEjectButton = 18;
constexpr int kGoButton = 19;
constexpr int kBackButton = 20;
// In the lobbies without player rows Go has number 10, which is slot 0 in the others, so a button
// number means something only together with withRows.
constexpr int kGoButtonWithoutRows = 10;
constexpr int kDescriptionHeight = 140;
constexpr int kNoSessionPicture = 3;

const char* const kSmallBoatPictures[kLobbyBoatCount] = {"strident.bmp",   "ssealady.bmp",  "sboatbill.bmp",
                                                         "sblackhook.bmp", "scomtesse.bmp", "smarlin.bmp",
                                                         "sodyssey.bmp",   "sseacalf.bmp"};
const char* const kTimePictures[kSessionTimeCount] = {"time5.bmp",  "time8.bmp",  "time10.bmp",
                                                      "time15.bmp", "time20.bmp", "time30.bmp"};

// Slot 3, for example, is drawn at 152 + 84 = 236. Slots keep their place on the screen even when
// those above are free.
int RowY(int row) {
    return kFirstRowY + kRowHeight * row;
}

bool InRect(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

void CopyName(char (&to)[kLobbyNameField], const char* from) {
    std::memset(to, 0, sizeof to);
    std::memcpy(to, from, strnlen(from, kLobbyNameField - 1));
}

bool SameName(const char (&a)[kLobbyNameField], const char (&b)[kLobbyNameField]) {
    return std::strncmp(a, b, kLobbyNameField) == 0;
}

}  // namespace

bool OC_IsHostLobby(int screen) {
    return screen == 16 || screen == 20 || screen == 25 || screen == 30;
}

bool OC_IsClientLobby(int screen) {
    return screen == 17 || screen == 21 || screen == 26 || screen == 31;
}

bool OC_LobbyGoAllowed(int screen, int readyCount, int playerCount) {
    // The ready rows come from the table but the number of players from the session, so a player
    // who is in the session without a ready row holds up the start. Three ready of four gives
    // false.
    if (screen == 16 || screen == 20) return readyCount == playerCount;
    return screen == 25 || screen == 30;
}

int OC_LobbyBoatUnderPointer(int x, int y, int ownRow) {
    // The list's rows are the lobby's buttons 0 to 7, moved down with the row.
    const OcScreenButtons& rows = OC_ScreenButtons(17);
    // Moves the pointer up instead of the rows down: for row 2 the shift is 56, so a pointer at y
    // 256 is tested as 200. An own row of -1 counts as row 0.
    const int shift = kRowHeight * std::clamp(ownRow, 0, kPlayerSlots - 1);
    for (int k = 0; k < kLobbyBoatCount; ++k)
        if (rows.rows[k].Contains(x, y - shift)) return k;
    return -1;
}

bool OC_InReadyToggle(int x, int y, int ownRow) {
    return InRect(x, y, 50, 146 + kRowHeight * ownRow, 72, 165 + kRowHeight * ownRow);
}

bool OC_InBoatBox(int x, int y, int ownRow) {
    return InRect(x, y, 276, 150 + kRowHeight * ownRow, 360, 166 + kRowHeight * ownRow);
}

void OcFrontEnd::LobbyScreen(int host) {
    if (host)
        HostLobby();
    else
        ClientLobby();
}

void OcFrontEnd::EnterLobby() {
    std::memset(g_ImeText, 0, sizeof g_ImeText);
    std::memset(&g_ChatLines, 0, sizeof g_ChatLines);
    std::memset(chatInput, 0, sizeof chatInput);
    cursor = 0;
    LoadLayer(4, "scomtesse.bmp");
    // Free rows get the default too, so that a player who takes one later has a boat to show
    // before choosing.
    for (OcPlayerEntry& entry : g_PlayerTable) entry.boat = kLobbyDefaultBoat;
    boat = OC_GameBoat(kLobbyDefaultBoat);
    connection.boatListOpen = false;
    connection.knobDragging = false;
    connection.knobY = 132.0f;
    connection.descriptionOffset = 0;
    g_SelectedPlayer = -1;
    std::memset(connection.selectedAngler, 0, sizeof connection.selectedAngler);
    std::memset(connection.selectedClub, 0, sizeof connection.selectedClub);
    g_InLobbyScreen = 1;
}

void OcFrontEnd::LoadSessionPictures() {
    // The values also index the picture tables. One out of range loads nothing, and the layer
    // keeps what it had.
    if (g_SessionLocation < static_cast<uint32_t>(kSessionLocationCount))
        LoadLayer(12, OC_LocationTextPicture(static_cast<int>(g_SessionLocation)));
    if (g_SessionTime < static_cast<uint32_t>(kSessionTimeCount)) LoadLayer(5, kTimePictures[g_SessionTime]);
}

void OcFrontEnd::DrawPlayerRow(int slot, bool withBoat) {
    const OcPlayerEntry& entry = g_PlayerTable[slot];
    if (!textFont) return;
    textFont->DrawText(79, RowY(slot), 10, "%.9s", entry.angler);
    textFont->DrawText(187, RowY(slot), 10, "%.9s", entry.club);
    if (withBoat && entry.boat >= 0 && entry.boat < kLobbyBoatCount)
        textFont->DrawText(275, RowY(slot), 12, "%s", g_BoatNames[entry.boat]);
}

void OcFrontEnd::LobbyChat() {
    // The menu uses the 180 bytes as three lines of 36, so only the first 108; game mode's lines
    // of 60 do not fit this view.
    EditChatLine(keys.characterDue, chatInput, reinterpret_cast<char(*)[kMenuChatWidth]>(g_ChatLines.text),
                 50, 434);
    if (textFont) textFont->DrawGrid(50, 380, kMenuChatWidth, kChatLineCount, g_ChatLines.text);
}

// The ready toggle, the boat box and list of the local player's row.
void OcFrontEnd::OwnRowControls(int ownRow) {
    OcPlayerEntry& own = g_PlayerTable[ownRow];
    if (keys.mouseDelta < 0 && OC_InReadyToggle(input_.x, input_.y, ownRow)) {
        own.ready = own.ready ? 0 : 1;
        SendReady(own.ready);
    }
    if (keys.mouseDelta > 0 && OC_InBoatBox(input_.x, input_.y, ownRow)) connection.boatListOpen = true;
    if (!input_.button0) connection.boatListOpen = false;
    if (connection.boatListOpen) {
        const int k = OC_LobbyBoatUnderPointer(input_.x, input_.y, ownRow);
        if (k >= 0) {
            own.boat = k;
            SendBoat(static_cast<uint8_t>(k));
            LoadLayer(4, kSmallBoatPictures[k]);
            boat = OC_GameBoat(k);
        }
        LoadLayer(6, "fullbox.bmp");
        DrawLayer(6, 273, 147 + kRowHeight * ownRow);
    }
    // The host sits in row 0 and needs no shift. The condition chooses between 150 and the whole
    // sum, so a client in row 2 gets 149 + 56 = 205.
    DrawLayer(4, 275, g_IsHost ? 150 : 149 + kRowHeight * ownRow);
}

void OcFrontEnd::ReadyMarks() {
    // Counted afresh from the table each frame. HostLobby reads the count for its Go test, so this
    // must run before that.
    connection.readyCount = 0;
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        const OcPlayerEntry& entry = g_PlayerTable[slot];
        if (!entry.used || !entry.ready) continue;
        ++connection.readyCount;
        DrawLayer(10, 51, 147 + kRowHeight * slot);
    }
}

void OcFrontEnd::DescriptionScroll() {
    const int height = LayerHeight(12);
    // How far the text can move: a height of 360 gives 220. A text no taller than the window gives
    // 0 or less, and the drag and button branches then leave the offset alone.
    const int range = height - kDescriptionHeight;
    if (input_.button0 && keys.mouseDelta > 0 && input_.x > 617 && input_.x < 626 && input_.y >= 133 &&
        input_.y <= 249)
        connection.knobDragging = true;
    if (!input_.button0) connection.knobDragging = false;
    if (connection.knobDragging) {
        connection.knobY = std::clamp(static_cast<float>(input_.y), 131.0f, 241.0f);
        connection.knobY = std::clamp(connection.knobY, 132.0f, 241.0f);
        // With a range of 220, a knob at 186 gives 220 * 55 / 110 = 110, the middle, and at 241
        // the full 220.
        if (range > 0)
            connection.descriptionOffset = static_cast<int>(range * (connection.knobY - 131.0f) / 110.0f);
    }
    if (range > 0 && buttonEvent == 1 && input_.button0) {
        // The buttons move the text by one pixel row and the knob by its share of the track: with
        // a range of 55 that is 2 pixels.
        const float step = 110.0f / static_cast<float>(range);
        if (buttonUnderPress == kScrollUpButton && connection.descriptionOffset > 0) {
            --connection.descriptionOffset;
            connection.knobY = std::max(132.0f, connection.knobY - step);
        } else if (buttonUnderPress == kScrollDownButton && connection.descriptionOffset < range) {
            ++connection.descriptionOffset;
            connection.knobY = std::min(241.0f, connection.knobY + step);
        }
    }
    // std::clamp needs an upper bound that is not below the lower, hence the max for a short text.
    // The clamp also pulls back an offset left from a taller one.
    connection.descriptionOffset = std::clamp(connection.descriptionOffset, 0, std::max(range, 0));
    if (layers)
        DrawLayerRows(12, 437, 120, connection.descriptionOffset, layers[12].GetWidth(), kDescriptionHeight);
    DrawLayer(5, 445, 290);
    DrawLayer(7, 617, static_cast<int>(connection.knobY));
}

void OcFrontEnd::HostLobby() {
    const OcScreenRun run(connection.lastScreen, screen);
    const bool withRows = screen == 16 || screen == 20;
    if (EnteringConnectionScreen()) {
        g_IsHost = 1;
        g_OwnPlayerIndex = 0;
        ClearPlayerTable();
        g_PlayerCount = 1;
        char sessionName[20];
        // Two parts of up to eight and the bar make 17 characters, which fits with the NUL;
        // OC_SplitSessionName takes the name apart again on the IPX list.
        std::snprintf(sessionName, sizeof sessionName, "%.8s|%.8s", g_MultiAngler, g_MultiClub);
        DPID own = 0;
        HostSession(&g_SessionGuid, sessionName, nullptr, g_MultiAngler, g_MultiClub, kPlayerSlots, &own, 0,
                    g_SessionLocation, static_cast<DWORD>(timeIndex), 0, 0);
        // The host's own id comes from HostSession, so both ids can be set only now, and row 0
        // below needs it.
        g_LocalPlayerId = own;
        g_HostPlayerId = own;
        EnterLobby();
        OcPlayerEntry& slot0 = g_PlayerTable[0];
        slot0.used = 1;
        slot0.playerId = g_LocalPlayerId;
        CopyName(slot0.angler, g_MultiAngler);
        CopyName(slot0.club, g_MultiClub);
        g_OwnPlayerEntry = &g_PlayerTable[0];
        location = static_cast<int>(g_SessionLocation);
        LoadSessionPictures();
        g_Log.Print("You Host\n");
    }

    DrawPlayerRow(0, false);
    if (g_PlayerCount > 1)
        for (int slot = 1; slot < kPlayerSlots; ++slot)
            if (g_PlayerTable[slot].used) DrawPlayerRow(slot, true);
    LobbyChat();

    // Buttons 11 to 17 stand for slots 1 to 7; 10 is left out, so the host cannot pick himself.
    // Button 13 gives slot 3.
    if (withRows && input_.button0 && buttonUnderPress > kFirstPlayerButton &&
        buttonUnderPress < kFirstPlayerButton + kPlayerSlots) {
        const int slot = buttonUnderPress - kFirstPlayerButton;
        if (g_PlayerTable[slot].used) {
            g_SelectedPlayer = slot;
            CopyName(connection.selectedAngler, g_PlayerTable[slot].angler);
            CopyName(connection.selectedClub, g_PlayerTable[slot].club);
        } else {
            std::memset(connection.selectedAngler, 0, sizeof connection.selectedAngler);
            std::memset(connection.selectedClub, 0, sizeof connection.selectedClub);
        }
    }
    if (withRows && buttonEvent == 1 && buttonUnderPress == kEjectButton && g_SelectedPlayer > 0 &&
        g_SelectedPlayer < kPlayerSlots) {
        // Only asks: the player's own program closes its session in OnEjected, and the row is
        // freed when PlayerLeft hears of it. The player may have gone since he was picked, so the
        // row is tested again.
        if (g_PlayerTable[g_SelectedPlayer].used) SendEject(g_PlayerTable[g_SelectedPlayer].playerId);
        g_SelectedPlayer = -1;
    }

    OwnRowControls(0);
    ListPlayers(&g_SessionGuid);
    ReadyMarks();

    const int goButton = withRows ? kGoButton : kGoButtonWithoutRows;
    if (buttonEvent == 1 && buttonUnderPress == goButton && g_InLobbyScreen &&
        OC_LobbyGoAllowed(screen, connection.readyCount, GetPlayerCount())) {
        // Cleared first so that Go works once. Joining is closed before the start goes out, so
        // nobody enters who would miss the message. StartGame is called here because IsFromHost
        // accepts no start on the host's machine.
        g_InLobbyScreen = 0;
        SetJoinDisabled(1);
        OC_NetEnable();
        SendStart();
        StartGame();
    }
    if ((withRows && buttonEvent == 2 && buttonUnderPress == kBackButton) || KeyHeld(DIK_ESCAPE)) {
        SetJoinDisabled(1);
        g_InLobbyScreen = 0;
    }

    DescriptionScroll();
    if (greenFont && g_SelectedPlayer > 0 && g_SelectedPlayer < kPlayerSlots) {
        const OcPlayerEntry& entry = g_PlayerTable[g_SelectedPlayer];
        // The slot may have changed hands since the pick; comparing with the name kept then stops
        // the green text from being laid over another player's row.
        if (entry.used && SameName(entry.angler, connection.selectedAngler)) {
            greenFont->DrawText(79, RowY(g_SelectedPlayer), 10, "%s", connection.selectedAngler);
            greenFont->DrawText(187, RowY(g_SelectedPlayer), 10, "%s", connection.selectedClub);
        }
    }
    if (g_PlayerTableChanged) {
        SendPlayerTable();
        g_PlayerTableChanged = 0;
    }
}

void OcFrontEnd::ClientLobby() {
    const OcScreenRun run(connection.lastScreen, screen);
    // Comes before all else: this player now hosts the session, so the client lobby ends here and
    // neither joins nor draws.
    if (g_BecameHost) {
        g_BecameHost = 0;
        g_InLobbyScreen = 0;
        AskOk(kNoSessionPicture, 8, "multi.bmp");
        return;
    }
    if (EnteringConnectionScreen()) {
        g_IsHost = 0;
        EnterLobby();
        g_Log.Print("You Client\n");
    }
    // Waits until a session is known and then runs once, guarded by joined; LeaveSession clears
    // joined for the next session.
    if (!connection.joined && GetSessionCount() > 0) {
        DPID own = 0;
        JoinSession(&g_SessionGuid, nullptr, g_MultiAngler, g_MultiClub, &own, 0);
        g_LocalPlayerId = own;
        StopFindSessions();
        ListPlayers(&g_SessionGuid);
        TakeSessionUserData();
        g_PlayerCount = std::max(1, GetPlayerCount());
        RefreshHostPlayerId();
        LoadSessionPictures();
        location = static_cast<int>(g_SessionLocation);
        timeIndex = static_cast<int>(g_SessionTime);
        // TakeSessionUserData changes nothing when it fails, so the index is tested here; one out
        // of range falls back to the first limit.
        timeLimit = kTimeLimitMinutes[g_SessionTime < static_cast<uint32_t>(kTimeLimits) ? g_SessionTime : 0];
        connection.joined = true;
    }
    if (g_PlayerTableReceived) {
        const int own = FindPlayerSlot(g_LocalPlayerId);
        if (own >= 0) {
            g_OwnPlayerIndex = own;
            g_OwnPlayerEntry = &g_PlayerTable[own];
        }
        // Without a row for the local player, own is -1 and every used row is drawn with its boat
        // name.
        for (int slot = 0; slot < kPlayerSlots; ++slot)
            if (g_PlayerTable[slot].used) DrawPlayerRow(slot, slot != own);
    }
    LobbyChat();
    // The index was set above from this same lookup, so it fits the table even if the host's
    // latest one moved the row.
    if (g_PlayerTableReceived && FindPlayerSlot(g_LocalPlayerId) >= 0) OwnRowControls(g_OwnPlayerIndex);
    ReadyMarks();
    if (connection.joined) DescriptionScroll();
}
