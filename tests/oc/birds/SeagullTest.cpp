// Seagull targets and steering around the boat.
#include <gtest/gtest.h>

#include <memory>

#include "LIBWIN/engine/math/MathTables.h"
#include "oc/angler/OcAngler.h"
#include "oc/birds/OcBird.h"
#include "oc/camera/OcCameraController.h"
#include "oc/game/OcGame.h"

namespace {

// Flies birds around a boat that stands still at (100, 0, -50) and checks positions after single
// calls or long runs. PickTarget draws a new target and speed, Steer moves the bird and returns
// true on arrival, and Update is what a frame calls. SetUp must place the angler and set g_Angler
// before a bird is made, since its start position is relative to the boat.
class Seagull : public ::testing::Test {
  protected:
    void SetUp() override {
        BuildMathTables();
        // A remote angler: a placed boat without a model.
        angler = std::make_unique<OcAngler>(0);
        // A fixed seed makes the random targets and speeds the same on each run.
        srand(4242);
        angler->frame.position.Set(100.0f, 0.0f, -50.0f);
        g_Angler = angler.get();
        g_Underwater = 0;
    }
    // The angler is destroyed after TearDown, so the global is cleared here and does not outlive
    // it.
    void TearDown() override { g_Angler = nullptr; }
    // Distance over the water, with the height difference left out.
    float Horizontal(const Vec3& a, const Vec3& b) {
        Vec3 d = Vec3Sub(a, b);
        d.y = 0.0f;
        return d.Length();
    }
    std::unique_ptr<OcAngler> angler;
};

TEST_F(Seagull, StartsAheadOfTheBoatAndAimsAsternOfIt) {
    OcBird bird;
    EXPECT_EQ(bird.name, "BIRD");
    EXPECT_FLOAT_EQ(bird.frame.position.x, 100.0f);
    EXPECT_FLOAT_EQ(bird.frame.position.y, 20.0f);
    EXPECT_FLOAT_EQ(bird.frame.position.z, 0.0f);
    EXPECT_GE(bird.scale, 1.6f);
    EXPECT_LE(bird.scale, 2.0f);
    // Target and speed are random, so the ranges are tested over many draws.
    for (int i = 0; i < 200; ++i) {
        bird.PickTarget();
        // Ten metres behind the boat: -50 - 10 = -60.
        const Vec3 astern(100.0f, 0.0f, -60.0f);
        EXPECT_LE(Horizontal(bird.target, astern), 5.0f);
        EXPECT_GE(bird.target.y, 4.0f);
        EXPECT_LE(bird.target.y, 8.0f);
        EXPECT_GE(bird.speed, 0.15f);
        EXPECT_LE(bird.speed, 0.45f);
        // loop is 0 when the bird has to descend to its target and 1 otherwise.
        EXPECT_EQ(bird.loop, bird.target.y < bird.frame.position.y ? 0 : 1);
    }
}

TEST_F(Seagull, FarBehindItReappearsAheadOfTheBoat) {
    OcBird bird;
    bird.frame.position.Set(100.0f, 6.0f, -200.0f);  // 140 m from its target
    bird.speed = 0.3f;
    bird.Steer();
    EXPECT_NEAR(bird.frame.position.x, 100.0f, 0.5f);
    // Ahead by 35 metres: -50 + 35 = -15. The half metre of tolerance leaves room for the movement
    // of the step itself.
    EXPECT_NEAR(bird.frame.position.z, -15.0f, 0.5f);
    EXPECT_NEAR(bird.frame.position.y, 20.0f, 0.5f);
    // One Steer adds 0.01 to the speed.
    EXPECT_FLOAT_EQ(bird.speed, 0.31f);
}

TEST_F(Seagull, NeverFliesBelowOneMetreAndArrivesThere) {
    OcBird bird;
    bird.target.Set(100.0f, 4.0f, -90.0f);
    bird.frame.position.Set(100.0f, 1.01f, -70.0f);
    // A unit vector pointing down: one step of 0.45 would lower the bird by about 0.27, to 0.74,
    // so the height is held at exactly 1. That counts as arrival even with the target 20 metres
    // off.
    bird.frame.Forward() = Vec3(0.0f, -0.6f, -0.8f);
    bird.speed = 0.45f;
    EXPECT_TRUE(bird.Steer());
    EXPECT_EQ(bird.frame.position.y, 1.0f);
}

TEST_F(Seagull, ArrivesWithinFiveMetresAndTurnsTowardItsTarget) {
    OcBird bird;
    bird.target.Set(100.0f, 6.0f, -60.0f);
    // Two metres off on both axes is about 2.8 metres, inside the limit of five.
    bird.frame.position.Set(102.0f, 6.0f, -62.0f);
    EXPECT_TRUE(bird.Steer());
    OcBird turner;
    turner.target.Set(200.0f, 6.0f, -50.0f);
    // Twenty metres from the target, so this bird has to turn and not arrive.
    turner.frame.position.Set(180.0f, 6.0f, -50.0f);
    const float before = turner.turnStep;
    const Vec3 forward = turner.frame.Forward();
    EXPECT_FALSE(turner.Steer());
    // Not lined up (the target lies to the right): it yaws and keeps its turn step.
    EXPECT_EQ(turner.turnStep, before);
    EXPECT_NE(turner.frame.Forward().x, forward.x);
}

TEST_F(Seagull, HidesUnderWaterAndFliesOnAboveIt) {
    OcBird bird;
    g_Underwater = 1;
    bird.Update();
    EXPECT_EQ(bird.hidden, 1);
    g_Underwater = 0;
    // The same bird goes on after hiding, through many target changes, so the floor and the
    // distance to the boat are checked over a long flight.
    for (int step = 0; step < 500; ++step) {
        bird.Update();
        EXPECT_GE(bird.frame.position.y, 1.0f);
        EXPECT_LT(Horizontal(bird.frame.position, angler->frame.position), 120.0f);
    }
    EXPECT_EQ(bird.hidden, 0);
}

}  // namespace
