// State shared by the files of the network session layer.
#pragma once

#include <mutex>
#include <vector>

#include "LIBWIN/network/ocNetwork.h"

struct SessionEntry {
    GUID instance;
    uint32_t maxPlayers;
    uint32_t currentPlayers;
    char* name;  // a copy, or null
};

extern std::vector<char*> g_ModemNames;
extern std::vector<SessionEntry> g_Sessions;
extern int g_ListedPlayerCount;
// Held while the DirectPlay object is replaced or released, and by the
// receive thread while it receives, so neither sees a released object.
extern std::mutex g_DirectPlayLock;

void FreeModemList();
void FreeSessionList();
// The receive thread's body and the queue it fills.
DWORD ReceiveThread(LPVOID);
void EmptyMessageQueue();
