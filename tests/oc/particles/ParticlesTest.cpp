// Particle pools, lives and colours, and the software draw.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"
#include "oc/particles/OcParticles.h"

namespace {

// The fixed seed makes any random spread repeat from run to run.
class Particles : public ::testing::Test {
  protected:
    void SetUp() override {
        BuildMathTables();
        srand(77);
    }
    // An emitter with fixed settings: no spreads.
    static OcParticleEmitter* Steady(int pool, int perStep, int life) {
        // The caller owns the emitter until it is handed to a list, so tests either wrap it in a
        // unique_ptr or pass it to Add.
        auto* e = new OcParticleEmitter();
        e->startSpeed = 0.1f;
        e->direction = Vec3(0.0f, 1.0f, 0.0f);
        e->emissionBase = perStep;
        e->lifeBase = life;
        e->startColour = Vec3(1.0f, 1.0f, 1.0f);
        e->endColour = Vec3(0.2f, 0.4f, 0.6f);
        e->AllocParticles(pool);
        return e;
    }
};

// The emitter asks for 25 particles a step from a pool of 10, so the first update takes all 10 and
// the second finds none free.
TEST_F(Particles, AnExhaustedPoolEmitsOnlyWhatIsFree) {
    std::unique_ptr<OcParticleEmitter> e(Steady(10, 25, 5));
    EXPECT_EQ(e->freeList.count, 10);
    e->Update();
    EXPECT_EQ(e->liveList.count, 10);
    EXPECT_EQ(e->freeList.count, 0);
    e->Update();
    EXPECT_EQ(e->liveList.count, 10);
    // Lives run out after five moves; the sixth update frees them and emits again.
    for (int i = 0; i < 4; ++i) e->Update();
    // Particles move between the two lists, so their counts must add up to the pool size whatever
    // the step.
    EXPECT_EQ(e->liveList.count + e->freeList.count, 10);
}

// An update emits first and then moves, so a new particle has already lost one step of life when
// Update returns. With a life of 1 the colour step is the whole difference: red 0.2 - 1.0 = -0.8,
// and green lands on its end value of 0.4.
TEST_F(Particles, ALifeOfOneStepsTheWholeColourChangeAndIsFreedNextUpdate) {
    std::unique_ptr<OcParticleEmitter> e(Steady(4, 1, 1));
    e->Update();
    ASSERT_EQ(e->liveList.count, 1);
    OcParticle* p = e->liveList.first;
    EXPECT_EQ(p->life, 0);  // moved once this step
    EXPECT_FLOAT_EQ(p->colourStep.x, -0.8f);
    EXPECT_FLOAT_EQ(p->colour.y, 0.4f);
    EXPECT_FLOAT_EQ(p->position.y, 0.1f);
    // A finished emitter makes no new particles. The next update frees the last one and, with none
    // left alive, sets stopped in the same call.
    e->finished = 1;
    e->Update();
    EXPECT_EQ(e->liveList.count, 0);
    EXPECT_EQ(e->stopped, 1);
}

TEST_F(Particles, LivesAreAtLeastOneStep) {
    std::unique_ptr<OcParticleEmitter> e(Steady(4, 1, 0));
    e->lifeRange = 0;
    // Emit is called directly, without the move that Update makes, so the life is read as it was
    // given: 1 for a base of 0 and also for -20.
    e->Emit();
    EXPECT_EQ(e->liveList.first->life, 1);
    e->lifeBase = -20;
    e->Emit();
    // New particles join the end of the live list, so last is the one just emitted.
    EXPECT_EQ(e->liveList.last->life, 1);
}

// The first update leaves lives at 2. The next two bring them to 1 and 0, and the third frees the
// particles and stops the emitter, which gives 3 updates. The limit of 10 ends the loop if stopped
// is not set.
TEST_F(Particles, AFinishedEmitterLivesOutItsParticlesThenStops) {
    std::unique_ptr<OcParticleEmitter> e(Steady(50, 5, 3));
    e->Update();
    e->finished = 1;
    int updates = 0;
    while (!e->stopped && updates < 10) {
        EXPECT_EQ(e->freeList.count + e->liveList.count, 50);
        e->Update();
        ++updates;
    }
    EXPECT_EQ(e->stopped, 1);
    EXPECT_EQ(updates, 3);
    // Reset clears finished as well as stopped, since the next update emits 5 particles again.
    e->Reset();
    EXPECT_EQ(e->stopped, 0);
    e->Update();
    EXPECT_EQ(e->liveList.count, 5);
}

// Add returns the number of emitters now in the list, while index counts from zero, so the first
// emitter gets 1 and 0.
TEST_F(Particles, TheListNumbersItsEmittersAndUpdatesOnlyRunningOnes) {
    UseDirect3D();
    OcParticleList list;
    OcParticleEmitter* a = Steady(10, 1, 10);
    OcParticleEmitter* b = Steady(10, 1, 10);
    EXPECT_EQ(list.Add(a), 1);
    EXPECT_EQ(list.Add(b), 2);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);
    b->stopped = 1;
    list.UpdateAll();
    EXPECT_EQ(a->liveList.count, 1);
    EXPECT_EQ(b->liveList.count, 0);
    EXPECT_EQ(g_ParticleScratch, nullptr);  // only the software renderer needs it
}

// The renderer mode is chosen before the list is made, because the list sets up g_ParticleScratch
// for software drawing. TearDown drops the list before it switches the mode back.
class SoftwareDraw : public Particles {
  protected:
    void SetUp() override {
        Particles::SetUp();
        UseSoftwareRenderer();
        list = std::make_unique<OcParticleList>();
        auto* target = new SoftRenderTarget();
        // The viewport's corners are inclusive, so 639 and 479 match the 640 by 480 pixel buffer.
        target->SetViewport(0, 0, 639, 479);
        target->SetPixelSize(1);
        target->AllocBuffers();
        pixels.assign(640 * 480, 0);
        target->SetBuffer(pixels.data(), 640);
        camera.SetRenderTarget(target);
        camera.SetCameraProjection(1.0f, 100.0f, 10920);
        camera.frame.position.Set(0.0f, 0.0f, 0.0f);
        camera.BeginFrame();
    }
    void TearDown() override {
        list.reset();
        UseDirect3D();
    }
    // With no speed every particle stays at the given point, and one update emits the whole pool
    // there, so a visible emitter paints a single pixel.
    OcParticleEmitter* At(const Vec3& where, int count) {
        OcParticleEmitter* e = Steady(count, count, 50);
        e->startSpeed = 0.0f;
        e->origin = where;
        list->Add(e);
        e->Update();
        return e;
    }
    int Painted() const {
        int n = 0;
        for (uint8_t p : pixels) n += p == 254;
        return n;
    }
    std::unique_ptr<OcParticleList> list;
    Camera camera;
    std::vector<uint8_t> pixels;
};

TEST_F(SoftwareDraw, PointsAheadAreDrawnBehindOrOutsideAreNot) {
    ASSERT_NE(g_ParticleScratch, nullptr);
    At(Vec3(0.0f, 0.0f, 10.0f), 3);
    list->RenderAllSoftware(&camera);
    EXPECT_EQ(Painted(), 1);
    EXPECT_EQ(pixels[240 * 640 + 320], 254);
    // Assigning the same size keeps the vector's storage, so the pointer given to the render
    // target stays valid.
    pixels.assign(pixels.size(), 0);
    // Larger depth values are nearer, so zero is the farthest and leaves nothing in front from the
    // first draw.
    camera.renderTarget->ClearDepth(0);
    list.reset();
    list = std::make_unique<OcParticleList>();
    At(Vec3(0.0f, 0.0f, -10.0f), 3);   // behind the eye
    At(Vec3(500.0f, 0.0f, 10.0f), 3);  // far off to the side
    list->RenderAllSoftware(&camera);
    EXPECT_EQ(Painted(), 0);
}

TEST_F(SoftwareDraw, NearerPointsWinTheDepthTest) {
    camera.renderTarget->depth[240 * 640 + 320] = 60000;  // something very near is there
    At(Vec3(0.0f, 0.0f, 10.0f), 1);
    list->RenderAllSoftware(&camera);
    EXPECT_EQ(Painted(), 0);
}

// All 6000 particles share one spot, so however many parts the draw takes, one pixel is painted.
TEST_F(SoftwareDraw, ALargerPoolThanTheScratchIsDrawnInParts) {
    OcParticleEmitter* e = At(Vec3(0.0f, 0.0f, 10.0f), 6000);
    EXPECT_EQ(e->liveList.count, 6000);  // the emission is cut to the pool
    list->RenderAllSoftware(&camera);
    EXPECT_EQ(Painted(), 1);
}

}  // namespace
