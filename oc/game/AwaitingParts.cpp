// Temporary bodies of the calls game mode makes into parts that are still
// being written: the sound banks, the in-game network messages, the lobby's
// player table and the network session layer. Each is minimal.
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
#include "oc/sound/OcSoundBanks.h"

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
