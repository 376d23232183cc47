// The game state machine and the world build of a run.
#include "oc/game/OcGame.h"

#include <cstdlib>
#include <new>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/D3DFrame/d3dtextr.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/DirectionalLight.h"
#include "LIBWIN/engine/scene/SceneRoot.h"
#include "LIBWIN/engine/scene/World.h"
#include "LIBWIN/log/Diagnostic.h"
#include "oc/angler/OcAngler.h"
#include "oc/birds/OcBird.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/mode/OcGameMode.h"
#include "oc/names/OcNames.h"
#include "oc/net/OcNetMessages.h"
#include "oc/panels/OcPanels.h"
#include "oc/particles/OcParticles.h"
#include "oc/scenery/OcSea.h"
#include "oc/scenery/OcSeaBackdrop.h"
#include "oc/scenery/OcSky.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "platform/mmsystem.h"

// OC_GameFrame is called once per frame and acts on g_GameState. The build state replaces the
// whole scene in one call, then hands over to play, or to the wait when a network game still lacks
// players. The build takes location, fish set and boat from g_StartRecord and the other players
// from g_PlayerTable, and stores what it makes in the globals below. The play step works through
// those globals, so they must be cleared whenever the scene that owns the objects goes.
int32_t g_GameState = 0;
OcSky* g_Sky = nullptr;
ObjectGroup* g_SeaGroup = nullptr;
OcSea* g_Sea = nullptr;
OcSeaBackdrop* g_SeaBackdrop = nullptr;
OcFish* g_Fishes[kMaxFishes] = {};
int32_t g_FishCount = 0;
OcAngler* g_Angler = nullptr;
OcAngler* g_RemoteAnglers[kMaxRemoteAnglers] = {};
int32_t g_RemoteAnglerCount = 0;
OcBird* g_Birds[kBirdCount] = {};
int32_t g_BirdCount = 0;
uint32_t g_WaitStep = 0;

namespace {

constexpr uint32_t kModelLoadFlags = 3;  // texture maps and keyframes
constexpr float kSkyScaleD3D = 0.0576f;
constexpr float kSkyScaleSoftware = 0.0432f;
constexpr int kSunAngle = 8190;  // about 45 degrees about x

// Being marked as not returning, it lets callers carry on after a failed load without a fallback
// path.
[[noreturn]] void EndProgram() {
    std::exit(-1);
}

// Runs after the build and again when the wait for players ends, so time spent waiting is not
// taken from the session's minutes.
void StartSessionClock() {
    if (g_DragPanel != nullptr) g_DragPanel->SetClock(g_StartRecord.minutes, 0);
    OC_SetFrameStall();
}

}  // namespace

void OC_CreateRemoteAnglers() {
    if (!g_NetGameOn || g_PlayerCount <= 1) return;
    g_Log.Print("  Multiplayer %d\n", g_PlayerCount);
    // A session holds at most eight players, so at most seven others.
    int32_t others = g_PlayerCount - 1;
    // Keeps the loop inside g_RemoteAnglers: a player count of 10 would give 9 others and is cut
    // to 7.
    if (others > kMaxRemoteAnglers) others = kMaxRemoteAnglers;
    g_RemoteAnglerCount = others;
    // Lives outside the loop so that each angler continues after the slot the last one took. With
    // slots 0 to 3 used and the local player in slot 1, the three anglers get slots 0, 2 and 3.
    int j = 0;
    for (int32_t i = 0; i < others; ++i) {
        // The nothrow form returns null when memory runs out, which allows the message below to be
        // logged before the program ends.
        OcAngler* remote = new (std::nothrow) OcAngler(0);
        if (remote == nullptr) {
            OC_LOG_ERROR("Memory insufficient!");
            EndProgram();
        }
        g_RemoteAnglers[i] = remote;
        while (j < kPlayerSlots && (!g_PlayerTable[j].used || g_PlayerTable[j].playerId == g_LocalPlayerId))
            ++j;
        // Reached when the player count promises more players than the table has used slots for.
        if (j >= kPlayerSlots) {
            OC_LOG_ERROR("Network bad information.\n");
            EndProgram();
        }
        remote->playerId = g_PlayerTable[j].playerId;
        ++j;
    }
}

namespace {

void CreateBirds() {
    char path[OC_PATH_SIZE];
    OC_MakeObjectFilePath("bird", "bird.lmo", path);
    g_BirdCount = kBirdCount;
    for (int i = 0; i < kBirdCount; ++i) {
        g_Birds[i] = new OcBird();
        if (g_World->LoadModel(path, g_Birds[i], kModelLoadFlags) < 1) {
            OC_LOG_ERROR("Loading Bird mesh failed '%s'\n", path);
            EndProgram();
        }
    }
}

// The order matters: the old scene goes first, the new scene must exist before the world is
// filled, and textures are loaded once the models are in.
void BuildWorldStep() {
    OC_DestroyScene();
    OC_CreateScene();
    OC_CreateWorld();
    if (Direct3DMode == 1 && g_D3DDevice != nullptr) RestoreAllTextures(g_D3DDevice);
    g_SceneRoot->LoadTextures();
    if (g_Angler != nullptr) {
        g_Angler->SetState(kAnglerCruise);
        Frame& boat = g_Angler->frame;
        // Places the camera 50 units ahead of the boat, 9 to its right and 2 up. For a boat at the
        // origin with forward along z, right along x and up along y, that is (9, 2, 50).
        Vec3 eye = Vec3Add(boat.position, Vec3Scale(boat.Forward(), 50.0f));
        eye = Vec3Add(eye, Vec3Scale(boat.Right(), 9.0f));
        eye = Vec3Add(eye, Vec3Scale(WorldUp, 2.0f));
        g_Camera->frame.position = eye;
    }
    StartSessionClock();
    g_GameState = (g_NetGameOn && !g_AllPlayersLoaded) ? kGameStateWaitPlayers : kGameStatePlay;
}

// The camera is updated last, after the boat, the fish and the birds have had their updates for
// this frame. The null tests let a partly filled world run.
void PlayStep() {
    if (g_Angler != nullptr) g_Angler->Update();
    for (int32_t i = 0; i < g_FishCount; ++i)
        if (g_Fishes[i] != nullptr) g_Fishes[i]->Update();
    for (int32_t i = 0; i < g_BirdCount; ++i)
        if (g_Birds[i] != nullptr) g_Birds[i]->Update();
    if (g_Sky != nullptr) g_Sky->Update(g_Camera);
    if (g_ParticleList != nullptr) g_ParticleList->UpdateAll();
    if (g_AnglerPanel != nullptr) g_AnglerPanel->Update();
    if (g_DragPanel != nullptr) g_DragPanel->Update();
    OC_UpdateCamera();
}

}  // namespace

// Takes effect at the next OC_GameFrame. The value is not checked, and a number that is none of
// the three states makes that call do nothing.
void OC_SetGameState(int32_t state) {
    g_GameState = state;
}

int OC_GameFrame() {
    if (g_GameState == kGameStateWaitPlayers) {
        // When the wait ends, play begins in this same call, with the clock set anew first.
        if (!OC_WaitForPlayers()) return 0;
        g_GameState = kGameStatePlay;
        StartSessionClock();
    } else if (g_GameState == kGameStateBuildWorld) {
        // A frame that builds does not play; the first play step comes with the next call.
        BuildWorldStep();
        return 0;
    }
    if (g_GameState == kGameStatePlay) PlayStep();
    return 0;
}

// Needs a fresh scene, since it uses g_World and g_SunLight without testing them, and it
// overwrites the global pointers without freeing what they held.
void OC_CreateWorld() {
    g_Log.Print("Creating World...\n");
    const bool direct3D = Direct3DMode == 1;

    char path[OC_PATH_SIZE];
    OC_MakeObjectFilePath("sky", "sky.lmo", path);
    g_Sky = new OcSky();
    if (g_World->LoadModel(path, g_Sky, kModelLoadFlags) < 1) {
        OC_LOG_ERROR("Loading Sky mesh failed '%s'\n", path);
        EndProgram();
    }
    // The software scale is three quarters of the Direct3D one: 0.0576 times 0.75 is 0.0432.
    const float cloudScale = direct3D ? kSkyScaleD3D : kSkyScaleSoftware;
    g_Sky->SetClouds(cloudScale, 0.06f, cloudScale, 0.0f, 60.0f, 0.0f);

    g_SeaGroup = new ObjectGroup(g_World);
    g_Sea = new OcSea();
    g_SeaBackdrop = new OcSeaBackdrop();
    g_World->AddGroup(g_SeaGroup);
    g_SeaGroup->AttachMesh(g_Sea);
    g_SeaGroup->AttachMesh(g_SeaBackdrop);
    if (direct3D)
        g_Sea->Create(18, 18, 8.0f);
    else
        g_Sea->Create(12, 12, 9.0f);

    Vec3 sun(0.0f, 0.0f, 1.0f);
    // Turning the z axis by about 45 degrees around x leaves x at 0 and gives y and z a size of
    // about 0.71 each.
    sun.Rotate(kSunAngle, 0, 0);
    g_SunLight->direction = sun;

    OC_CreateFishes();

    g_Log.Print(" Creating Angler...\n");
    g_Angler = new OcAngler(g_StartRecord.boat, g_World, 0);
    OC_DIAG_PRINT("  Boat ID : %d\n", g_StartRecord.boat);

    OC_CreateRemoteAnglers();
    g_Log.Print(" OK.\n");

    CreateBirds();
    g_Log.Print("OK.\n");
}

float OC_AreaWeightOf(const OcFishingArea& area, int32_t species) {
    // The index is tested before the entry is read, so a list that fills all 18 places is not
    // overrun. A species named in both lists gets its weight from this first one.
    for (int i = 0; i < kAreaListSize && area.species[i] >= 0; ++i)
        if (area.species[i] == species) return area.weight[i];
    for (int i = 0; i < kAreaListSize && area.moreSpecies[i] >= 0; ++i)
        if (area.moreSpecies[i] == species) return area.moreWeight[i];
    return 0.0f;
}

const OcFishSlot& OC_RunFishSlot(const OcFishingArea& area, uint16_t recordSlot) {
    // The record's slot chooses among the area's filled fish sets.
    const int32_t used = area.slotsUsed > 0 && area.slotsUsed <= kAreaSlotCount ? area.slotsUsed : 1;
    // With 10 sets in use, a record slot of 23 picks set 3. A used count of 0 or above 25 is taken
    // as 1, which always picks set 0.
    return area.slot[recordSlot % used];
}

void OC_CreateFishes() {
    // A location outside the table, such as 13, falls back to the first area.
    const uint16_t location = g_StartRecord.location < kFishingAreaCount ? g_StartRecord.location : 0;
    const OcFishingArea& area = g_FishingAreas[location];
    const OcFishSlot& slot = OC_RunFishSlot(area, g_StartRecord.fishSet);
    g_Log.Print(" Creating Fishes...\n");
    g_FishCount = 0;
    const int32_t count = slot.fishCount < kMaxFishes ? slot.fishCount : kMaxFishes;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t species = slot.species[i];
        // The range test only protects the name lookup for the log; the fish is created either
        // way.
        if (species >= 0 && species < kSpeciesCount) OC_DIAG_PRINT("  %s\n", g_SpeciesNames[species]);
        OcFish* fish = new OcFish();
        fish->Init(species, g_World);
        fish->SetFaceTag(2);
        fish->areaValue = OC_AreaWeightOf(area, species);
        g_Fishes[g_FishCount++] = fish;
    }
    g_Log.Print(" OK.\n");
}

int OC_WaitForPlayers() {
    // The local player is not counted among the loaded ones, so four players need a count of 3.
    // The comparison is signed because a player count of 0 makes the right side -1, which would
    // turn into a huge number if unsigned.
    if (static_cast<int32_t>(g_LoadedCount) >= g_PlayerCount - 1) g_AllPlayersLoaded = 1;
    if (g_WaitStep == 0) {
        // Sent on the first call of a wait; g_WaitStep then keeps later calls from repeating it.
        // If everyone is ready already, the wait ends here and no picture is shown.
        OC_NetSendLoaded();
        if (g_AllPlayersLoaded) return 1;
        char path[OC_PATH_SIZE];
        OC_MakeObjectFilePath("PLAY", "waiting.bmp", path);
        OC_ShowLoadingBitmap(path);
        g_WaitStep = 1;
        return 0;
    }
    if (g_AllPlayersLoaded) {
        OC_HideLoadingBitmap();
        // Back to 0, so that the next wait sends its message and shows its picture again.
        g_WaitStep = 0;
        return 1;
    }
    return 0;
}

// Nothing is deleted here, so calling it while the scene still exists only loses the way to its
// objects. The zeroed counts and null pointers make the play step's loops and tests skip
// everything until the next build.
void OC_ClearWorldPointers() {
    g_Sky = nullptr;
    g_SeaGroup = nullptr;
    g_Sea = nullptr;
    g_SeaBackdrop = nullptr;
    for (OcFish*& fish : g_Fishes) fish = nullptr;
    g_FishCount = 0;
    g_Angler = nullptr;
    for (OcAngler*& remote : g_RemoteAnglers) remote = nullptr;
    g_RemoteAnglerCount = 0;
    for (OcBird*& bird : g_Birds) bird = nullptr;
    g_BirdCount = 0;
    g_WaitStep = 0;
}
