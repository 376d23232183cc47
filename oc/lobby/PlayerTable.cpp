// The player table, the chat and news lines and the lobby's shared state.
#include <cstring>

#include "LIBWIN/network/ocNetwork.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"

// Keeps the lobby's shared state in plain globals, with the functions that reset, search and
// update it. The chat is one flat block cut into lines of equal width, the newest last. The
// overloads without a width take it from ChatWidth, so g_InGameChat decides where each line
// starts. Session location and time come from the network through TakeSessionUserData.
OcPlayerEntry g_PlayerTable[kPlayerSlots] = {};
int32_t g_PlayerCount = 1;
uint32_t g_LocalPlayerId = 0;
int32_t g_OwnPlayerIndex = 0;
OcPlayerEntry* g_OwnPlayerEntry = &g_PlayerTable[0];
int32_t g_SelectedPlayer = -1;

OcChatLines g_ChatLines = {};
uint32_t g_InGameChat = 0;
uint32_t g_IsHost = 0;
GUID g_SessionGuid = {};
uint32_t g_SessionLocation = 0;
uint32_t g_SessionTime = 0;
uint32_t g_PlayerTableReceived = 0;
uint32_t g_PlayerTableChanged = 0;
uint32_t g_Ejected = 0;
uint32_t g_BecameHost = 0;
uint32_t g_InLobbyScreen = 0;
uint32_t g_HostPlayerId = 0;

// Id 0 is refused at once, since cleared slots carry it; the used test keeps an id left in an
// unused slot from matching.
int FindPlayerSlot(uint32_t playerId) {
    if (playerId == 0) return -1;
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        if (g_PlayerTable[slot].used && g_PlayerTable[slot].playerId == playerId) return slot;
    return -1;
}

void ClearPlayerTable() {
    std::memset(g_PlayerTable, 0, sizeof g_PlayerTable);
}

// Leaves g_LocalPlayerId and the session's GUID, location and time as they are.
void ResetLobbyState() {
    ClearPlayerTable();
    std::memset(&g_ChatLines, 0, sizeof g_ChatLines);
    g_PlayerCount = 1;
    g_OwnPlayerIndex = 0;
    g_OwnPlayerEntry = &g_PlayerTable[0];
    g_SelectedPlayer = -1;
    g_IsHost = 0;
    g_InGameChat = 0;
    g_PlayerTableReceived = 0;
    g_PlayerTableChanged = 0;
    g_Ejected = 0;
    g_BecameHost = 0;
    g_InLobbyScreen = 0;
    g_HostPlayerId = 0;
}

void RefreshHostPlayerId() {
    DPID host = 0;
    if (SUCCEEDED(GetHostPlayerId(&host))) g_HostPlayerId = host;
}

static int ChatWidth() {
    return g_InGameChat ? kGameChatWidth : kMenuChatWidth;
}

const char* ChatLine(int line) {
    if (line < 0 || line >= kChatLineCount) return "";
    return g_ChatLines.text + line * ChatWidth();
}

void ScrollChatLines(char* lines, int width) {
    // Source and destination overlap, so this must be memmove.
    std::memmove(lines, lines + width, static_cast<size_t>(width) * (kChatLineCount - 1));
    std::memset(lines + width * (kChatLineCount - 1), 0, static_cast<size_t>(width));
}

void AppendChatLine(char* lines, int width, const char* text) {
    ScrollChatLines(lines, width);
    // Copies at most width - 1 characters into a line the scroll has just zeroed, so its last byte
    // stays 0: at width 40, a 50-character text keeps 39. Null text leaves the new line blank.
    if (text) std::strncpy(lines + width * (kChatLineCount - 1), text, static_cast<size_t>(width - 1));
}

void ScrollChatLines() {
    ScrollChatLines(g_ChatLines.text, ChatWidth());
}

void AppendChatLine(const char* text) {
    AppendChatLine(g_ChatLines.text, ChatWidth(), text);
}

bool AnyChatLine() {
    for (int line = 0; line < kChatLineCount; ++line)
        if (*ChatLine(line)) return true;
    return false;
}

int TakeSessionUserData() {
    DWORD location = 0, time = 0;
    if (FAILED(GetSessionUserData(&location, &time, nullptr, nullptr))) return 0;
    // Both values are tested before either is stored, so a refused pair leaves the old location
    // and time together.
    if (location >= static_cast<DWORD>(kSessionLocationCount) ||
        time >= static_cast<DWORD>(kSessionTimeCount))
        return 0;
    g_SessionLocation = location;
    g_SessionTime = time;
    return 1;
}
