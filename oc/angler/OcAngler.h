// The player's boat with everything on it: the angler in the fighting chair,
// the captain, the rod, the drawn line and the lure, and the central state
// machine of play (cruise, cast, troll, fight, landing, catch sequences).
#pragma once

#include <cstdint>

#include "LIBWIN/engine/scene/ObjectGroup.h"

class World;
class LineObject;

inline constexpr int kLineSegments = 7;

// Angler state numbers shared with the panels, the fish, the camera and the screens.
enum OcAnglerStateValue : int32_t {
    kAnglerCruise = 1,
    kAnglerCast = 2,
    kAnglerLanding = 6,
    kAnglerSessionEnd = 10,
    kAnglerSilentReset = 11,
};

class OcAngler : public ObjectGroup {
  public:
    // The local angler on boat 0 to 7.
    OcAngler(int32_t boatIndex, World* world, int32_t loadFlag);
    // A remote angler; the argument is not used.
    explicit OcAngler(int32_t unused);
    ~OcAngler() override;

    using ObjectGroup::Update;
    // One game step; returns 0.
    int32_t Update();
    void SetState(int32_t newState);

    uint32_t playerId = 0;  // network id of a remote angler's player; 0 locally
    int32_t boatIndex = -1;
    int32_t lureInWater = 0;
    int32_t state = 0;
    int32_t previousState = 0;
    // The drawn fishing line, meshes of this group.
    LineObject* lineSegments[kLineSegments] = {};
};
