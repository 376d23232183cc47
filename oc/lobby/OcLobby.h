// The lobby's state that game mode shares: the host flag, the three chat and
// news lines and the chat sender.
#pragma once

#include <cstdint>

// Three lines, oldest first, newest last: 36 bytes a line in menu mode, 60 in
// game mode (g_InGameChat set).
struct OcChatLines {
    char text[180];
};
static_assert(sizeof(OcChatLines) == 180);

extern OcChatLines g_ChatLines;
extern uint32_t g_InGameChat;
extern uint32_t g_IsHost;

// Sends the text to every other player as their newest chat line; 1, or 0
// when the message cannot be made.
int SendChatMessage(const char* text);
