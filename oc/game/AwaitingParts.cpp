// Temporary bodies of the calls game mode makes into parts that are still
// being written: the angler, the fish, the camera controller, the heads-up
// panels, the in-game screens, the sound banks, the in-game network messages,
// the lobby's player table and the network session layer. Each is minimal.
#include <cstring>

#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/World.h"
#include "LIBWIN/network/ocNetwork.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/game/OcGame.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/mode/OcGameMode.h"
#include "oc/net/OcNetMessages.h"
#include "oc/panels/OcPanels.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/sound/OcSoundBanks.h"

// Filled in by the in-game screen code: requests are only remembered.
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

// Filled in by the sound bank code: no sound device, so sound is off.
float g_MusicVolume = 1.0f;
float g_EffectsVolume = 1.0f;
float g_VoiceVolume = 1.0f;
int OC_InitSound(HWND) {
    return -1;
}
void OC_ShutdownSound() {}
void OC_PlayEffect(int32_t, int32_t) {}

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

// Filled in by the network session layer.
void DispatchNetMessages() {}
HRESULT ShutdownConnection() {
    return 0;
}
