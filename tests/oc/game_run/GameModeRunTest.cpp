// Game mode run in this process: steering, casting with the panel and
// trolling until a fish bites, repeatable from its seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "GameModeHarness.h"
#include "LIBWIN/engine/line/LineObject.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/panels/OcPanels.h"
#include "oc/screens/OcGameScreens.h"

namespace {

constexpr uint8_t kUp = 0xC8;
constexpr uint8_t kLeft = 0xCB;
constexpr uint8_t kEnter = 0x1C;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct RunRecord {
    std::vector<Vec3> fishPositions;  // every fish, every step
    int biteStep = -1;
    bool lineFinite = true;
    bool lineAttached = true;
    float boatTravel = 0.0f;
};

// Builds the world, steers a little, casts with Enter and trolls ahead until
// a fish is on or the step budget is used up.
RunRecord TrollUntilABite(bool accelerator, uint32_t seed, int budget) {
    RunRecord record;
    GameModeHarness game(accelerator, seed);
    EXPECT_TRUE(game.ok());
    if (!game.ok()) return record;
    game.Step();
    EXPECT_EQ(g_GameState, 4);
    EXPECT_NE(g_Angler, nullptr);
    if (g_Angler == nullptr) return record;
    const Vec3 start = g_Angler->frame.position;
    game.Key(kUp, true);
    game.Key(kLeft, true);
    game.Step(10);
    game.Key(kLeft, false);
    game.Step(20);
    record.boatTravel = Vec3Sub(g_Angler->frame.position, start).Length();
    game.Tap(kEnter);
    for (int step = 0; step < budget; ++step) {
        game.Step();
        for (int i = 0; i < g_FishCount; ++i) record.fishPositions.push_back(g_Fishes[i]->frame.position);
        if (g_Angler->state == kAnglerTrolling || g_Angler->state == kAnglerFishOn) {
            const Vec3 tip = g_Angler->guides[0];
            record.lineFinite = record.lineFinite && Finite(g_Angler->lurePosition) && Finite(tip);
            const LineObject* first = g_Angler->lineSegments[0];
            // The first segment starts at the rod tip.
            record.lineAttached = record.lineAttached && first->positions[0].x == tip.x &&
                                  first->positions[0].y == tip.y && first->positions[0].z == tip.z;
        }
        if (g_Angler->hookedFish != nullptr) {
            record.biteStep = step;
            break;
        }
    }
    game.Key(kUp, false);
    return record;
}

TEST(GameModeRun, SteeringCastingAndTrollingUntilAFishBitesRepeatsForTheSameSeed) {
    const RunRecord first = TrollUntilABite(true, 5000, 6000);
    EXPECT_GT(first.boatTravel, 1.0f);
    ASSERT_GE(first.biteStep, 0) << "no fish bit";
    EXPECT_TRUE(first.lineFinite);
    EXPECT_TRUE(first.lineAttached);
    std::printf("bite after %d steps\n", first.biteStep);

    const RunRecord again = TrollUntilABite(true, 5000, 6000);
    EXPECT_EQ(again.biteStep, first.biteStep);
    ASSERT_EQ(again.fishPositions.size(), first.fishPositions.size());
    for (size_t i = 0; i < first.fishPositions.size(); ++i) {
        ASSERT_EQ(again.fishPositions[i].x, first.fishPositions[i].x) << i;
        ASSERT_EQ(again.fishPositions[i].y, first.fishPositions[i].y) << i;
        ASSERT_EQ(again.fishPositions[i].z, first.fishPositions[i].z) << i;
    }

    const RunRecord other = TrollUntilABite(true, 7777, 200);
    size_t differing = 0;
    const size_t common = std::min(other.fishPositions.size(), first.fishPositions.size());
    for (size_t i = 0; i < common; ++i) {
        if (other.fishPositions[i].x != first.fishPositions[i].x) ++differing;
    }
    EXPECT_GT(differing, common / 2);
}

TEST(GameModeRun, TheSoftwareRendererPlaysTheSameScene) {
    const RunRecord run = TrollUntilABite(false, 5000, 300);
    EXPECT_GT(run.boatTravel, 1.0f);
    EXPECT_FALSE(run.fishPositions.empty());
    EXPECT_TRUE(run.lineFinite);
}

}  // namespace
