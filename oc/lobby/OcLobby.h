// What the players of a network game tell one another before the game starts:
// the lobby messages, their senders, the two handlers the session layer calls,
// and the lobby's state that game mode shares (host flag, chat and news lines).
#pragma once

#include <cstdint>

#include "platform/dplay.h"

// Message framing: a 32-bit little-endian type, then the payload. Types 0 to 5
// are lobby messages; a type with bit 31 set is an in-game message.
enum OcLobbyMessageType : uint32_t {
    MSG_CHAT = 0,
    MSG_PLAYER_TABLE = 1,
    MSG_READY = 2,
    MSG_EJECT = 3,
    MSG_START = 4,
    MSG_BOAT = 5,
};
inline constexpr uint32_t kInGameMessageBit = 0x80000000u;
inline constexpr uint32_t kPlayerTableMessageSize = 292;
inline constexpr uint32_t kShortLobbyMessageSize = 8;

// Three lines, oldest first, newest last: 36 bytes a line in menu mode, 60 in
// game mode (g_InGameChat set).
struct OcChatLines {
    char text[180];
};
static_assert(sizeof(OcChatLines) == 180);
inline constexpr int kChatLineCount = 3;
inline constexpr int kMenuChatWidth = 36;
inline constexpr int kGameChatWidth = 60;

extern OcChatLines g_ChatLines;
extern uint32_t g_InGameChat;
extern uint32_t g_IsHost;
extern GUID g_SessionGuid;
// The session's user values 1 and 2: location 0 to 12, time-limit index 0 to 5.
extern uint32_t g_SessionLocation;
extern uint32_t g_SessionTime;
extern uint32_t g_PlayerTableReceived;
extern uint32_t g_PlayerTableChanged;
extern uint32_t g_Ejected;
extern uint32_t g_BecameHost;
// Set by the lobby screens while one of them is shown; eject and start act
// only then, and start only once.
extern uint32_t g_InLobbyScreen;
// The player id of the session's host as last learnt from the session layer;
// messages only the host may send are accepted from it alone.
extern uint32_t g_HostPlayerId;

inline constexpr int kSessionLocationCount = 13;
inline constexpr int kSessionTimeCount = 6;

// Takes the chosen session's location and time limit from its user values;
// 0, changing nothing, when they cannot be read or are out of range.
int TakeSessionUserData();

// The lobby's state as the front end starts: empty table, one player, no
// host, no flags, menu-width chat.
void ResetLobbyState();
// Asks the session layer who hosts now; keeps the last answer when it cannot tell.
void RefreshHostPlayerId();
// The message is from the session's current host, which is another player.
bool IsFromHost(DPID from);
// The oldest chat line goes, the others move up and the newest is empty.
void ScrollChatLines();
// The newest chat line: the older lines move up, the text is cut to the width.
void AppendChatLine(const char* text);
bool AnyChatLine();
// The same on three lines of the given width (36 or 60) held elsewhere.
void ScrollChatLines(char* lines, int width);
void AppendChatLine(char* lines, int width, const char* text);
// Line 0 to 2 of g_ChatLines in the current width.
const char* ChatLine(int line);

int OnLobbyMessage(const void* data, DWORD size, DPID from, DPID to);
int OnLobbySystemMessage(const void* data, DWORD size, DPID from, DPID to);
void OnEjected();

// Senders; each returns 1 (SendChatMessage 0 when its message cannot be made).
int SendChatMessage(const char* text);
int SendPlayerTable();
int SendReady(uint8_t flag);
int SendBoat(uint8_t boat);
int SendEject(uint32_t playerId);
int SendStart();
