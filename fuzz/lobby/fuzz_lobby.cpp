// What a peer can send to the lobby: the first byte picks the sender (the
// host, the local player, a seated player, a stranger or the system) and the
// lobby's situation; the rest is the message. Afterwards the table must still
// be sound: names end in their fields, boats in range, at least one player.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/net/OcNetMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    constexpr DPID kSenders[] = {0, 0x1001, 0x2002, 0x3003, 0x4004};
    ResetLobbyState();
    g_LocalPlayerId = 0x2002;
    g_HostPlayerId = 0x1001;
    g_InLobbyScreen = data[0] & 0x10 ? 1 : 0;
    g_InGameChat = data[0] & 0x20 ? 1 : 0;
    g_IsHost = data[0] & 0x40 ? 1 : 0;
    g_PlayerTable[0] = {1, 0x1001, "Host", "Club", 0, {}, 4};
    g_PlayerTable[1] = {1, 0x2002, "Me", "Club", 0, {}, 4};
    g_PlayerTable[2] = {1, 0x3003, "Other", "Club", 0, {}, 4};
    g_PlayerCount = 3;
    DPID from = kSenders[(data[0] & 0x0F) % 5];
    const uint8_t* message = data + 1;
    DWORD length = static_cast<DWORD>(size - 1);
    if (from == 0)
        OnLobbySystemMessage(message, length, 0, 0x2002);
    else
        OnLobbyMessage(message, length, from, 0x2002);
    if (g_PlayerCount < 1) __builtin_trap();
    for (const OcPlayerEntry& entry : g_PlayerTable) {
        if (!std::memchr(entry.angler, 0, sizeof entry.angler) ||
            !std::memchr(entry.club, 0, sizeof entry.club))
            __builtin_trap();
        if (entry.used && (entry.boat < 0 || entry.boat >= kLobbyBoatCount)) __builtin_trap();
    }
    for (int line = 0; line < kChatLineCount; ++line)
        if (std::strlen(ChatLine(line)) >=
            static_cast<size_t>(g_InGameChat ? kGameChatWidth : kMenuChatWidth))
            __builtin_trap();
    return 0;
}
