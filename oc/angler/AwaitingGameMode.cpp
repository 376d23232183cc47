// Temporary definitions of game mode's objects and the world's globals, until
// the game-mode code lands.
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/particles/OcParticles.h"

// filled in by the game-mode code
SceneRoot* g_SceneRoot = nullptr;
World* g_World = nullptr;
Camera* g_Camera = nullptr;
DirectionalLight* g_SunLight = nullptr;
SoftRenderTarget* g_SoftTarget = nullptr;
OcParticleList* g_ParticleList = nullptr;
OcDragPanel* g_DragPanel = nullptr;
OcAnglerPanel* g_AnglerPanel = nullptr;
OcGameScreens* g_GameScreens = nullptr;
OcBitmapFont* g_MessageFont = nullptr;
Vec3 g_ClearColour{0.0f, 0.05f, 0.1f};
uint32_t g_AlphaBlendOk = 1;

// filled in by the world-build code
int32_t g_GameState = 0;
OcAngler* g_Angler = nullptr;
OcAngler* g_RemoteAnglers[kMaxRemoteAnglers] = {};
int32_t g_RemoteAnglerCount = 0;
OcFish* g_Fishes[kMaxFishes] = {};
int32_t g_FishCount = 0;
OcSea* g_Sea = nullptr;
OcSeaBackdrop* g_SeaBackdrop = nullptr;

// filled in by the world-build code
void OC_SetGameState(int32_t state) {
    g_GameState = state;
}

// filled in by the particle code
OcParticleEmitter::OcParticleEmitter() = default;
// filled in by the particle code
OcParticleEmitter::~OcParticleEmitter() = default;
// filled in by the particle code
void OcParticleEmitter::AllocParticles(int32_t n) {
    poolSize = n;
}
// filled in by the particle code
void OcParticleEmitter::Reset() {
    stopped = 0;
    finished = 0;
}
// filled in by the particle code
OcParticleList::OcParticleList() : header(std::make_unique<OcEmitterChain>()) {}
// filled in by the particle code
OcParticleList::~OcParticleList() {
    OcParticleEmitter* emitter = header->first;
    while (emitter != nullptr) {
        OcParticleEmitter* following = emitter->next;
        delete emitter;
        emitter = following;
    }
}
// filled in by the particle code
int32_t OcParticleList::Add(OcParticleEmitter* emitter) {
    emitter->index = header->count;
    emitter->prev = header->last;
    emitter->next = nullptr;
    if (header->last) {
        header->last->next = emitter;
    } else {
        header->first = emitter;
    }
    header->last = emitter;
    return ++header->count;
}
