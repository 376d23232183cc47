// What the in-game message receiver asks of the game: the screens with their
// boards, and the world's remote anglers.
#include "oc/angler/OcAngler.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/net/OcNetGameLinks.h"
#include "oc/screens/OcGameScreens.h"

bool NetGameScreensExist() {
    return g_GameScreens != nullptr;
}

void NetRegisterCatch(const OcPeerCatch& entry) {
    if (g_GameScreens == nullptr) return;
    g_GameScreens->RegisterCatch(entry.species, entry.angler, entry.club, entry.pounds, entry.date, 0.0f);
}

void NetCloseResultBoard() {
    if (g_GameScreens != nullptr) g_GameScreens->CloseRequest(4);
}

int NetRemoteAnglerPlayerIds(uint32_t (&ids)[kNetRemoteAnglerLimit]) {
    int count = 0;
    const int remote =
        g_RemoteAnglerCount < kNetRemoteAnglerLimit ? g_RemoteAnglerCount : kNetRemoteAnglerLimit;
    for (int i = 0; i < remote && g_RemoteAnglers[i] != nullptr; ++i)
        ids[count++] = g_RemoteAnglers[i]->playerId;
    return count;
}
