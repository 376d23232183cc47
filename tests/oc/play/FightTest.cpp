// The fight: the crank, the line wound in, the landing test, every failure at
// and just past its threshold, the line a running fish takes, the reel
// animation, and the landing's choice of sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "LIBWIN/engine/mesh/MeshBase.h"
#include "PlayScene.h"
#include "oc/angler/OcAngler.h"
#include "oc/boards/OcBoards.h"
#include "oc/fish/OcFish.h"
#include "oc/mode/OcGameMode.h"
#include "oc/panels/OcPanels.h"
#include "oc/screens/OcGameScreens.h"
#include "platform/ddraw.h"

namespace playtest {
namespace {

// Every test starts with fish 1 hooked to angler 0, with real panels on an off-screen surface and
// the reel's global state cleared. The globals are plain pointers to objects that the fixture
// owns, so they are valid from SetUp to TearDown and no longer.
class FightTest : public PlayScene {
  protected:
    void SetUp() override {
        PlayScene::SetUp();
        screens_ = std::make_unique<OcGameScreens>();
        g_GameScreens = screens_.get();
        // DirectDrawCreate returns the first interface version. QueryInterface adds a reference of
        // its own for IDirectDraw4, so the older pointer can be released at once.
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&ddraw_)), DD_OK);
        first->Release();
        ASSERT_EQ(ddraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        DDSURFACEDESC2 desc{};
        // DirectDraw rejects a description whose dwSize is not set, and reads just the fields that
        // dwFlags announces.
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        desc.dwWidth = 640;
        desc.dwHeight = 480;
        ASSERT_EQ(ddraw_->CreateSurface(&desc, &screen_, nullptr), DD_OK);
        dragPanel_ = std::make_unique<OcDragPanel>(ddraw_, screen_);
        g_DragPanel = dragPanel_.get();
        anglerPanel_ = std::make_unique<OcAnglerPanel>(ddraw_, screen_);
        g_AnglerPanel = anglerPanel_.get();
        // The crank, reel and strain values are globals that outlive a test, so they are reset
        // here; otherwise the outcome would depend on which test ran before.
        g_CrankFirstCall = 1;
        g_CrankSpeed = 0.0f;
        g_LastReelFlags = 0;
        g_OverPower = 0.0f;
        angler_ = MakeAngler(0);
        Step();
        fish_ = MakeFish(1);
        angler_->HookFish(fish_);
        // The angler faces the stern, where the fish is about to be placed, so the check for a
        // fish ahead of the facing starts well inside its limit.
        angler_->facing = Vec3Negate(angler_->frame.Forward());
        // With the checks disarmed, the angle, strain and spool failures cannot interrupt a test
        // about something else. Tests of those failures set this to 1 themselves.
        angler_->failureChecks = 0;
        // The fish well astern, swimming away.
        PlaceFish(Vec3Scale(angler_->frame.Forward(), -40.0f));
        // With the fish 40 m away this leaves 60 m of slack, more than the 35 m at which
        // UpdateLine lets a fish escape. Tests that call UpdateLine with a fish on therefore set
        // their own length first.
        angler_->LineLen = 100.0f;
    }
    void TearDown() override {
        // The globals are cleared before their objects are destroyed, and the panels go before the
        // surface and device they were built with. GoogleTest runs TearDown even after a fatal
        // failure in SetUp, so the two interface pointers may still be null.
        g_GameScreens = nullptr;
        g_DragPanel = nullptr;
        g_AnglerPanel = nullptr;
        screens_.reset();
        dragPanel_.reset();
        anglerPanel_.reset();
        if (screen_) screen_->Release();
        if (ddraw_) ddraw_->Release();
        PlayScene::TearDown();
    }

    // The fish's mouth at an offset from the rod tip, its body there too,
    // heading away from the rod.
    void PlaceFish(const Vec3& fromTip) {
        // The offset must not be zero, because the heading is its normalised direction. A test
        // that wants the mouth exactly at the tip writes the fields directly.
        fish_->mouthPoint = Vec3Add(angler_->guides[0], fromTip);
        fish_->frame.position = fish_->mouthPoint;
        fish_->frame.Forward() = fromTip.Normalized();
        // Changing Forward alone leaves the other two axes out of square, so the frame is rebuilt
        // around it.
        fish_->frame.axes.Orthonormalize();
    }

    // DirectInput reports a pressed button in the high bit of its byte, hence 0x80.
    void HoldButton(bool held) { mouse_->button0 = held ? 0x80 : 0; }

    IDirectDraw4* ddraw_ = nullptr;
    IDirectDrawSurface4* screen_ = nullptr;
    std::unique_ptr<OcGameScreens> screens_;
    std::unique_ptr<OcDragPanel> dragPanel_;
    std::unique_ptr<OcAnglerPanel> anglerPanel_;
    OcAngler* angler_ = nullptr;
    OcFish* fish_ = nullptr;
};

// Each call measures travel from the position stored by the call before, so the steps build on
// each other. A still step takes off 0.4 (1.0 to 0.6), while real movement adds a thousandth per
// pixel: 3 pixels give 0.603, then 5 more give 0.608.
TEST_F(FightTest, TheCrankFollowsMouseTravel) {
    mouse_->x = 100;
    mouse_->y = 100;
    EXPECT_EQ(angler_->UpdateCrankSpeed(), 0.0f);  // the first call takes the position
    g_CrankSpeed = 1.0f;
    mouse_->x = 101;
    EXPECT_FLOAT_EQ(angler_->UpdateCrankSpeed(), 0.6f);  // 1 pixel: a still step
    mouse_->x = 104;
    EXPECT_FLOAT_EQ(angler_->UpdateCrankSpeed(), 0.603f);
    mouse_->x = 101;
    mouse_->y = 104;  // 3, 4: five pixels
    EXPECT_FLOAT_EQ(angler_->UpdateCrankSpeed(), 0.608f);
    // The mouse has not moved since the last call, so this is a still step: 0.3 - 0.4 would be
    // negative and is held at 0.
    g_CrankSpeed = 0.3f;
    EXPECT_EQ(angler_->UpdateCrankSpeed(), 0.0f);  // floor 0
    g_CrankSpeed = 1.9f;
    // 400 pixels would add 0.4 and reach 2.3, which is cut to 2.
    mouse_->x += 400;
    EXPECT_EQ(angler_->UpdateCrankSpeed(), 2.0f);  // ceiling 2
}

// The expected amounts are share x drag level x 0.2 x 0.9. Held still, the share is 1. While
// cranking, or once the pump has ended, it is (1 / length - stamina) x 0.5 and not below 0. The
// second row gives (0.5 - 1) x 0.5 = -0.25, hence nothing; the last gives (1 - 0.2) x 0.5 = 0.4,
// hence 0.216 m.
TEST_F(FightTest, TheBindAmountFollowsTheCrankTheButtonAndTheFish) {
    const struct {
        int drag;
        bool crank;
        uint8_t endOfFrame;
        float length, stamina;
        float bind;
    } cases[] = {
        {5, false, 0, 2.0f, 1.0f, 0.9f},                // held still: a full metre times drag
        {5, true, 0, 2.0f, 1.0f, 0.0f},                 // a fresh fish of 2 m: nothing comes in
        {3, true, 0, 0.5f, 0.5f, 0.6f * 0.9f * 0.75f},  // (1 / 0.5 - 0.5) x 0.5
        {3, false, 1, 1.0f, 0.2f, 0.6f * 0.9f * 0.4f},  // the pump ended: as when cranking
    };
    for (const auto& c : cases) {
        dragPanel_->dragLevel = c.drag;
        fish_->length = c.length;
        fish_->stamina = c.stamina;
        angler_->EndOfFrame = c.endOfFrame;
        angler_->LineLen = 100.0f;
        g_CrankSpeed = c.crank ? 0.5f : 0.0f;
        // The first-call flag is cleared so that the stored position is compared and not simply
        // retaken. An offset of 10 pixels then reads as cranking, and an offset of 0 as a still
        // mouse.
        g_CrankFirstCall = 0;
        g_CrankLastX = mouse_->x + (c.crank ? 10 : 0);
        g_CrankLastY = mouse_->y;
        HoldButton(true);
        angler_->Fight();
        EXPECT_NEAR(angler_->BindAmount, c.bind, 1e-6f) << c.drag << " " << c.crank << " " << c.length;
        EXPECT_NEAR(angler_->LineLen, 100.0f - c.bind, 1e-4f);
        EXPECT_EQ(anglerPanel_->reelHeld, 1);
    }
    // The last case left a positive bind amount and the reel marked as held, so the zeros below
    // show that releasing the button clears them.
    HoldButton(false);
    angler_->Fight();
    EXPECT_EQ(angler_->BindAmount, 0.0f);
    EXPECT_EQ(angler_->dragForce, 0.0f);
    EXPECT_EQ(anglerPanel_->reelHeld, 0);
}

TEST_F(FightTest, AFishIsLandableBelowHalfItsLengthPlusThreeMetresOnceTiredOrSmall) {
    // A length of 1.5 m puts the limit at 0.75 + 3 = 3.75 m, and a line of exactly that length is
    // still too long. Stamina must be below 0.3, so 0.3 itself fails even at 1 m of line. A fish
    // shorter than 1 m skips the stamina condition, but one of exactly 1 m does not.
    const struct {
        float length, stamina, line;
        bool lands;
    } cases[] = {
        {1.5f, 0.29f, 3.7499f, true}, {1.5f, 0.29f, 3.75f, false}, {1.5f, 0.3f, 1.0f, false},
        {0.99f, 1.0f, 3.49f, true},   {1.0f, 1.0f, 1.0f, false},
    };
    for (const auto& c : cases) {
        fish_->length = c.length;
        fish_->stamina = c.stamina;
        angler_->LineLen = c.line;
        // A successful case leaves the state at landing, so it is put back before the next one.
        angler_->state = kAnglerFishOn;
        HoldButton(false);
        angler_->Fight();
        EXPECT_EQ(angler_->state, c.lands ? kAnglerLanding : kAnglerFishOn) << c.length << " " << c.line;
    }
}

TEST_F(FightTest, TheWholeSpoolOutLosesTheLineOnTheSameStep) {
    angler_->failureChecks = 1;
    // nextafter yields the largest float below the limit, about 0.00003 m short of it. That step
    // must keep the fish, while the limit itself already loses the line.
    angler_->LineLen = std::nextafter(304.4952f, 0.0f);
    angler_->Fight();
    EXPECT_EQ(angler_->state, kAnglerFishOn);
    angler_->LineLen = 304.4952f;
    angler_->Fight();
    EXPECT_EQ(angler_->state, kAnglerLineLost);
    EXPECT_EQ(screens_->failReason, 3);
}

// Slack is the line out minus the distance to the mouth: 45 - 10 is exactly 35 and holds, and one
// centimetre more lets go. The failure checks are still 0 from SetUp, so this escape does not wait
// for them to be armed.
TEST_F(FightTest, SlackLineBeyond35MetresLetsTheFishEscape) {
    PlaceFish(Vec3Scale(angler_->frame.Forward(), -10.0f));
    angler_->LineLen = 45.0f;
    angler_->UpdateLine();
    EXPECT_EQ(angler_->state, kAnglerFishOn);
    angler_->LineLen = 45.01f;
    angler_->UpdateLine();
    EXPECT_EQ(angler_->state, kAnglerFishEscaped);
    EXPECT_EQ(screens_->failReason, 6);
}

TEST_F(FightTest, ARunningFishTakesLineAgainstTheDrag) {
    dragPanel_->dragLevel = 3;
    fish_->length = 2.0f;
    fish_->stamina = 1.0f;
    // The mouth is 20 m off with 10 m of line out, an excess of 10 m, which is the first factor in
    // the sum below.
    PlaceFish(Vec3Scale(angler_->frame.Forward(), -20.0f));
    angler_->LineLen = 10.0f;
    const Vec3 before = fish_->frame.position;
    angler_->UpdateLine();
    // k = 10 x 3 x 0.2 / (4 + 1) = 1.2: pulled back 2.4 m toward the rod.
    const Vec3 moved = Vec3Sub(fish_->frame.position, before);
    EXPECT_NEAR(moved.Length(), 2.4f, 1e-4f);
    EXPECT_GT(Vec3Dot(moved, angler_->frame.Forward()), 0.0f);
    // The line grows to the full 20 m distance measured before the pull, although the fish ends up
    // 17.6 m from the tip.
    EXPECT_NEAR(angler_->LineLen, 20.0f, 1e-4f);
    EXPECT_EQ(anglerPanel_->lineRunning, 1);
    EXPECT_EQ(anglerPanel_->meter1, 1.0f);

    // A weak small fish is pulled back by the slack at most; straight below
    // it rises by at most 0.3 m.
    fish_->length = 0.1f;
    // The smaller and more tired the fish, the smaller the divisor, so the formula alone would
    // drag it further than the 10 m excess. That is why the pull is capped, and the rise has its
    // own, tighter cap.
    fish_->stamina = 0.0f;
    PlaceFish(Vec3{0.0f, -20.0f, 0.0f});
    angler_->LineLen = 10.0f;
    const float y = fish_->frame.position.y;
    angler_->UpdateLine();
    EXPECT_NEAR(fish_->frame.position.y - y, 0.3f, 1e-5f);
}

TEST_F(FightTest, TheLineRunningForwardTheOverrunLureAndTheFishAheadLoseTheLine) {
    angler_->failureChecks = 1;
    // Distance and line are both 10 m, so there is neither slack nor line to take, and the
    // direction over the bow is the sole cause of the failure.
    PlaceFish(Vec3Scale(angler_->frame.Forward(), 10.0f));
    angler_->LineLen = 10.0f;
    angler_->UpdateLine();
    EXPECT_EQ(angler_->state, kAnglerLineLost);
    EXPECT_EQ(screens_->failReason, 1);

    // The previous failure left the angler in the lost state, so the fish-on state is restored
    // before the next cause is tried. Turning the facing over the bow must report reason 0, not
    // the 1 from before.
    angler_->state = kAnglerFishOn;
    angler_->facing = angler_->frame.Forward();
    angler_->TurnTowardFish(angler_->frame.Forward(), 0.06f);
    EXPECT_EQ(angler_->state, kAnglerLineLost);
    EXPECT_EQ(screens_->failReason, 0);

    // The remaining cause concerns the lure, so the fish has to come off before the angler goes
    // back to trolling.
    angler_->DropFish();
    angler_->state = kAnglerTrolling;
    angler_->lureInWater = 1;
    angler_->LineLen = 100.0f;
    // A lure 10 m astern serves as the control: with 100 m of line out the slack is 90 m, yet
    // trolling goes on. Moving the lure to the same distance ahead is what loses the line.
    angler_->lurePosition = Vec3Add(angler_->guides[0], Vec3Scale(angler_->frame.Forward(), -10.0f));
    angler_->UpdateLine();
    EXPECT_EQ(angler_->state, kAnglerTrolling);
    angler_->lurePosition = Vec3Add(angler_->guides[0], Vec3Scale(angler_->frame.Forward(), 10.0f));
    angler_->UpdateLine();
    EXPECT_EQ(angler_->state, kAnglerLineLost);
    EXPECT_EQ(screens_->failReason, 5);
}

TEST_F(FightTest, OverStrainBeyond30BreaksTheLineOnlyWhileArmed) {
    fish_->length = 1.0f;
    fish_->stamina = 1.0f;
    angler_->secondsHooked = 4;
    angler_->PullForce = 1.0f;
    for (int armed = 0; armed < 2; ++armed) {
        angler_->failureChecks = armed;
        angler_->state = kAnglerFishOn;
        // The strain starts just under 30, so one step with 1 m of excess is enough to pass it.
        // Both rounds must go over the limit, but just the armed one may lose the line.
        g_OverPower = 29.9f;
        // UpdateLine moves the fish and lengthens the line, so both are put back for the second
        // round.
        PlaceFish(Vec3Scale(angler_->frame.Forward(), -20.0f));
        angler_->LineLen = 19.0f;
        angler_->UpdateLine();
        EXPECT_GT(g_OverPower, 30.0f);
        EXPECT_EQ(angler_->state, armed ? kAnglerLineLost : kAnglerFishOn);
    }
    // A step in which the fish takes no line forgets the strain.
    angler_->state = kAnglerFishOn;
    // The line is now longer than the distance to the fish, so none is taken and the strain drops
    // straight to 0 instead of fading.
    angler_->LineLen = 30.0f;
    angler_->UpdateLine();
    EXPECT_EQ(g_OverPower, 0.0f);
}

// Each angle-based failure just inside and just past its threshold: the line
// running forward (cosine 0.65 with the boat's heading), the fish ahead of the
// angler's facing (-0.7) and the boat over its own lure (0).
TEST_F(FightTest, AngleFailuresHoldUpToTheirThresholdsAndFireJustPast) {
    const Vec3 forward = angler_->frame.Forward();
    const Vec3 right = angler_->frame.Right();
    // A unit direction whose cosine with the heading is c, to the boat's right.
    const auto along = [&](float c) {
        // The sideways part sqrt(1 - c x c) keeps the length at 1. For 0.64 it is about 0.768, and
        // the dot product with the heading is still 0.64.
        return Vec3Add(Vec3Scale(forward, c), Vec3Scale(right, std::sqrt(1.0f - c * c)));
    };
    const struct {
        float cosine;
        bool fails;
    } lineForward[] = {{0.64f, false}, {0.66f, true}};
    for (const auto& c : lineForward) {
        angler_->state = kAnglerFishOn;
        angler_->failureChecks = 1;
        PlaceFish(Vec3Scale(along(c.cosine), 10.0f));
        angler_->LineLen = 10.0f;
        angler_->UpdateLine();
        EXPECT_EQ(angler_->state, c.fails ? kAnglerLineLost : kAnglerFishOn) << c.cosine;
        if (c.fails) {
            EXPECT_EQ(screens_->failReason, 1);
        }
    }

    const struct {
        float cosine;  // of the facing with the boat's stern direction
        bool fails;
    } fishAhead[] = {{-0.69f, false}, {-0.71f, true}};
    for (const auto& c : fishAhead) {
        angler_->state = kAnglerFishOn;
        angler_->failureChecks = 1;
        // Reason 0 is a real result here, so -1 marks a value that the call did not touch.
        screens_->failReason = -1;
        // Negating both directions leaves their cosine unchanged, so the facing makes cosine c
        // with the stern. At -0.71 it already points mostly over the bow, just past the -0.7
        // limit.
        angler_->facing = Vec3Negate(along(c.cosine));
        // The target is the present facing and the turn amount is 0, so the angle under test is
        // not altered before it is checked.
        angler_->TurnTowardFish(angler_->facing, 0.0f);
        EXPECT_EQ(angler_->state, c.fails ? kAnglerLineLost : kAnglerFishOn) << c.cosine;
        EXPECT_EQ(screens_->failReason, c.fails ? 0 : -1);
    }

    angler_->DropFish();
    const struct {
        float cosine;
        bool fails;
    } overrun[] = {{-0.01f, false}, {0.01f, true}};
    for (const auto& c : overrun) {
        angler_->state = kAnglerTrolling;
        angler_->failureChecks = 1;
        angler_->lureInWater = 1;
        angler_->LineLen = 100.0f;
        // Cosine 0 is a lure exactly abeam, so these two cases lie a hair behind and a hair ahead
        // of it.
        angler_->lurePosition = Vec3Add(angler_->guides[0], Vec3Scale(along(c.cosine), 10.0f));
        angler_->UpdateLine();
        EXPECT_EQ(angler_->state, c.fails ? kAnglerLineLost : kAnglerTrolling) << c.cosine;
        if (c.fails) {
            EXPECT_EQ(screens_->failReason, 5);
        }
    }
}

// A fish takes line only beyond 5 m from the rod tip and beyond the line out.
TEST_F(FightTest, AFishTakesLineOnlyBeyondFiveMetresAndBeyondTheLineOut) {
    // Each refusing row breaks just one of the two conditions. At 5.0 m the fish is far beyond its
    // 1 m of line but not beyond 5 m, and at 20 m it is level with the end of the line. Both
    // comparisons are strict.
    const struct {
        float distance, line;
        bool takes;
    } cases[] = {{5.0f, 1.0f, false}, {5.01f, 1.0f, true}, {20.0f, 20.0f, false}, {20.0f, 19.99f, true}};
    for (const auto& c : cases) {
        angler_->state = kAnglerFishOn;
        PlaceFish(Vec3Scale(angler_->frame.Forward(), -c.distance));
        angler_->LineLen = c.line;
        // The flag is cleared before each call so that a 1 from an earlier row cannot pass for
        // this one.
        anglerPanel_->lineRunning = 0;
        angler_->UpdateLine();
        EXPECT_EQ(anglerPanel_->lineRunning, c.takes ? 1 : 0) << c.distance << " " << c.line;
        if (c.takes) {
            EXPECT_GT(angler_->LineLen, c.line);
        } else {
            // Exact equality is intended: when no line is taken, the length must not be
            // recalculated at all.
            EXPECT_EQ(angler_->LineLen, c.line);
        }
    }
}

TEST_F(FightTest, TheFacingKeepsItsDirectionWithTheFishStraightBelowOrAtTheTip) {
    const Vec3 facing = angler_->facing;
    // With the body on the angler and the mouth on the rod tip, there is no horizontal direction
    // to turn towards, and normalising a zero vector gives no usable result. The old facing must
    // survive both calls.
    fish_->frame.position = angler_->frame.position;
    fish_->mouthPoint = angler_->guides[0];
    angler_->LineLen = 0.5f;
    HoldButton(true);
    angler_->Fight();
    angler_->UpdateLine();
    EXPECT_FLOAT_EQ(angler_->facing.x, facing.x);
    EXPECT_FLOAT_EQ(angler_->facing.z, facing.z);
    // A NaN in the facing would spread into the matrices of the body parts, so every element is
    // checked.
    for (MeshBase* part : angler_->bodyParts) {
        for (float v : part->model.m) ASSERT_TRUE(std::isfinite(v));
    }
}

// The steps form one sequence, each starting from the animation and flags that the previous call
// left behind. Frame 100 lies outside the crank's range of 3 to 80, so the first call starts again
// at frame 3.
TEST_F(FightTest, TheReelAnimationCranksLoopsAndPumpsBack) {
    angler_->currentFrame = 100.0f;
    g_CrankFirstCall = 0;
    g_CrankSpeed = 0.5f;
    g_CrankLastX = mouse_->x + 10;
    g_CrankLastY = mouse_->y;
    angler_->Fight();
    EXPECT_EQ(angler_->animationNumber, 1);
    EXPECT_EQ(angler_->currentFrame, 3.0f);  // outside 3..80
    EXPECT_EQ(angler_->reelFlags, kReelCranked | kReelCrank);
    EXPECT_NEAR(angler_->animationSpeed, g_CrankSpeed + 0.8f, 1e-6f);

    angler_->currentFrame = 50.0f;
    // No speed and no new mouse travel means that cranking has stopped, which starts the pump
    // back. The frame is mirrored as 190 - 50 = 140, so the pose carries on from where it was.
    g_CrankSpeed = 0.0f;
    angler_->Fight();
    EXPECT_EQ(angler_->animationNumber, 2);
    EXPECT_EQ(angler_->currentFrame, 140.0f);  // 190 - 50
    EXPECT_EQ(angler_->animationSpeed, 3.0f);
    EXPECT_TRUE(angler_->reelFlags & kReelPumpBack);

    // Cranking again from the pump mirrors the frame back.
    angler_->currentFrame = 150.0f;
    g_CrankSpeed = 0.5f;
    // Each call stores the current mouse position, so the 10-pixel offset has to be set up again
    // or this step would count as still. The mirror is its own inverse: 190 - 150 = 40.
    g_CrankLastX = mouse_->x + 10;
    angler_->Fight();
    EXPECT_EQ(angler_->animationNumber, 1);
    EXPECT_EQ(angler_->currentFrame, 40.0f);
    // At the end of the crank it loops on animation 3.
    angler_->EndOfFrame = 1;
    g_CrankLastX = mouse_->x + 10;
    angler_->Fight();
    EXPECT_EQ(angler_->animationNumber, 3);
    EXPECT_TRUE(angler_->reelFlags & kReelLoopedCrank);
    EXPECT_EQ(angler_->loopFlag, 1);
}

TEST_F(FightTest, TheTagDirectionFollowsTheFinderDot) {
    // The rows sit on the boundaries. dy must exceed 1 for animations 7 and 8, so exactly 1 falls
    // to 9 or 10. Within each pair a negative dx selects 8 or 9, and 0 counts as not negative.
    const struct {
        float dx, dy;
        int animation;
    } cases[] = {{0.0f, 1.01f, 7}, {-0.1f, 2.0f, 8}, {-0.1f, 1.0f, 9}, {0.0f, 1.0f, 10}, {3.0f, -4.0f, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(OC_TagReleaseAnimation(c.dx, c.dy), c.animation) << c.dx << " " << c.dy;
}

// Both conditions are needed for the hoist: 1.0 m is too short even if the fish can hang, and 3 m
// does not help one that cannot.
TEST_F(FightTest, AFishLongerThanOneMetreThatCanHangIsHoistedElseTheCaptainHoldsIt) {
    g_GameScreens = nullptr;  // nothing to ask: the fish is kept at once
    const struct {
        float length;
        int canHang;
        bool hoist;
    } cases[] = {{1.0f, 1, false}, {1.01f, 1, true}, {3.0f, 0, false}};
    for (const auto& c : cases) {
        // The previous round ended by giving up the fish, so it is hooked again here.
        if (angler_->hookedFish == nullptr) angler_->HookFish(fish_);
        fish_->length = c.length;
        fish_->canHang = c.canHang;
        angler_->landingStep = angler_->hoistStep = angler_->captainStep = 0;
        // Three calls are enough to get past the opening of the landing and take the first step of
        // the chosen sequence. The other counter staying at 0 shows that just one of them started.
        for (int call = 0; call < 3; ++call) EXPECT_FALSE(angler_->Land());
        EXPECT_EQ(angler_->hoistStep, c.hoist ? 1 : 0) << c.length;
        EXPECT_EQ(angler_->captainStep, c.hoist ? 0 : 1) << c.length;
        EXPECT_EQ(angler_->failureChecks, 0);
        EXPECT_EQ(angler_->boatHold, 1u);
        EXPECT_EQ(fish_->held, 1);
        // Space ends either sequence; the fish is respawned and the line comes in.
        Hold(0x39);
        bool done = false;
        // The bound of 200 calls turns a sequence that does not finish into a failed expectation
        // instead of a hang.
        for (int call = 0; call < 200 && !done; ++call) done = angler_->Land();
        Let(0x39);
        EXPECT_TRUE(done);
        EXPECT_EQ(angler_->hookedFish, nullptr);
        EXPECT_EQ(angler_->boatHold, 0u);
        EXPECT_EQ(angler_->landingStep, 0);
    }
}

// A kept fish reaches the boards with its weight in whole pounds; a weight no
// fish can have (not finite) is refused there instead of being converted.
TEST_F(FightTest, AKeptFishIsRegisteredOnlyWithAWeightAFishCanHave) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float minWeight;
        bool registered;
    } cases[] = {{50.0f, true}, {kNaN, false}, {std::numeric_limits<float>::infinity(), false}};
    for (const auto& c : cases) {
        // The table is global, so an entry from an earlier round would look like a new
        // registration if it were not wiped.
        std::memset(g_RecentCatches, 0, sizeof g_RecentCatches);
        if (angler_->hookedFish == nullptr) angler_->HookFish(fish_);
        // Equal bounds leave no range to choose a weight from. Converting a NaN or an infinity to
        // an integer is undefined in C++, so those must be refused before the conversion.
        fish_->minWeight = fish_->maxWeight = c.minWeight;
        angler_->landingStep = 0;
        angler_->state = kAnglerLanding;
        EXPECT_FALSE(angler_->Land());
        ASSERT_TRUE(screens_->IsRequested(kRequestCatch));
        screens_->CloseEveryRequest();  // gaffed
        EXPECT_FALSE(angler_->Land());
        EXPECT_EQ(angler_->landingStep, 4);
        EXPECT_EQ(g_RecentCatches[3].species[0] != 0, c.registered) << c.minWeight;
        // The landing is abandoned halfway, so the fish is taken off by hand and the next round
        // hooks it afresh.
        angler_->DropFish();
    }
}

}  // namespace
}  // namespace playtest
