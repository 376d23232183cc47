// A seagull that keeps company with the player's boat: it flies to random
// points near the boat, flaps while climbing and glides while descending,
// jumps ahead of the boat when it falls far behind, cries now and then, and
// disappears while the camera is under water.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/core/Timer.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"

class OcBird : public ObjectGroup {
  public:
    OcBird();
    ~OcBird() override;
    // Takes the keyframe range only: no face sort, no bounds.
    void AfterLoad() override;
    using ObjectGroup::Update;
    // One game step; returns 0.
    int32_t Update();

    void Animate();
    void PickTarget();
    // True when the bird has arrived at its target.
    bool Steer();

    int32_t reserved = 0;
    // Wing animation.
    Timer stepTimer;
    int32_t stepInterval = 0;
    float animSpeed = 1.0f;
    float firstFrame = 0.0f;
    float lastFrame = 0.0f;
    float currentFrame = 0.0f;
    uint8_t endOfRange = 0;
    uint8_t loop = 1;  // 1 flaps, 0 holds the last frame (a glide)

    Vec3 target{0.0f, 0.0f, 0.0f};
    Timer retargetTimer;
    float turnStep = 5.0f;  // degrees; its sign flips each time the bird lines up
    float speed = 0.0f;     // metres per step
    float scale = 1.8f;
};

// x, y and z each (rand() - 16383) / 16383, then normalised.
void RandomUnitVector(Vec3& out);
