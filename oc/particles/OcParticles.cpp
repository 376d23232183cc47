// Spray particles: emission from the free pool, the per-step move, and the
// two draws (Direct3D point lists, software depth-tested pixels).
#include "oc/particles/OcParticles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TLVertexBuffer.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"

// Null unless a particle list was built for the software renderer; RenderSoftware draws nothing
// while it is null.
ScreenVertex* g_ParticleScratch = nullptr;

namespace {

// A full turn comes to 360 x 182 = 65520 units.
constexpr float kAngleUnitsPerDegree = 182.0f;
constexpr uint8_t kSprayColourIndex = 254;
// Taken off the screen depth so that a point lying on a surface wins the depth test against it.
constexpr float kDepthBias = 0.0001f;
constexpr float kSoftwareDepthScale = 10000.0f;

// The negated test also sends NaN to 0, so a bad colour never reaches the integer cast. 0.5 gives
// 127, and values of 1 or more give 255.
DWORD ColourByte(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<DWORD>(static_cast<int>(scaled));
}

int SpreadInt(int32_t range) {
    return static_cast<int>(OC_ParticleSpread() * static_cast<float>(range));
}

// Projects a world point; false when it lies behind the eye (no screen place).
bool ProjectPoint(const Camera& camera, const Mat4& m, const Vec3& p, ScreenVertex& out) {
    out.view = p;
    out.clip = Vec3MulMat4(p, m);
    if (!(out.clip.w > 0.0f)) return false;
    camera.ProjectVertex(out, m);
    // A very small w can push the result to infinity; such a point is dropped here, before it can
    // enter a vertex buffer.
    return std::isfinite(out.sx) && std::isfinite(out.sy) && std::isfinite(out.sz);
}

}  // namespace

// The middle value 16383 gives 0. The range of about -1 to 1 depends on a rand() whose highest
// value is 32767.
float OC_ParticleSpread() {
    return static_cast<float>(rand() - 16383) * 6.103888e-05f;
}

// The particle's links are overwritten, so it must already be out of any other chain; Emit and
// Update call Remove first.
void OcParticleChain::Append(OcParticle* p) {
    p->next = nullptr;
    p->prev = last;
    if (last != nullptr)
        last->next = p;
    else
        first = p;
    last = p;
    ++count;
}

// The particle must belong to this chain, as neither the links nor the count are checked. Its own
// links are cleared at the end, so a caller walking the chain has to read next beforehand.
void OcParticleChain::Remove(OcParticle* p) {
    if (p->prev != nullptr)
        p->prev->next = p->next;
    else
        first = p->next;
    if (p->next != nullptr)
        p->next->prev = p->prev;
    else
        last = p->prev;
    // Moves the cursor on, so it never points at a particle that has left the chain.
    if (cursor == p) cursor = p->next;
    p->prev = p->next = nullptr;
    --count;
}

OcParticleEmitter::OcParticleEmitter() = default;

OcParticleEmitter::~OcParticleEmitter() = default;

// Drops any live particles along with the old pool. The lists are emptied first because they point
// into that pool. A count of zero or less leaves no pool, and Emit then does nothing.
void OcParticleEmitter::AllocParticles(int32_t n) {
    liveList = {};
    freeList = {};
    pool.reset();
    poolSize = std::max(n, 0);
    if (poolSize == 0) return;
    pool = std::make_unique<OcParticle[]>(static_cast<size_t>(poolSize));
    for (int32_t i = 0; i < poolSize; ++i) freeList.Append(&pool[static_cast<size_t>(i)]);
}

// Only the two flags change; particles still alive stay where they are and move on with the next
// update.
void OcParticleEmitter::Reset() {
    stopped = 0;
    finished = 0;
}

// Takes a particle from the free list, so an empty list means no emission rather than an
// allocation. Every field used later by Update and the draws is set again here, since the particle
// may have been used before.
void OcParticleEmitter::Emit() {
    OcParticle* p = freeList.first;
    if (p == nullptr) return;
    freeList.Remove(p);
    liveList.Append(p);

    // Separate statements fix the order of the rand() calls, and so which random number each axis
    // gets.
    const float rC = OC_ParticleSpread();
    const float rB = OC_ParticleSpread();
    const float rA = OC_ParticleSpread();
    Vec3 position = origin;
    position = Vec3Add(position, Vec3Scale(axisA, rA * spreadA));
    position = Vec3Add(position, Vec3Scale(axisB, rB * spreadB));
    position = Vec3Add(position, Vec3Scale(axisC, rC * spreadC));
    p->position = position;
    // Both positions start equal, so the previous point is valid even before the first move.
    p->previousPosition = position;

    Vec3 velocity = direction;
    // A spread of 10 degrees with a random term of 0.5 turns the direction by 0.5 x 10 x 182 = 910
    // units.
    const int aboutX = static_cast<int>(OC_ParticleSpread() * angleSpreadX * kAngleUnitsPerDegree);
    const int aboutY = static_cast<int>(OC_ParticleSpread() * angleSpreadY * kAngleUnitsPerDegree);
    velocity.Rotate(aboutX, aboutY, 0);
    p->velocity = Vec3Scale(velocity, startSpeed + OC_ParticleSpread() * speedSpread);

    Vec3 start;
    start.x = startColour.x + OC_ParticleSpread() * startColourSpread.x;
    start.y = startColour.y + OC_ParticleSpread() * startColourSpread.y;
    start.z = startColour.z + OC_ParticleSpread() * startColourSpread.z;
    Vec3 end;
    end.x = endColour.x + OC_ParticleSpread() * endColourSpread.x;
    end.y = endColour.y + OC_ParticleSpread() * endColourSpread.y;
    end.z = endColour.z + OC_ParticleSpread() * endColourSpread.z;

    p->secondCount = secondCountBase + SpreadInt(secondCountRange);
    // A life below one step would divide the colour change by zero or less.
    p->life = std::max(1, lifeBase + SpreadInt(lifeRange));
    p->colour = start;
    p->previousColour = start;
    // The colour moves in equal steps and meets the end colour as life reaches 0: from 1.0 to 0.2
    // over 8 steps is -0.1 each.
    p->colourStep = Vec3Scale(Vec3Sub(end, start), 1.0f / static_cast<float>(p->life));
}

// Emits first and then moves every live particle, so a new one takes its first step in the same
// call. Once finished is set nothing more is emitted, but the remaining particles live out their
// time before the emitter stops.
void OcParticleEmitter::Update() {
    if (stopped) return;
    if (!finished) {
        int n = emissionBase + SpreadInt(emissionRange);
        // Keeps the live count within the pool: with 100 particles and 95 alive, a request for 10
        // becomes 5. A negative n, possible when the range exceeds the base, simply emits nothing.
        if (liveList.count + n >= poolSize) n = poolSize - liveList.count;
        n = std::min(n, freeList.count);
        for (int i = 0; i < n; ++i) Emit();
    }
    OcParticle* p = liveList.first;
    while (p != nullptr) {
        // Read now, because Remove and Append both change p->next.
        OcParticle* next = p->next;
        // A particle spends one update at life 0 before it is freed, and the draws skip it then.
        // With life 3 it is moved three times and goes back to the free list on the fourth update.
        if (p->life == 0) {
            liveList.Remove(p);
            freeList.Append(p);
        } else {
            p->previousPosition = p->position;
            // The position uses the velocity from before this step's gravity; swapping the two
            // lines would change every path.
            p->position = Vec3Add(p->position, p->velocity);
            p->velocity = Vec3Add(p->velocity, gravity);
            p->previousColour = p->colour;
            p->colour = Vec3Add(p->colour, p->colourStep);
            p->life -= 1;
        }
        p = next;
    }
    if (finished && liveList.count == 0) stopped = 1;
}

// Collects points in the shared vertex buffer and sends them in batches. The vertices are already
// in screen space, so the device does no transform of its own.
void OcParticleEmitter::Render(Camera* camera) {
    IDirect3DDevice3* device = g_D3DDevice;
    if (camera == nullptr || device == nullptr) return;
    const Mat4 m = Mat4Mul(camera->view, camera->projection);
    device->SetTexture(0, nullptr);
    int count = 0;
    auto flush = [&] {
        device->DrawPrimitive(D3DPT_POINTLIST, D3DFVF_TLVERTEX, g_TLVertexBuffer, static_cast<DWORD>(count),
                              D3DDP_WAIT);
        count = 0;
    };
    auto put = [&](const Vec3& position, const Vec3& colour) {
        ScreenVertex s{};
        if (!ProjectPoint(*camera, m, position, s)) return;
        // The shared buffer is drawn and reused when a pool fills it.
        if (count == kTLVertexBufferSize) flush();
        D3DTLVERTEX& v = g_TLVertexBuffer[count++];
        v.sx = s.sx;
        v.sy = s.sy;
        v.sz = s.sz - kDepthBias;
        v.rhw = s.rhw;
        v.color =
            0xFF000000u | (ColourByte(colour.x) << 16) | (ColourByte(colour.y) << 8) | ColourByte(colour.z);
        // The specular alpha carries the fog factor in this vertex format; FF leaves the point
        // unfogged.
        v.specular = 0xFF000000u;
        v.tu = 0.0f;
        v.tv = 0.0f;
    };
    for (OcParticle* p = liveList.first; p != nullptr; p = p->next) {
        if (p->life <= 0) continue;
        put(p->position, p->colour);
        // The point of the step before is drawn too, in its older colour, which gives each
        // particle a short trail.
        put(p->previousPosition, p->previousColour);
    }
    flush();
}

// Projects points into the scratch array and writes them to the colour and depth buffers whenever
// the array is full and once at the end.
void OcParticleEmitter::RenderSoftware(Camera* camera) {
    if (camera == nullptr || g_ParticleScratch == nullptr) return;
    SoftRenderTarget* target = camera->renderTarget.get();
    if (target == nullptr || target->colour == nullptr || target->depth.empty()) return;
    const Mat4 m = Mat4Mul(camera->view, camera->projection);
    int count = 0;
    auto plot = [&] {
        for (int i = 0; i < count; ++i) {
            const ScreenVertex& s = g_ParticleScratch[i];
            if (!(s.sz >= 0.0f && s.sz <= 1.0f)) continue;
            // The target's right and bottom are inclusive, hence the + 1: a right edge of 639
            // accepts sx below 640.
            if (!(s.sx >= static_cast<float>(target->left) && s.sx < static_cast<float>(target->right + 1) &&
                  s.sy >= static_cast<float>(target->top) && s.sy < static_cast<float>(target->bottom + 1)))
                continue;
            const int x = static_cast<int>(s.sx);
            const int y = static_cast<int>(s.sy);
            // The depth buffer is indexed from the target's left and top corner, while the colour
            // buffer below takes the full x and y with its own pitch.
            const size_t cell = static_cast<size_t>(y - target->top) * static_cast<size_t>(target->width) +
                                static_cast<size_t>(x - target->left);
            if (cell >= target->depth.size()) continue;
            // Nearer points have a larger rhw, so larger depth values win: rhw 0.1 gives 1000 and
            // covers 0.05, which gives 500.
            const float scaled = s.rhw * kSoftwareDepthScale;
            const uint16_t depth =
                scaled >= 65535.0f ? 65535 : static_cast<uint16_t>(static_cast<int>(scaled));
            if (depth > target->depth[cell]) {
                target->colour[static_cast<size_t>(y) * static_cast<size_t>(target->pitch) +
                               static_cast<size_t>(x)] = kSprayColourIndex;
                target->depth[cell] = depth;
            }
        }
        count = 0;
    };
    auto put = [&](const Vec3& position) {
        // A full array is plotted before the next slot is written. A point that fails to project
        // leaves count alone, so its slot is used again.
        if (count == kParticleScratchSize) plot();
        if (ProjectPoint(*camera, m, position, g_ParticleScratch[count])) ++count;
    };
    for (OcParticle* p = liveList.first; p != nullptr; p = p->next) {
        if (p->life <= 0) continue;
        put(p->position);
        put(p->previousPosition);
    }
    plot();
}

void OcParticleEmitter::RenderIfVisible(Camera* camera) {
    if (!skip3DDraw) Render(camera);
}

// The renderer mode must be set before the list is built, as this is where the choice to allocate
// the scratch array is made.
OcParticleList::OcParticleList() : header(std::make_unique<OcEmitterChain>()) {
    if (Direct3DMode == 0) g_ParticleScratch = new ScreenVertex[kParticleScratchSize];
}

OcParticleList::~OcParticleList() {
    OcParticleEmitter* emitter = header->first;
    while (emitter != nullptr) {
        // The next pointer is saved before the emitter that holds it is deleted.
        header->cursor = emitter->next;
        delete emitter;
        emitter = header->cursor;
    }
    delete[] g_ParticleScratch;
    g_ParticleScratch = nullptr;
}

// The index is the emitter's place in the list, counted from 0. The emitter must come from new,
// since the destructor deletes it, and must not be added twice, because that would tie the links
// into a loop.
int32_t OcParticleList::Add(OcParticleEmitter* emitter) {
    emitter->index = header->count;
    emitter->next = nullptr;
    emitter->prev = header->last;
    if (header->last != nullptr)
        header->last->next = emitter;
    else
        header->first = header->cursor = emitter;
    header->last = emitter;
    return ++header->count;
}

// Stopped emitters are passed over but stay in the list, so Reset can bring one back.
void OcParticleList::UpdateAll() {
    for (OcParticleEmitter* e = header->first; e != nullptr; e = e->next)
        if (!e->stopped) e->Update();
}

void OcParticleList::RenderAll(Camera* camera) {
    for (OcParticleEmitter* e = header->first; e != nullptr; e = e->next)
        if (!e->stopped) e->RenderIfVisible(camera);
}

void OcParticleList::RenderAllSoftware(Camera* camera) {
    for (OcParticleEmitter* e = header->first; e != nullptr; e = e->next)
        if (!e->stopped) e->RenderSoftware(camera);
}
