// A fish of the location: it swims, hides, bites, fights, jumps and is
// landed or lost.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/scene/ObjectGroup.h"

class World;

class OcFish : public ObjectGroup {
  public:
    OcFish();
    ~OcFish() override;

    // Loads the species and its model into the world and places the fish.
    void Init(int32_t speciesId, World* world);
    using ObjectGroup::Update;
    // One game step.
    int32_t Update();

    int32_t speciesId = 0;
    // The weight in kilograms of the fish's species in its area's lists.
    float areaValue = 0.0f;
};
