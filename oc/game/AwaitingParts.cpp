// Temporary bodies of the calls game mode makes into parts that are still
// being written: the angler, the fish, the camera controller, the heads-up
// panels, the in-game screens, the in-game network messages
// and the lobby's player table. Each is minimal.
#include <cstring>

#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/World.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/game/OcGame.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/mode/OcGameMode.h"
#include "oc/net/OcNetMessages.h"
#include "oc/panels/OcPanels.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/shell/OcShellState.h"

// Filled in by the in-game screen code: requests are remembered, and asking
// for the play menu (Escape) goes straight back to the main menu.
namespace {
int32_t g_AwaitingRequests[5] = {};
}
OcGameScreens::OcGameScreens() {
    std::memset(g_AwaitingRequests, 0, sizeof g_AwaitingRequests);
}
OcGameScreens::~OcGameScreens() = default;
int32_t OcGameScreens::Init(IDirectDraw4*, IDirectDrawSurface4*, int32_t) {
    return 1;
}
void OcGameScreens::ServiceRequests() {}
void OcGameScreens::Update() {}
void OcGameScreens::Request(int32_t kind, int32_t, int32_t, float) {
    if (kind >= 0 && kind < 5) g_AwaitingRequests[kind] = 1;
    if (kind == kRequestPlayMenu && g_MainWindow != nullptr) PostMessageA(g_MainWindow, OC_WM_MENUMODE, 0, 1);
}
void OcGameScreens::CloseRequest(int32_t kind) {
    if (kind >= 0 && kind < 5) g_AwaitingRequests[kind] = 0;
}
int32_t OcGameScreens::IsRequested(int32_t kind) const {
    return kind >= 0 && kind < 5 ? g_AwaitingRequests[kind] : 0;
}
int32_t OcGameScreens::AnyRequest() const {
    for (int32_t requested : g_AwaitingRequests)
        if (requested) return 1;
    return 0;
}
int32_t OcGameScreens::IsVisible(int32_t) const {
    return 0;
}

// Filled in by the in-game network message code.
uint32_t g_NetGameOn = 0;
uint32_t g_LoadedCount = 0;
uint32_t g_AllPlayersLoaded = 0;
int OC_NetSendLoaded() {
    return 0;
}

// Filled in by the lobby code.
OcPlayerEntry g_PlayerTable[kPlayerSlots] = {};
int32_t g_PlayerCount = 1;
uint32_t g_LocalPlayerId = 0;
