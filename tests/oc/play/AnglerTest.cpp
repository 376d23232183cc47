// The boat and angler: steering and its decay, the boat on a calm sea, the
// animation player, the states, the cast and the bite test.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include <unistd.h>
#include "LIBWIN/engine/line/LineObject.h"
#include "LIBWIN/engine/mesh/MeshBase.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/World.h"
#include "LIBWIN/log/LogFile.h"
#include "PlayScene.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "platform/testing.h"

namespace playtest {
namespace {

constexpr int kUp = 0xC8, kDown = 0xD0, kLeft = 0xCB, kRight = 0xCD;

using AnglerTest = PlayScene;

TEST_F(AnglerTest, HoldingForwardStopsAtTheFirstSpeedNotBelowTheMaximumThenDecaysAndCreeps) {
    OcAngler* angler = MakeAngler(2);  // 0.019 a step up to 0.266
    Hold(kUp);
    for (int i = 0; i < 40; ++i) angler->SteerBoat();
    // In decimal, 0.266 is 14 steps of 0.019, but repeated float additions may land just below it
    // and need one more. The expected speed is built by the same additions, so it can be compared
    // exactly. The 40 steps above are more than enough either way.
    float expected = 0.0f;
    while (expected < g_BoatSpecs[2].maxForward) expected += g_BoatSpecs[2].acceleration;
    EXPECT_EQ(angler->speed, expected);
    Let(kUp);
    for (int i = 0; i < 200; ++i) angler->SteerBoat();
    // Below 0.003 the forward decay and the reverse rule cancel within a step.
    EXPECT_GT(angler->speed, 0.0f);
    EXPECT_LT(angler->speed, 0.003f);
    // One more step leaves the remaining speed as it was, so a boat left alone keeps creeping
    // forward and does not come to a full stop.
    const float residue = angler->speed;
    angler->SteerBoat();
    EXPECT_FLOAT_EQ(angler->speed, residue);

    Hold(kDown);
    for (int i = 0; i < 40; ++i) angler->SteerBoat();
    // Reverse works like forward: the speed may pass the limit by less than one acceleration step,
    // which gives the range checked here.
    EXPECT_LE(angler->speed, -g_BoatSpecs[2].maxReverse);
    EXPECT_GT(angler->speed, -g_BoatSpecs[2].maxReverse - g_BoatSpecs[2].acceleration);
}

// Left turns are positive and right turns negative. From rest, 1.1 / 0.055 = 20 steps reach the
// limit, so 30 are enough. Released, the rate falls by half a step, 0.0275, so 40 steps bring it
// to zero. Unlike the speed, it ends at exactly 0.
TEST_F(AnglerTest, TurningClampsAtTheMaximumLeftWinsOverRightAndDecaysByHalfSteps) {
    OcAngler* angler = MakeAngler(0);  // turn step 0.055 up to 1.1
    Hold(kLeft);
    Hold(kRight);
    for (int i = 0; i < 30; ++i) angler->SteerBoat();
    EXPECT_FLOAT_EQ(angler->turnRate, 1.1f);
    Let(kLeft);
    Let(kRight);
    angler->SteerBoat();
    EXPECT_FLOAT_EQ(angler->turnRate, 1.1f - 0.0275f);
    for (int i = 0; i < 100; ++i) angler->SteerBoat();
    EXPECT_EQ(angler->turnRate, 0.0f);
    Hold(kRight);
    for (int i = 0; i < 30; ++i) angler->SteerBoat();
    EXPECT_FLOAT_EQ(angler->turnRate, -1.1f);
}

TEST_F(AnglerTest, OnACalmSeaTheBoatSitsAtItsDeckHeightAndTheEngineRunsAt8000Hz) {
    struct Case {
        int32_t cameraMode;
        float lift;
    };
    // Of these three camera modes, the fight camera alone raises the boat, by 0.5. Each
    // combination gets a new angler so that no height carries over from the one before.
    for (const Case& c : {Case{kCameraChase, 0.0f}, Case{kCameraFight, 0.5f}, Case{kCameraFree, 0.0f}}) {
        for (int boat : {0, 5}) {
            OcAngler* angler = MakeAngler(boat);
            g_CameraMode = c.cameraMode;
            angler->MoveBoat();
            EXPECT_FLOAT_EQ(angler->frame.position.y, g_DeckHeights[boat] - 1.2f + c.lift) << boat;
            EXPECT_NEAR(angler->frame.Up().y, 1.0f, 1e-6f);
        }
    }
    EXPECT_EQ(EngineFrequency(0.0f), 8000);
    // The pitch depends on the size of the speed and not its sign, so going astern sounds the same
    // as going ahead.
    EXPECT_EQ(EngineFrequency(0.28f), 16000);
    EXPECT_EQ(EngineFrequency(-0.28f), 16000);
}

// StartAnimation both starts an animation and asks whether it has ended. Repeating the same
// number, mode and speed lets it run on and returns true once it is over, while a change in the
// request restarts it. That is why the loop can call it on every pass without going back to frame
// 640.
TEST_F(AnglerTest, TheAnimationPlayerHoldsOrLoopsAndReportsTheEndOnlyForTheSameRequest) {
    OcAngler* angler = MakeAngler(0);
    EXPECT_FALSE(angler->StartAnimation(15, kAnimHold, 1.0f));
    EXPECT_EQ(angler->currentFrame, 640.0f);
    int steps = 0;
    while (!angler->StartAnimation(15, kAnimHold, 1.0f) && steps < 100) {
        angler->StepAnimation();
        ++steps;
    }
    EXPECT_EQ(steps, 46);  // 640 to 685, then one step past the end
    EXPECT_EQ(angler->currentFrame, 685.0f);
    EXPECT_FALSE(angler->StartAnimation(15, kAnimHold, 2.0f));  // a new speed restarts
    EXPECT_EQ(angler->currentFrame, 640.0f);

    angler->StartAnimation(3, kAnimLoop, 10.0f);
    for (int i = 0; i < 3; ++i) angler->StepAnimation();
    EXPECT_EQ(angler->currentFrame, 81.0f);  // 91, 101, then past 110 back to the first
    // A looping animation sets this flag too, on the step where it wraps.
    EXPECT_EQ(angler->EndOfFrame, 1);
    angler->currentFrame = 95.0f;
    // ChangeAnimation keeps the current frame, where StartAnimation would jump to the first frame
    // of the new range.
    EXPECT_FALSE(angler->ChangeAnimation(1, kAnimHold, 1.0f));
    EXPECT_EQ(angler->currentFrame, 95.0f);
    // A one-frame range never moves.
    angler->StartAnimation(19, kAnimLoop, 1.0f);
    angler->StepAnimation();
    EXPECT_EQ(angler->currentFrame, 3.0f);
}

TEST_F(AnglerTest, CruisingResetsTheHeadingAndCameraThenTheCastPutsTheLure30mAstern) {
    OcAngler* angler = MakeAngler(0);
    // Turns the boat off course so that the reset made by the cruise state can be seen.
    angler->frame.Yaw(9000);
    Step();
    EXPECT_FLOAT_EQ(angler->frame.Forward().z, 1.0f);
    EXPECT_EQ(g_CameraMode, kCameraChase);
    // With no line out, the line segments stay hidden.
    for (int i = 0; i < kLineSegments; ++i) EXPECT_TRUE(angler->lineSegments[i]->hidden);

    angler->SetState(kAnglerCast);
    Step();
    EXPECT_EQ(g_CameraMode, kCameraCast);
    EXPECT_EQ(angler->castStep, 1);
    EXPECT_EQ(angler->failureChecks, 1);
    int steps = 0;
    // The limit of 200 keeps a cast that does not end from hanging the test, and the state check
    // after the loop then reports it.
    while (angler->state == kAnglerCast && steps < 200) {
        Step();
        ++steps;
    }
    EXPECT_EQ(angler->state, kAnglerTrolling);
    EXPECT_EQ(angler->lureInWater, 1);
    EXPECT_EQ(angler->castStep, 0);
    EXPECT_EQ(angler->lurePosition.y, -1.0f);
    const Vec3 astern = Vec3Sub(angler->guides[0], angler->lurePosition);
    // The height difference between rod tip and lure is left out, because the 30 metres are
    // measured along the water.
    const Vec3 level{astern.x, 0.0f, astern.z};
    EXPECT_NEAR(level.Length(), 30.0f, 0.5f);
    EXPECT_GT(angler->LineLen, 29.0f);
    // The cast ends by changing the state, and the fight camera and visible line follow on the
    // next step.
    Step();
    EXPECT_EQ(g_CameraMode, kCameraFight);
    EXPECT_FALSE(angler->lineSegments[0]->hidden);
    // A division by zero length in the rod or line calculation would show up here as a value that
    // is not finite.
    for (const Vec3& guide : angler->guides) {
        EXPECT_TRUE(std::isfinite(guide.x) && std::isfinite(guide.y) && std::isfinite(guide.z));
    }
}

TEST_F(AnglerTest, AFishBitesOnlyWithinThreeMetresOfTheLureWhileTrolling) {
    OcAngler* angler = MakeAngler(0);
    Step();
    angler->SetState(kAnglerTrolling);
    angler->lureInWater = 1;
    // CanBite refuses until this timer has run out. A wait of 5 and a clock moved on by 10 put
    // that out of the way, so the next checks depend on distance alone.
    angler->biteTimer.Start(5);
    platform::testing::AdvanceClock(10);
    const Vec3 lure = angler->lurePosition;
    // The limit is strict: exactly 3.0 metres is too far, while 2.99 is near enough.
    EXPECT_FALSE(angler->CanBite(Vec3Add(lure, Vec3{3.0f, 0.0f, 0.0f})));
    EXPECT_TRUE(angler->CanBite(Vec3Add(lure, Vec3{0.0f, 0.0f, 2.99f})));
    // The angler faces astern, opposite to the boat's forward direction.
    EXPECT_FLOAT_EQ(angler->facing.z, -angler->frame.Forward().z);
    // In the cruise state even a fish right at the lure is refused. The last check goes back to
    // trolling with a timer still running, which is enough to refuse it again.
    angler->SetState(kAnglerCruise);
    EXPECT_FALSE(angler->CanBite(lure));
    angler->SetState(kAnglerTrolling);
    angler->biteTimer.Start(5000);
    EXPECT_FALSE(angler->CanBite(lure));
}

// HookFish sets both sides of the link, the angler's hookedFish and the fish's hooked flag, and
// TakeLineIn must clear both. The released fish stays in FishState::Fight with its stamina back at
// 1.
TEST_F(AnglerTest, HookingStartsTheFishOnStateAndTakingTheLineInLetsTheFishGo) {
    OcAngler* angler = MakeAngler(0);
    OcFish* fish = MakeFish(1);
    angler->HookFish(fish);
    EXPECT_EQ(angler->state, kAnglerFishOn);
    EXPECT_EQ(fish->hooked, 1);
    EXPECT_EQ(angler->animationNumber, 19);
    // The turn is made so that TakeLineIn can be seen to bring the heading back as well.
    angler->frame.Yaw(12000);
    angler->TakeLineIn();
    EXPECT_EQ(angler->hookedFish, nullptr);
    EXPECT_EQ(fish->hooked, 0);
    EXPECT_EQ(fish->state, FishState::Fight);
    EXPECT_EQ(fish->stamina, 1.0f);
    EXPECT_EQ(angler->state, kAnglerCruise);
    EXPECT_FLOAT_EQ(angler->frame.Forward().z, 1.0f);
}

TEST_F(AnglerTest, TheSessionEndTakesTheLineInAndKeepsThePoseFromCompounding) {
    OcAngler* angler = MakeAngler(0);
    Step();
    // The height of the rod tip after the first step is the reference for the check at the end.
    const Vec3 rodTip = angler->guides[0];
    angler->SetState(kAnglerSessionEnd);
    for (int i = 0; i < 5; ++i) Step();
    // Without screens the result board closes at once and the run restarts.
    EXPECT_EQ(angler->state, kAnglerCruise);
    EXPECT_EQ(g_GameState, 4);
    Step();
    // If each step bent the already bent mesh again, the rod tip would drift further with every
    // step. Staying within 0.6 of the reference shows that the pose starts afresh.
    EXPECT_NEAR(angler->guides[0].y, rodTip.y, 0.6f);
}

// Changing the view shows one ship mesh and hides the one shown before: shipBot for view 0,
// shipHalf2 for view 1, and ship again after RestoreShipView.
TEST_F(AnglerTest, ShipViewsAndTheHiddenBodyRestoreTheirFlags) {
    OcAngler* angler = MakeAngler(0);
    angler->SetShipView(0);
    EXPECT_FALSE(angler->shipBot->flags & MeshBase::kHidden);
    EXPECT_TRUE(angler->ship->flags & MeshBase::kHidden);
    angler->SetShipView(1);
    EXPECT_FALSE(angler->shipHalf2->flags & MeshBase::kHidden);
    EXPECT_TRUE(angler->shipBot->flags & MeshBase::kHidden);
    angler->RestoreShipView();
    EXPECT_FALSE(angler->ship->flags & MeshBase::kHidden);
    EXPECT_TRUE(angler->shipHalf2->flags & MeshBase::kHidden);

    // This part is hidden before HideBody runs. RestoreBody has to bring back the flags saved for
    // each part, because clearing the hidden flag on all of them would make this one appear.
    angler->armB[0]->flags |= MeshBase::kHidden;
    angler->HideBody();
    for (MeshBase* part : angler->bodyParts) EXPECT_TRUE(part->flags & MeshBase::kHidden);
    EXPECT_TRUE(angler->lineSegments[3]->hidden);
    angler->RestoreBody();
    EXPECT_TRUE(angler->armB[0]->flags & MeshBase::kHidden);
    EXPECT_FALSE(angler->manBody->flags & MeshBase::kHidden);
    EXPECT_FALSE(angler->lineSegments[3]->hidden);
}

// Guide 51 needs at least 52 vertices, so a count of 51 is one short. Each count is put back
// before the next is changed, so every refusal has a single cause. For the body, one vertex is
// enough.
TEST_F(AnglerTest, ARodShorterThanItsGuideIndicesOrABodyWithoutVerticesIsRefused) {
    OcAngler* angler = MakeAngler(0);
    EXPECT_TRUE(angler->HasAllParts());
    const int32_t rodVertices = angler->rodMesh->vertexCount;
    angler->rodMesh->vertexCount = 51;  // the tip guide is vertex 51
    EXPECT_FALSE(angler->HasAllParts());
    angler->rodMesh->vertexCount = rodVertices;
    angler->manBody->vertexCount = 0;
    EXPECT_FALSE(angler->HasAllParts());
    angler->manBody->vertexCount = 1;
    EXPECT_TRUE(angler->HasAllParts());
}

TEST_F(AnglerTest, ARemoteAnglerHasNoModelAndTakesItsFirstPose) {
    auto* remote = new OcAngler(0);  // the world owns it
    EXPECT_EQ(remote->world, g_World);
    EXPECT_EQ(remote->boatIndex, -1);
    EXPECT_EQ(remote->meshes.count, 0);
    EXPECT_EQ(remote->frame.position.y, 1.8f);
    // The first pose is applied at once, as there is no earlier position to move from. The second
    // leaves the angler at x = 5 and stores 7 as its target.
    remote->SetRemotePose(Vec3{1.0f, 0.0f, 0.0f}, Vec3{5.0f, 0.0f, 6.0f});
    remote->SetRemotePose(Vec3{0.0f, 0.0f, 1.0f}, Vec3{7.0f, 0.0f, 8.0f});
    EXPECT_FLOAT_EQ(remote->frame.Forward().x, 1.0f);
    EXPECT_EQ(remote->frame.position.x, 5.0f);
    EXPECT_EQ(remote->remoteTargetPosition.x, 7.0f);
}

// A boat folder holding another model, or none: the load ends the program
// with the log line.
class BrokenBoat : public ::testing::Test {
  protected:
    // The load ends the process, so EXPECT_EXIT runs it in a child, and the install folder and
    // World set up there do not touch the parent. The log is opened beforehand so that the child
    // writes to the same file, which the parent then closes and reads.
    static std::string RunAndReadLog(const std::filesystem::path& install) {
        const std::filesystem::path log = install / "log";
        EXPECT_EQ(g_Log.Open(log.c_str(), 1), 0);
        EXPECT_EXIT(
            {
                UseInstall(install);
                World world;
                new OcAngler(0, &world, 0);
            },
            ::testing::ExitedWithCode(255), "");
        g_Log.Close();
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The boat folder is empty for the first run, so there is no model to load. For the second it
// holds the bird's model under the boat's file name, which can be read but lacks the angler's
// parts. Both must end with the log line, and the second is checked for the file's name.
TEST_F(BrokenBoat, AModelWithoutTheAnglersPartsOrNoModelEndsTheLoadWithTheLogLine) {
    const std::filesystem::path install =
        std::filesystem::temp_directory_path() / ("tidewake-broken-boat-" + std::to_string(::getpid()));
    const std::filesystem::path boatFolder = install / "models" / "object" / "1sm" / "24";
    std::filesystem::create_directories(boatFolder);
    EXPECT_NE(RunAndReadLog(install).find("Loading Angler failed '"), std::string::npos);
    std::filesystem::copy_file(Install() / "models" / "object" / "bird" / "24" / "bird.lmo",
                               boatFolder / "1sm.lmo");
    EXPECT_NE(RunAndReadLog(install).find("1sm.lmo'"), std::string::npos);
    std::filesystem::remove_all(install);
}

}  // namespace
}  // namespace playtest
