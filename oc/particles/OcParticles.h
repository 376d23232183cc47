// Spray: emitters of coloured point particles from a fixed pool, and the
// scene's list of every emitter. Emitters are updated once per game step and
// drawn as Direct3D point lists or, with the software renderer, as
// depth-tested pixels. Nothing is allocated per step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "LIBWIN/engine/math/Mat4.h"
#include "LIBWIN/engine/math/Vec3.h"
#include "LIBWIN/engine/mesh/ScreenVertex.h"

class Camera;

struct OcParticle {
    OcParticle* prev;
    OcParticle* next;
    Vec3 velocity;
    Vec3 position;
    Vec3 previousPosition;
    int32_t life;  // steps left; 0 is freed on the next update
    int32_t secondCount;
    Vec3 colour;
    Vec3 previousColour;
    Vec3 colourStep;
};

struct OcParticleChain {
    OcParticle* first = nullptr;
    OcParticle* last = nullptr;
    OcParticle* cursor = nullptr;
    int32_t count = 0;

    void Append(OcParticle* p);
    void Remove(OcParticle* p);
};

class OcParticleEmitter {
  public:
    OcParticleEmitter();
    ~OcParticleEmitter();
    OcParticleEmitter(const OcParticleEmitter&) = delete;
    OcParticleEmitter& operator=(const OcParticleEmitter&) = delete;

    // Pool of n particles, all free.
    void AllocParticles(int32_t n);
    // Starts again with the current settings.
    void Reset();
    void Emit();
    void Update();
    void Render(Camera* camera);
    void RenderSoftware(Camera* camera);
    void RenderIfVisible(Camera* camera);

    OcParticleEmitter* prev = nullptr;
    OcParticleEmitter* next = nullptr;
    int32_t index = -1;
    uint8_t stopped = 0;
    uint8_t finished = 0;
    Mat4 placement = Mat4::Identity();
    int32_t poolSize = 0;
    std::unique_ptr<OcParticle[]> pool;
    int32_t skip3DDraw = 0;
    OcParticleChain liveList;
    OcParticleChain freeList;
    Vec3 origin{0.0f, 0.0f, 0.0f};
    Vec3 axisA{1.0f, 0.0f, 0.0f};
    Vec3 axisB{0.0f, 1.0f, 0.0f};
    Vec3 axisC{0.0f, 0.0f, 1.0f};
    float spreadA = 0.0f, spreadB = 0.0f, spreadC = 0.0f;
    float startSpeed = 0.0f, speedSpread = 0.0f;
    Vec3 direction{0.0f, 1.0f, 0.0f};
    float angleSpreadY = 0.0f, angleSpreadX = 0.0f;  // degrees
    int32_t secondCountBase = 0, secondCountRange = 0;
    int32_t lifeBase = 1, lifeRange = 0;          // steps
    int32_t emissionBase = 0, emissionRange = 0;  // particles per step
    Vec3 startColour{1.0f, 1.0f, 1.0f};
    Vec3 endColour{1.0f, 1.0f, 1.0f};
    Vec3 startColourSpread{0.0f, 0.0f, 0.0f};
    Vec3 endColourSpread{0.0f, 0.0f, 0.0f};
    Vec3 gravity{0.0f, 0.0f, 0.0f};
};

struct OcEmitterChain {
    OcParticleEmitter* first = nullptr;
    OcParticleEmitter* last = nullptr;
    OcParticleEmitter* cursor = nullptr;
    int32_t count = 0;
};

class OcParticleList {
  public:
    OcParticleList();
    // Destroys every emitter in the list.
    ~OcParticleList();
    OcParticleList(const OcParticleList&) = delete;
    OcParticleList& operator=(const OcParticleList&) = delete;

    // Takes ownership; returns the new count.
    int32_t Add(OcParticleEmitter* emitter);
    void UpdateAll();
    void RenderAll(Camera* camera);
    void RenderAllSoftware(Camera* camera);

    std::unique_ptr<OcEmitterChain> header;
};

// The software draw's projected points, owned by the particle list while the
// software renderer is in use.
inline constexpr int kParticleScratchSize = 10000;
extern ScreenVertex* g_ParticleScratch;

// The spread term (rand() - 16383) x 6.103888e-05, about -1 to 1.
float OC_ParticleSpread();
