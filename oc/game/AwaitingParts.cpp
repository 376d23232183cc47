// Temporary bodies of the calls game mode makes into parts that are still
// being written: the angler, the fish, the camera controller, the heads-up
// panels, the in-game screens, the sound banks, the in-game network messages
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
#include "oc/sound/OcSoundBanks.h"

// Filled in by the angler code.
OcAngler::OcAngler(int32_t boat, World* owner, int32_t) : ObjectGroup(owner), boatIndex(boat) {
    SetName("ANGLER");
    if (owner != nullptr) owner->AddGroup(this);
}
OcAngler::OcAngler(int32_t) {
    if (g_World != nullptr) {
        world = g_World;
        g_World->AddGroup(this);
    }
}
OcAngler::~OcAngler() = default;
int32_t OcAngler::Update() {
    return 0;
}
void OcAngler::SetState(int32_t newState) {
    previousState = state;
    state = newState;
}

// Filled in by the fish code.
OcFish::OcFish() = default;
OcFish::~OcFish() = default;
void OcFish::Init(int32_t species, World* owner) {
    speciesId = species;
    SetWorld(owner);
    if (owner != nullptr) owner->AddGroup(this);
}
int32_t OcFish::Update() {
    return 0;
}

// Filled in by the camera controller code: the camera stands off the boat's
// starboard bow and looks at it.
uint8_t g_Underwater = 0;
void OC_UpdateCamera() {
    if (g_Camera == nullptr || g_Angler == nullptr) return;
    Frame& boat = g_Angler->frame;
    Vec3 eye = boat.position;
    eye = Vec3Add(eye, Vec3Scale(boat.Right(), 30.0f));
    eye = Vec3Add(eye, Vec3Scale(boat.Up(), 5.0f));
    eye = Vec3Add(eye, Vec3Scale(boat.Forward(), 40.0f));
    g_Camera->frame.position = eye;
    g_Camera->frame.Forward() = Vec3Sub(boat.position, eye);
    g_Camera->frame.axes.Orthonormalize();
}

// Filled in by the heads-up panel code.
OcDragPanel::OcDragPanel(IDirectDraw4*, IDirectDrawSurface4*) {}
OcDragPanel::~OcDragPanel() = default;
void OcDragPanel::SetPlacement(const RECT*) {}
void OcDragPanel::SetState(int32_t state) {
    buttonState = state;
}
void OcDragPanel::SetClock(int32_t clockMinutes, int32_t clockSeconds) {
    minutes = clockMinutes;
    seconds = clockSeconds;
}
void OcDragPanel::Update() {}
void OcDragPanel::Draw() {}
OcAnglerPanel::OcAnglerPanel(IDirectDraw4*, IDirectDrawSurface4*) {}
OcAnglerPanel::~OcAnglerPanel() = default;
void OcAnglerPanel::Update() {}
void OcAnglerPanel::Draw() {}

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
