// The fish: species values, weight, hiding and the 100 m rule, stamina, the
// bite, the line end and a repeatable run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <unistd.h>
#include "LIBWIN/engine/line/LineObject.h"
#include "LIBWIN/engine/mesh/MeshBase.h"
#include "PlayScene.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "platform/testing.h"

namespace playtest {
namespace {

using FishTest = PlayScene;

// Between 1.0 m and 2.6 m the marlin gains 225 kg per metre, (440 - 80) / 1.6, and the same slope
// goes on past the range: 80 + 4.46 * 225 = 1083.5 at 5.46 m. Below 1.0 m the weight stays at 80
// kg instead of falling along the line.
TEST_F(FishTest, WeightFollowsTheLengthAcrossTheSpeciesRangeAndBeyond) {
    MakeAngler(0);
    OcFish* marlin = MakeFish(1);
    struct Case {
        float length, kilograms;
    };
    for (const Case& c : {Case{2.6f, 440.0f}, Case{1.0f, 80.0f}, Case{0.5f, 80.0f}, Case{5.46f, 1083.5f}}) {
        marlin->length = c.length;
        EXPECT_NEAR(marlin->Weight(), c.kilograms, 0.01f) << c.length;
    }
}

TEST_F(FishTest, SpeciesSetUpCopiesTheRowAndMarksSharksAndHangers) {
    struct Case {
        int id;
        const char* name;
        bool shark, canHang;
    };
    for (const Case& c : {Case{0, "WHITE SHARK", true, true}, Case{15, "MAKO", false, true},
                          Case{16, "TIGER SHARK", true, true}, Case{7, "BONE FISH", false, false},
                          Case{8, "BLUE FISH", false, false}, Case{1, "BLUE MARLIN", false, true}}) {
        // A new fish for each row, so no flag left by the row before can pass for one that
        // SetSpecies() set.
        OcFish fish;
        fish.SetSpecies(c.id);
        EXPECT_EQ(fish.name, c.name);
        EXPECT_EQ(fish.shark != 0, c.shark) << c.name;
        EXPECT_EQ(fish.canHang != 0, c.canHang) << c.name;
        EXPECT_EQ(fish.mouthVertex, g_FishSpecies[c.id].mouthVertex);
    }
}

TEST_F(FishTest, AFishWaitsHiddenThenReappearsNinetyMetresFromTheBoat) {
    OcAngler* angler = MakeAngler(0);
    OcFish* fish = MakeFish(2);
    EXPECT_EQ(fish->state, FishState::Hidden);
    EXPECT_EQ(fish->hidden, 1);
    fish->WaitHidden(1000);
    // Step() moves the clock after the updates, so the 24th update runs 920 ms into the wait, the
    // 25th at 960 ms and the 26th at 1000 ms, the first at which the wait is over.
    for (int i = 0; i < 24; ++i) Step();
    EXPECT_EQ(fish->state, FishState::Hidden);
    Step();
    Step();
    EXPECT_EQ(fish->state, FishState::Roam);
    EXPECT_EQ(fish->hidden, 0);
    const Vec3 away = Vec3Sub(fish->frame.position, angler->frame.position);
    EXPECT_NEAR(away.Length(), 90.0f, 1.0f);
}

TEST_F(FishTest, BeyondOneHundredMetresAFishHidesUnlessItIsHooked) {
    OcAngler* angler = MakeAngler(0);
    OcFish* fish = MakeFish(1);
    fish->state = FishState::Roam;
    fish->hidden = 0;
    fish->frame.position = Vec3Add(angler->frame.position, Vec3{100.5f, 0.0f, 0.0f});
    // Update() is called directly instead of Step(), so the angler does not move and the clock
    // stands still: the distance is the one set here.
    fish->Update();
    EXPECT_EQ(fish->state, FishState::Hidden);

    // The fish has just gone into hiding, so state, hidden and hooked are all set again by hand
    // before the second half.
    fish->state = FishState::Fight;
    fish->hidden = 0;
    fish->hooked = 1;
    fish->frame.position = Vec3Add(angler->frame.position, Vec3{150.0f, -2.0f, 0.0f});
    fish->Update();
    EXPECT_EQ(fish->state, FishState::Fight);
}

TEST_F(FishTest, StaminaFallsEachSecondOfTheFightAndOnlyLongFishRecoverAfterARun) {
    OcAngler* angler = MakeAngler(0);
    angler->dragForce = 2.0f;
    // The fish of the first round stays in g_Fishes, but only the current one is updated, because
    // the loop never calls Step().
    for (float length : {1.4f, 2.6f}) {
        OcFish* fish = MakeFish(1);
        fish->Unhook();
        fish->hidden = 0;
        fish->length = length;
        fish->frame.position = Vec3Add(angler->frame.position, Vec3{0.0f, -3.0f, 20.0f});
        fish->Update();  // a fresh stamina timer ticks at once
        // One tick costs drag force * 0.0055 plus 0.012 / length, so a short fish tires faster:
        // 0.0196 at 1.4 m against 0.0156 at 2.6 m.
        EXPECT_NEAR(fish->stamina, 1.0f - (2.0f * 0.0055f + 0.012f / length), 1e-5f);
        // A full tick would take 0.081 well below 0.08, to about 0.061 for the short fish. The
        // exact 0.08 expected below shows the floor, and reaching it starts the run.
        fish->stamina = 0.081f;
        // The clock has not moved since the first tick, so only a new timer lets the next update
        // tick again.
        fish->staminaTimer = Timer{};
        fish->frame.position = Vec3Add(angler->frame.position, Vec3{0.0f, -3.0f, 20.0f});
        fish->Update();
        EXPECT_EQ(fish->stamina, 0.08f);
        EXPECT_EQ(fish->runs, 1);
        EXPECT_TRUE(fish->runTimer.running);
        // After these six seconds the long fish must stand at exactly 0.6, while the 1.4 m fish,
        // under the 1.5 m used below, must still be short of it.
        platform::testing::AdvanceClock(6000);
        fish->frame.position = Vec3Add(angler->frame.position, Vec3{0.0f, -3.0f, 20.0f});
        fish->Update();
        if (length < 1.5f) {
            EXPECT_LT(fish->stamina, 0.6f) << length;
        } else {
            EXPECT_EQ(fish->stamina, 0.6f) << length;
        }
    }
}

TEST_F(FishTest, AFishAtTheLureBitesAndTheLineEndsAtItsMouth) {
    OcAngler* angler = MakeAngler(0);
    Step();
    angler->SetState(kAnglerTrolling);
    angler->lureInWater = 1;
    // Started for 5 ms and followed by a 10 ms advance, the bite timer has run out before the fish
    // is updated.
    angler->biteTimer.Start(5);
    platform::testing::AdvanceClock(10);
    OcFish* fish = MakeFish(11);
    fish->state = FishState::Approach;
    fish->hidden = 0;
    fish->frame.position = Vec3Add(angler->lurePosition, Vec3{0.5f, 0.0f, 0.0f});
    fish->Update();
    // An assertion that stops the test, since the line end means nothing without a hooked fish.
    ASSERT_EQ(fish->hooked, 1);
    EXPECT_EQ(fish->state, FishState::Fight);
    EXPECT_EQ(angler->hookedFish, fish);
    EXPECT_EQ(angler->state, kAnglerFishOn);
    // Compared without a tolerance: the end point of the first segment must hold the very
    // coordinates of the mouth.
    const Vec3 end = angler->lineSegments[0]->positions[1];
    EXPECT_EQ(end.x, fish->mouthPoint.x);
    EXPECT_EQ(end.y, fish->mouthPoint.y);
    EXPECT_EQ(end.z, fish->mouthPoint.z);
}

TEST_F(FishTest, AFarHookedFishPullsTheLineEndDownButNoDeeperThanDistanceOver30) {
    OcAngler* angler = MakeAngler(0);
    OcFish* fish = MakeFish(1);
    fish->state = FishState::Fight;
    fish->hidden = 0;
    fish->hooked = 1;
    angler->hookedFish = fish;
    g_CameraMode = kCameraFight;
    fish->frame.position = Vec3Add(angler->frame.position, Vec3{0.0f, -1.0f, 90.0f});
    fish->Update();
    const float first = fish->mouthPoint.y;
    EXPECT_LE(first, fish->frame.position.y + 0.5f);
    // The line end sinks over several updates, so it gets fifty of them. The fish is put back each
    // time to hold the distance at about 90 m, which makes the limit 90 / 30 = 3 m below zero.
    for (int i = 0; i < 50; ++i) {
        fish->frame.position = Vec3Add(angler->frame.position, Vec3{0.0f, -1.0f, 90.0f});
        fish->Update();
    }
    EXPECT_NEAR(fish->mouthPoint.y, -fish->distance / 30.0f, 0.05f);
    // Following the fish, the line ends at the mouth itself.
    g_CameraMode = kCameraFollowFish;
    fish->Update();
    EXPECT_EQ(LureY, fish->mouthPoint.y);
}

TEST_F(FishTest, AFishModelTooShortForItsMouthVertexEndsTheLoad) {
    const std::filesystem::path install =
        std::filesystem::temp_directory_path() / ("tidewake-short-fish-" + std::to_string(::getpid()));
    const std::filesystem::path folder = install / "models" / "object" / "bluemarlin" / "24";
    std::filesystem::create_directories(folder);
    // The seagull's first mesh has fewer vertices than the marlin's mouth index.
    std::filesystem::copy_file(Install() / "models" / "object" / "bird" / "24" / "bird.lmo",
                               folder / "blue-ani.lmo");
    // The statement runs in a child process, so the install path it switches to does not reach the
    // tests that follow. ExitedWithCode accepts a regular exit only; a crash by signal would fail.
    EXPECT_EXIT(
        {
            UseInstall(install);
            OcFish fish;
            fish.Init(1, g_World);
        },
        ::testing::ExitedWithCode(255), "");
    std::filesystem::remove_all(install);
}

}  // namespace
}  // namespace playtest
