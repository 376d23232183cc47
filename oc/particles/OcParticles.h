// Particle emitters (spray) and the scene's emitter list.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/math/Mat4.h"
#include "LIBWIN/engine/math/Vec3.h"
#include "LIBWIN/engine/scene/LinkedList.h"

class OcParticleEmitter {
  public:
    OcParticleEmitter();
    ~OcParticleEmitter();
    OcParticleEmitter(const OcParticleEmitter&) = delete;
    OcParticleEmitter& operator=(const OcParticleEmitter&) = delete;

    void AllocParticles(int32_t n);
    // Emitting again with the current settings.
    void Reset();

    OcParticleEmitter* prev = nullptr;
    OcParticleEmitter* next = nullptr;
    int32_t index = -1;
    uint8_t stopped = 0;
    uint8_t finished = 0;
    Mat4 placement = Mat4::Identity();
    int32_t poolSize = 0;
    int32_t skip3DDraw = 0;
    Vec3 origin{0.0f, 0.0f, 0.0f};
    Vec3 axisA{1.0f, 0.0f, 0.0f};
    Vec3 axisB{0.0f, 1.0f, 0.0f};
    Vec3 axisC{0.0f, 0.0f, 1.0f};
    float spreadA = 0.0f, spreadB = 0.0f, spreadC = 0.0f;
    float startSpeed = 0.0f, speedSpread = 0.0f;
    Vec3 direction{0.0f, 1.0f, 0.0f};
    float angleSpreadY = 0.0f, angleSpreadX = 0.0f;
    int32_t secondBase = 0, secondRange = 0;
    int32_t lifeBase = 0, lifeRange = 0;
    int32_t emissionBase = 0, emissionRange = 0;
    Vec3 startColour{0.0f, 0.0f, 0.0f};
    Vec3 endColour{0.0f, 0.0f, 0.0f};
    Vec3 startColourSpread{0.0f, 0.0f, 0.0f};
    Vec3 endColourSpread{0.0f, 0.0f, 0.0f};
    Vec3 gravity{0.0f, 0.0f, 0.0f};
};

class OcParticleList {
  public:
    OcParticleList() = default;
    // Deletes every emitter in the list.
    ~OcParticleList();
    OcParticleList(const OcParticleList&) = delete;
    OcParticleList& operator=(const OcParticleList&) = delete;

    // Takes ownership; the emitter's index is the count before it was added.
    int32_t Add(OcParticleEmitter* emitter);

    LinkedList<OcParticleEmitter> emitters;
};
