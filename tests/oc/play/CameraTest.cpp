// The camera controller: the surface crossing, the chase pull-in, the fight
// toggle and views, and finite placements in the follow views.
#include <gtest/gtest.h>

#include <cmath>

#include "LIBWIN/engine/mesh/MeshBase.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "PlayScene.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "platform/testing.h"

namespace playtest {
namespace {

using CameraTest = PlayScene;

// A NaN makes ordinary comparisons come out false without warning, so each component goes through
// isfinite, which rejects infinities as well.
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The boundary is strict and the same in both directions: -0.5 counts as above water, -0.51 as
// below, and going back to -0.5 surfaces again without a dead band. The free mode is selected so
// that the test can set the height itself before each update.
TEST_F(CameraTest, TheCameraCrossesTheSurfaceBelowMinusHalfAMetre) {
    OcAngler* angler = MakeAngler(0);
    Step();
    g_CameraMode = kCameraFree;
    g_Camera->frame.position.y = -0.5f;
    OC_UpdateCamera();
    EXPECT_EQ(g_Underwater, 0);
    g_Camera->frame.position.y = -0.51f;
    OC_UpdateCamera();
    EXPECT_EQ(g_Underwater, 1);
    EXPECT_TRUE(angler->manBody->flags & MeshBase::kHidden);
    EXPECT_TRUE(angler->ship->flags & MeshBase::kHidden);
    EXPECT_FALSE(angler->shipBot->flags & MeshBase::kHidden);
    g_Camera->frame.position.y = -0.5f;
    OC_UpdateCamera();
    EXPECT_EQ(g_Underwater, 0);
    EXPECT_FALSE(angler->manBody->flags & MeshBase::kHidden);
    EXPECT_EQ(g_ClearColour.x, 1.0f);
}

// The start offset of (0, 3, 200) is about 200 m from the boat, and a single update has to bring
// it inside the window below. The distance is three-dimensional, so the camera's height counts
// towards it. The camera sits on the +z side, hence a forward z near -1 faces the boat.
TEST_F(CameraTest, TheChaseViewPullsAFarCameraToSixtyMetresLookingAtTheBoat) {
    OcAngler* angler = MakeAngler(0);
    Step();
    g_CameraMode = kCameraChase;
    g_Camera->frame.position = Vec3Add(angler->frame.position, Vec3{0.0f, 3.0f, 200.0f});
    OC_UpdateCamera();
    const Vec3 v = Vec3Sub(g_Camera->frame.position, angler->frame.position);
    EXPECT_LT(v.Length(), 60.5f);
    EXPECT_GT(v.Length(), 40.0f);
    EXPECT_LT(g_Camera->frame.Forward().z, -0.9f);  // toward the boat
    EXPECT_EQ(g_Camera->fov, kWideFov);
}

TEST_F(CameraTest, TheFightToggleSwitchesBetweenTheFightViewAndFollowingTheFishOnlyWithAFishOn) {
    OcAngler* angler = MakeAngler(0);
    OcFish* fish = MakeFish(1);
    Step();
    angler->SetState(kAnglerTrolling);
    g_CameraMode = kCameraFight;
    // The key arrives while the angler is still trolling, so the update must leave the mode alone.
    // The same key is sent again after HookFish, which makes the hooked fish the deciding
    // difference.
    Tap(0x39);
    OC_UpdateCamera();
    EXPECT_EQ(g_CameraMode, kCameraFight);  // trolling: nothing to follow

    angler->HookFish(fish);
    fish->hidden = 0;
    fish->frame.position = Vec3Add(angler->frame.position, Vec3{0.0f, -3.0f, -30.0f});
    Tap(0x39);
    OC_UpdateCamera();
    EXPECT_EQ(g_CameraMode, kCameraFollowFish);
    EXPECT_EQ(g_CameraFish, fish);
    EXPECT_EQ(g_Camera->fov, kNarrowFov);
    // A different key leads back from the fish to the fight view, and the boat's parts must change
    // visibility in that same update.
    Tap(0xD2);
    OC_UpdateCamera();
    EXPECT_EQ(g_CameraMode, kCameraFight);
    EXPECT_TRUE(angler->ship->flags & MeshBase::kHidden);  // the fight view shows half the boat
    EXPECT_FALSE(angler->shipHalf2->flags & MeshBase::kHidden);
}

// The awkward case is a camera exactly above the fish and looking straight down: the offset
// between them has no horizontal part, so normalising that part would divide by zero. The two
// heights put the pair under water (camera at -5.5) and above it (camera at 2.0).
TEST_F(CameraTest, FollowingAFishStraightBelowOrAboveKeepsEveryPlacementFinite) {
    OcAngler* angler = MakeAngler(0);
    OcFish* fish = MakeFish(4);
    Step();
    fish->hidden = 0;
    g_CameraMode = kCameraFollowFish;
    g_CameraFish = fish;
    for (float fishY : {-6.0f, 1.5f}) {
        fish->frame.position = Vec3{angler->frame.position.x, fishY, angler->frame.position.z + 10.0f};
        g_Camera->frame.position = Vec3Add(fish->frame.position, Vec3{0.0f, 0.5f, 0.0f});
        g_Camera->frame.axes.SetIdentity();
        // All three axes are replaced together to keep the frame orthonormal while it points
        // straight down.
        g_Camera->frame.Forward() = Vec3{0.0f, -1.0f, 0.0f};
        g_Camera->frame.Right() = Vec3{1.0f, 0.0f, 0.0f};
        g_Camera->frame.Up() = Vec3{0.0f, 0.0f, 1.0f};
        // Each placement starts from the previous one, so twenty rounds also catch a bad value
        // that builds up gradually. The assertion stops at the first one and prints the height and
        // the round.
        for (int i = 0; i < 20; ++i) {
            OC_UpdateCamera();
            g_Camera->BeginFrame();
            ASSERT_TRUE(Finite(g_Camera->frame.position)) << fishY << " " << i;
            ASSERT_TRUE(Finite(g_Camera->frame.Forward())) << fishY << " " << i;
        }
    }
}

TEST_F(CameraTest, TheUnderwaterFollowStaysNearTheFishBetweenItAndTheSurface) {
    OcAngler* angler = MakeAngler(0);
    OcFish* fish = MakeFish(1);
    Step();
    fish->hidden = 0;
    fish->stamina = 0.1f;
    fish->frame.position = Vec3Add(angler->frame.position, Vec3{0.0f, -5.0f, -20.0f});
    // The camera starts level with the fish and 8 m away, so ending above it can only come from
    // the follow itself. Sixty updates give it time to settle.
    g_Camera->frame.position = Vec3Add(fish->frame.position, Vec3{0.0f, 0.0f, 8.0f});
    g_CameraMode = kCameraFollowFish;
    g_CameraFish = fish;
    for (int i = 0; i < 60; ++i) {
        OC_UpdateCamera();
        g_Camera->BeginFrame();
    }
    EXPECT_EQ(g_Underwater, 1);
    EXPECT_GT(g_Camera->frame.position.y, fish->frame.position.y);
    EXPECT_LT(Vec3Sub(g_Camera->frame.position, fish->frame.position).Length(), 60.0f);
    EXPECT_EQ(g_Camera->lookAt, 1);
}

TEST_F(CameraTest, ResettingTheCameraPlacesItOffTheBowAndSelectsTheChase) {
    OcAngler* angler = MakeAngler(0);
    // Starting from the cast view proves that the chase mode is set by the reset and is not left
    // over.
    g_CameraMode = kCameraCast;
    OC_ResetCamera();
    EXPECT_EQ(g_CameraMode, kCameraChase);
    const Vec3 expected = Vec3Add(angler->frame.position, Vec3{30.0f, 5.0f, 40.0f});
    EXPECT_FLOAT_EQ(g_Camera->frame.position.x, expected.x);
    EXPECT_FLOAT_EQ(g_Camera->frame.position.z, expected.z);
}

}  // namespace
}  // namespace playtest
