// The game state machine, game mode's main step, and the world build of a
// run: sky and clouds, the sea with its backdrop, the fish of the location,
// the local angler's boat, the remote anglers and five seagulls. Also the
// fishing-area table that names the species of each location.
#pragma once

#include <cstdint>

class ObjectGroup;
class OcSky;
class OcSea;
class OcSeaBackdrop;
class OcFish;
class OcAngler;
class OcBird;

// g_GameState values.
enum OcGameStateValue : int32_t {
    kGameStateWaitPlayers = 1,
    kGameStateBuildWorld = 2,
    kGameStatePlay = 4,
};

inline constexpr int kMaxFishes = 6;
inline constexpr int kMaxRemoteAnglers = 7;
inline constexpr int kBirdCount = 5;
inline constexpr int kFishingAreaCount = 13;
inline constexpr int kAreaListSize = 18;
inline constexpr int kAreaSlotCount = 25;

// One fish set of a fishing area: 5 or 6 different species.
struct OcFishSlot {
    int32_t fishCount;
    int32_t species[kMaxFishes];  // entries beyond the count are 0
};
static_assert(sizeof(OcFishSlot) == 28);

// The species of one location, with a weight in kilograms for each, and its
// fish sets. Each list ends with -1 (species) and -1.0 (weight).
struct OcFishingArea {
    int32_t species[kAreaListSize];
    float weight[kAreaListSize];
    int32_t moreSpecies[kAreaListSize];
    float moreWeight[kAreaListSize];
    int32_t slotsUsed;
    OcFishSlot slot[kAreaSlotCount];
};
static_assert(sizeof(OcFishingArea) == 992);

// By location, in location order.
extern const OcFishingArea g_FishingAreas[kFishingAreaCount];

extern int32_t g_GameState;
// The objects of the world; they belong to g_World and go with the scene.
extern OcSky* g_Sky;
extern ObjectGroup* g_SeaGroup;
extern OcSea* g_Sea;
extern OcSeaBackdrop* g_SeaBackdrop;
extern OcFish* g_Fishes[kMaxFishes];
extern int32_t g_FishCount;
extern OcAngler* g_Angler;
extern OcAngler* g_RemoteAnglers[kMaxRemoteAnglers];
extern int32_t g_RemoteAnglerCount;
extern OcBird* g_Birds[kBirdCount];
extern int32_t g_BirdCount;
// 0 before the network wait has shown its picture, 1 while it shows it.
extern uint32_t g_WaitStep;

void OC_SetGameState(int32_t state);
int OC_GameFrame();
void OC_CreateWorld();
void OC_CreateFishes();
int OC_WaitForPlayers();
// One remote angler for each other player of a network game (at most seven),
// each standing for the next used slot of the player table.
void OC_CreateRemoteAnglers();

// Forgets every world object above (the scene that owned them is gone).
void OC_ClearWorldPointers();
// The weight in kilograms that the area's lists give the species, or 0 when
// neither list names it. Neither list is read past its terminator.
float OC_AreaWeightOf(const OcFishingArea& area, int32_t species);
// The fish set a run at that location uses for the start record's slot.
const OcFishSlot& OC_RunFishSlot(const OcFishingArea& area, uint16_t recordSlot);
