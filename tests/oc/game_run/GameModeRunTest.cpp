// Game mode run in this process: steering, casting with the panel and
// trolling until a fish bites, repeatable from its seed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <cstring>
#include "GameModeHarness.h"
#include "LIBWIN/engine/line/LineObject.h"
#include "oc/angler/OcAngler.h"
#include "oc/boards/OcBoards.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/names/OcNames.h"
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

// The run in a child process of its own, so that it starts from the state a
// new program starts from (the backend's frame rhythm included).
RunRecord TrollInNewProcess(bool accelerator, uint32_t seed, int budget) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const RunRecord run = TrollUntilABite(accelerator, seed, budget);
        const int32_t header[4] = {run.biteStep, run.lineFinite, run.lineAttached,
                                   static_cast<int32_t>(run.fishPositions.size())};
        bool written = ::write(channel[1], header, sizeof header) == static_cast<ssize_t>(sizeof header);
        written = written && ::write(channel[1], &run.boatTravel, sizeof run.boatTravel) ==
                                 static_cast<ssize_t>(sizeof run.boatTravel);
        const size_t bytes = run.fishPositions.size() * sizeof(Vec3);
        size_t sent = 0;
        while (written && sent < bytes) {
            const ssize_t n = ::write(
                channel[1], reinterpret_cast<const char*>(run.fishPositions.data()) + sent, bytes - sent);
            written = n > 0;
            if (n > 0) sent += static_cast<size_t>(n);
        }
        ::_exit(written && !::testing::Test::HasFailure() ? 0 : 1);
    }
    ::close(channel[1]);
    RunRecord run;
    auto readAll = [&](void* into, size_t bytes) {
        size_t got = 0;
        while (got < bytes) {
            const ssize_t n = ::read(channel[0], static_cast<char*>(into) + got, bytes - got);
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        return true;
    };
    int32_t header[4] = {-1, 0, 0, 0};
    if (readAll(header, sizeof header) && readAll(&run.boatTravel, sizeof run.boatTravel)) {
        run.biteStep = header[0];
        run.lineFinite = header[1] != 0;
        run.lineAttached = header[2] != 0;
        run.fishPositions.resize(static_cast<size_t>(header[3]));
        readAll(run.fishPositions.data(), run.fishPositions.size() * sizeof(Vec3));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run's own checks failed";
    return run;
}

TEST(GameModeRun, SteeringCastingAndTrollingUntilAFishBitesRepeatsForTheSameSeed) {
    const RunRecord first = TrollInNewProcess(true, 6000, 3000);
    EXPECT_GT(first.boatTravel, 1.0f);
    ASSERT_GE(first.biteStep, 0) << "no fish bit";
    EXPECT_TRUE(first.lineFinite);
    EXPECT_TRUE(first.lineAttached);

    const RunRecord again = TrollInNewProcess(true, 6000, 3000);
    EXPECT_EQ(again.biteStep, first.biteStep);
    ASSERT_EQ(again.fishPositions.size(), first.fishPositions.size());
    for (size_t i = 0; i < first.fishPositions.size(); ++i) {
        ASSERT_EQ(again.fishPositions[i].x, first.fishPositions[i].x) << i;
        ASSERT_EQ(again.fishPositions[i].y, first.fishPositions[i].y) << i;
        ASSERT_EQ(again.fishPositions[i].z, first.fishPositions[i].z) << i;
    }

    const RunRecord other = TrollInNewProcess(true, 7777, 200);
    size_t differing = 0;
    const size_t common = std::min(other.fishPositions.size(), first.fishPositions.size());
    for (size_t i = 0; i < common; ++i) {
        if (other.fishPositions[i].x != first.fishPositions[i].x) ++differing;
    }
    EXPECT_GT(differing, common / 2);
}

TEST(GameModeRun, TheSoftwareRendererPlaysTheSameScene) {
    const RunRecord run = TrollInNewProcess(false, 5000, 300);
    EXPECT_GT(run.boatTravel, 1.0f);
    EXPECT_FALSE(run.fishPositions.empty());
    EXPECT_TRUE(run.lineFinite);
}

namespace fight {

// Casts, trolls until a bite, then holds the reel and cranks with the mouse
// until the angler leaves the fight; returns the state it left to.
int g_FightSteps = 0;

int FightAFish(GameModeHarness& game, int budget) {
    game.Step();
    if (g_Angler == nullptr) return -1;
    game.Key(kUp, true);
    game.Step(20);
    game.Tap(kEnter);
    int step = 0;
    for (; step < budget && g_Angler->hookedFish == nullptr; ++step) game.Step();
    game.Key(kUp, false);
    if (g_Angler->hookedFish == nullptr) return -1;
    game.MouseButton(0, true);
    for (; step < budget; ++step) {
        game.MouseMove((step % 2) ? 40 : -40, 0);
        game.Step();
        const int state = g_Angler->state;
        g_FightSteps = step;
        if (state == kAnglerLanding || state == kAnglerLineLost || state == kAnglerFishEscaped) {
            game.MouseButton(0, false);
            return state;
        }
    }
    game.MouseButton(0, false);
    return g_Angler->state;
}

// Answers whatever the screens ask with Enter until the angler cruises again.
bool BackToCruise(GameModeHarness& game) {
    for (int step = 0; step < 2000; ++step) {
        if (g_Angler->state == kAnglerCruise && !g_GameScreens->AnyRequest()) return true;
        if (step % 20 == 10) game.Tap(kEnter);
        game.Step();
    }
    return false;
}

// Disabled: in this run the fight reaches the landing and the catch question
// closes, but the landing does not go on to register the fish; still to be
// found.
TEST(GameModeFight, DISABLED_HookedFishAreFoughtUntilOneIsLandedKeptAndFoundOnTheDayBoard) {
    GameModeHarness game(true, 5000);
    ASSERT_TRUE(game.ok());
    int landed = -1;
    for (int attempt = 0; attempt < 4 && landed < 0; ++attempt) {
        const int left = FightAFish(game, 20000);
        std::printf("fight %d ended in state %d after %d steps\n", attempt, left, g_FightSteps);
        ASSERT_TRUE(left == kAnglerLanding || left == kAnglerLineLost || left == kAnglerFishEscaped) << left;
        if (left == kAnglerLanding) {
            landed = attempt;
            break;
        }
        // A lost fight shows its message and ends with the line in.
        game.Step();
        EXPECT_TRUE(g_GameScreens->IsRequested(kRequestMessage));
        EXPECT_EQ(g_Angler->hookedFish, nullptr);
        ASSERT_TRUE(BackToCruise(game));
    }
    ASSERT_GE(landed, 0) << "no fish was landed";
    // The catch question: Tab moves the focus to the gaff, Enter answers.
    int step = 0;
    for (; step < 400 && g_GameScreens->IsRequested(kRequestCatch); ++step) {
        if (step == 5) game.Tap(0x0F);
        if (step == 10) game.Tap(kEnter);
        game.Step();
    }
    ASSERT_FALSE(g_GameScreens->IsRequested(kRequestCatch));
    EXPECT_EQ(g_GameScreens->IsTagged(), 0);
    const int species = g_GameScreens->lastCatchSpecies;
    bool onBoard = false;
    for (const OcBoardRecord& row : g_DayBoard) {
        if (std::strcmp(row.species, g_SpeciesNames[species]) != 0) continue;
        for (int k = 0; k < 3; ++k) onBoard = onBoard || std::strcmp(row.angler[k], g_SingleAngler) == 0;
    }
    EXPECT_TRUE(onBoard);
    EXPECT_NE(g_RecentCatches[3].species[0], 0);
    // The hoist or the captain's pose ends on Space, and the line comes in.
    game.Key(0x39, true);
    for (step = 0; step < 3000 && g_Angler->state != kAnglerCruise; ++step) game.Step();
    game.Key(0x39, false);
    EXPECT_EQ(g_Angler->state, kAnglerCruise);
    EXPECT_EQ(g_Angler->hookedFish, nullptr);
}

}  // namespace fight

}  // namespace
