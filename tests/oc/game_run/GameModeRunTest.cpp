// Game mode run in this process: steering, casting with the panel and
// trolling until a fish bites, repeatable from its seed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <cstring>
#include <initializer_list>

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
#include "oc/settings/OcSettings.h"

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

int FightAFish(GameModeHarness& game, int budget, void (*trace)() = nullptr) {
    game.Step();
    if (g_Angler == nullptr) return -1;
    game.Key(kUp, true);
    game.Step(20);
    game.Tap(kEnter);
    int step = 0;
    for (; step < budget && g_Angler->hookedFish == nullptr; ++step) {
        game.Step();
        if (trace) trace();
    }
    game.Key(kUp, false);
    if (g_Angler->hookedFish == nullptr) return -1;
    game.MouseButton(0, true);
    for (; step < budget; ++step) {
        game.MouseMove((step % 2) ? 40 : -40, 0);
        game.Step();
        if (trace) trace();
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

// Trolling and the fight frame by frame: state, line out, the fish's place
// and stamina, the two tension meters, the over-strain, the lure and the boat.
constexpr size_t kTraceValues = 13;
std::vector<float> g_Trace;

void TraceStep() {
    const OcFish* fish = g_Angler->hookedFish;
    const float values[] = {static_cast<float>(g_Angler->state),
                            g_Angler->LineLen,
                            fish ? fish->frame.position.x : 0.0f,
                            fish ? fish->frame.position.y : 0.0f,
                            fish ? fish->frame.position.z : 0.0f,
                            fish ? fish->stamina : 0.0f,
                            g_AnglerPanel ? g_AnglerPanel->meter0 : 0.0f,
                            g_AnglerPanel ? g_AnglerPanel->meter1 : 0.0f,
                            g_OverPower,
                            g_Angler->lurePosition.x,
                            g_Angler->lurePosition.z,
                            g_Angler->frame.position.x,
                            g_Angler->frame.position.z};
    static_assert(std::size(values) == kTraceValues);
    g_Trace.insert(g_Trace.end(), std::begin(values), std::end(values));
}

std::vector<float> FightTrace(uint32_t seed, int budget) {
    g_Trace.clear();
    GameModeHarness game(true, seed);
    EXPECT_TRUE(game.ok());
    if (!game.ok()) return {};
    FightAFish(game, budget, TraceStep);
    return g_Trace;
}

// Runs the fight in a child process, which starts from a new program's state.
std::vector<float> FightTraceInNewProcess(uint32_t seed, int budget) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const std::vector<float> trace = FightTrace(seed, budget);
        const char* data = reinterpret_cast<const char*>(trace.data());
        size_t left = trace.size() * sizeof(float);
        bool written = true;
        while (written && left > 0) {
            const ssize_t n = ::write(channel[1], data, left);
            written = n > 0;
            if (n > 0) {
                data += n;
                left -= static_cast<size_t>(n);
            }
        }
        ::_exit(written && !::testing::Test::HasFailure() ? 0 : 1);
    }
    ::close(channel[1]);
    std::vector<char> bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run's own checks failed";
    std::vector<float> trace(bytes.size() / sizeof(float));
    std::memcpy(trace.data(), bytes.data(), trace.size() * sizeof(float));
    return trace;
}

void ExpectSameTrace(const std::vector<float>& a, const std::vector<float>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(float)), 0)
            << "step " << i / kTraceValues << " value " << i % kTraceValues << ": " << a[i] << " against "
            << b[i];
    }
    EXPECT_EQ(a.size(), b.size());
}

TEST(GameModeFight, ASeededFightRepeatsFrameByFrame) {
    const std::vector<float> first = FightTraceInNewProcess(5000, 2400);
    size_t fightSteps = 0;
    for (size_t i = 0; i < first.size(); i += kTraceValues)
        fightSteps += static_cast<int>(first[i]) == kAnglerFishOn;
    ASSERT_GT(fightSteps, 500u) << "no fish was fought";
    {
        SCOPED_TRACE("another program");
        ExpectSameTrace(first, FightTraceInNewProcess(5000, 2400));
    }
    // A second run in the same program fights the same fight.
    for (const char* run : {"the first run in this program", "the second run in this program"}) {
        SCOPED_TRACE(run);
        ExpectSameTrace(first, FightTrace(5000, 2400));
    }
}

// A run at a location of the given kind; the start record is put back after.
class RunAt {
  public:
    RunAt(int location, int kindOfRun) : saved_(g_StartRecord) {
        g_StartRecord.location = static_cast<uint16_t>(location);
        std::snprintf(g_SingleAngler, sizeof g_SingleAngler, "ann");
        std::snprintf(g_SingleClub, sizeof g_SingleClub, "Gaffers");
        kind_ = kindOfRun;
    }
    ~RunAt() {
        g_StartRecord = saved_;
        g_SingleAngler[0] = g_SingleClub[0] = 0;
    }
    int kind() const { return kind_; }

  private:
    OcGameStartRecord saved_;
    int kind_ = 0;
};

// Casts and trolls until a fish is on; false when none bit within the budget.
bool HookAFish(GameModeHarness& game, int budget) {
    game.Step();
    if (g_Angler == nullptr) return false;
    game.Key(kUp, true);
    game.Step(20);
    game.Tap(kEnter);
    for (int step = 0; step < budget && g_Angler->hookedFish == nullptr; ++step) game.Step();
    game.Key(kUp, false);
    return g_Angler->hookedFish != nullptr;
}

// Steps until the angler is in one of the given states; the steps taken, or -1.
int StepUntilState(GameModeHarness& game, std::initializer_list<int> states, int budget,
                   void (*input)(GameModeHarness&, int) = nullptr) {
    for (int step = 0; step < budget; ++step) {
        if (input) input(game, step);
        game.Step();
        for (int state : states)
            if (g_Angler->state == state) return step;
    }
    return -1;
}

TEST(GameModeFight, AHookedFishIsFoughtLandedKeptAndEntersTheDayBoardAndTheLocationRecord) {
    // Location 3 has a board row for the fish this seed lands.
    constexpr int kLocation = 3;
    RunAt run(kLocation, 1);
    GameModeHarness game(true, 5001, run.kind());
    ASSERT_TRUE(game.ok());
    int landed = -1;
    for (int attempt = 0; attempt < 4 && landed < 0; ++attempt) {
        const int left = FightAFish(game, 20000);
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
    const OcFish* fish = g_Angler->hookedFish;
    ASSERT_NE(fish, nullptr);
    const int species = fish->speciesId;
    // The landing weighs the fish and asks whether to gaff it, on its first step.
    game.Step();
    ASSERT_TRUE(g_GameScreens->IsRequested(kRequestCatch));
    EXPECT_EQ(g_GameScreens->requestA, species);
    const int32_t pounds = static_cast<int32_t>(g_CatchWeightLb);
    EXPECT_EQ(g_GameScreens->requestB, pounds);
    // A poor day for the computer anglers and records of a new install that
    // nobody has set yet, so that the catch heads its rows.
    OC_SetDefaultRecords();
    for (OcBoardRecord& row : g_DayBoard)
        for (auto& weight : row.weight) std::snprintf(weight, sizeof weight, "1");
    for (OcLocationRecord& record : g_LocationRecords[kLocation])
        for (auto& weight : record.weight) std::snprintf(weight, sizeof weight, "1");

    // Tab moves the focus to the gaff, Enter answers.
    game.Step(5);
    game.Tap(0x0F);
    game.Step(5);
    game.Tap(kEnter);
    for (int step = 0; step < 10 && g_GameScreens->IsRequested(kRequestCatch); ++step) game.Step();
    ASSERT_FALSE(g_GameScreens->IsRequested(kRequestCatch));
    EXPECT_EQ(g_GameScreens->IsTagged(), 0);
    // The next landing step registers the kept fish.
    game.Step();
    const OcBoardRecord* row = nullptr;
    for (const OcBoardRecord& r : g_DayBoard)
        if (std::strcmp(r.species, g_SpeciesNames[species]) == 0) row = &r;
    ASSERT_NE(row, nullptr) << g_SpeciesNames[species];
    EXPECT_STREQ(row->angler[0], g_SingleAngler);
    EXPECT_STREQ(row->club[0], g_SingleClub);
    EXPECT_EQ(OC_BoardWeight(row->weight[0]), pounds);
    char today[9];
    OC_BoardDate(today);
    EXPECT_STREQ(row->date[0], today);
    EXPECT_STREQ(g_RecentCatches[3].species, g_SpeciesShortNames[species]);
    EXPECT_EQ(g_GameScreens->lastCatchSpecies, species);

    // The hoist or the captain's pose ends on Space, and the line comes in.
    game.Key(0x39, true);
    const int back = StepUntilState(game, {kAnglerCruise}, 3000);
    game.Key(0x39, false);
    EXPECT_GE(back, 0);
    EXPECT_EQ(g_Angler->hookedFish, nullptr);
    EXPECT_EQ(g_Angler->boatHold, 0);

    // The session ends; its result board merges the day into the standings
    // and the standings into the records.
    const auto recordEntries = [&] {
        int entries = 0;
        for (const OcLocationRecord& record : g_LocationRecords[kLocation]) {
            if (std::strcmp(record.species, g_SpeciesNames[species]) != 0) continue;
            for (int k = 0; k < 3; ++k)
                entries += std::strcmp(record.angler[k], g_SingleAngler) == 0 &&
                           OC_BoardWeight(record.weight[k]) == pounds;
        }
        return entries;
    };
    ASSERT_EQ(recordEntries(), 0);
    g_Angler->state = kAnglerSessionEnd;
    for (int step = 0; step < 400 && !g_GameScreens->IsRequested(kRequestResultBoard); ++step) {
        if (step % 20 == 10) game.Tap(kEnter);  // the session-over message's OK
        game.Step();
    }
    ASSERT_TRUE(g_GameScreens->IsRequested(kRequestResultBoard));
    game.Step(2);
    EXPECT_EQ(recordEntries(), 1);
    const OcBoardRecord& standing = g_Standings[row - g_DayBoard];
    EXPECT_STREQ(standing.angler[0], g_SingleAngler);
    EXPECT_EQ(OC_BoardWeight(standing.weight[0]), pounds);
}

// With the reel let go and the boat at full speed the running fish takes the
// whole spool, and the line parts at its end.
TEST(GameModeFight, AFishThatTakesTheWholeSpoolBreaksTheLine) {
    GameModeHarness game(true, 5000);
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(HookAFish(game, 20000));
    const OcFish* fish = g_Angler->hookedFish;
    game.Key(kUp, true);
    const int steps = StepUntilState(game, {kAnglerLineLost, kAnglerFishEscaped, kAnglerLanding}, 6000);
    game.Key(kUp, false);
    ASSERT_GE(steps, 0);
    ASSERT_EQ(g_Angler->state, kAnglerLineLost);
    EXPECT_EQ(g_GameScreens->failReason, 3);
    EXPECT_GE(g_Angler->LineLen, 304.4952f);
    // The line-lost sequence: the message with the lost fish, the fish free.
    game.Step();
    EXPECT_TRUE(g_GameScreens->IsRequested(kRequestMessage));
    EXPECT_EQ(g_GameScreens->message, 2);
    EXPECT_EQ(g_GameScreens->requestA, fish->speciesId);
    EXPECT_EQ(g_Angler->hookedFish, nullptr);
    EXPECT_EQ(fish->hooked, 0);
    ASSERT_TRUE(BackToCruise(game));
    EXPECT_EQ(g_Angler->boatHold, 0);
}

// Holding and cranking against a fish that runs with the line: the strain
// builds up until the line parts.
TEST(GameModeFight, HoldingAgainstARunningFishOverStrainsTheLine) {
    RunAt run(10, 1);
    GameModeHarness game(true, 5001, run.kind());
    ASSERT_TRUE(game.ok());
    ASSERT_EQ(FightAFish(game, 20000), kAnglerLineLost);
    EXPECT_EQ(g_GameScreens->failReason, 2);
    EXPECT_GT(g_OverPower, 30.0f);
    game.Step();
    EXPECT_TRUE(g_GameScreens->IsRequested(kRequestMessage));
    EXPECT_EQ(g_GameScreens->message, 2);
    ASSERT_TRUE(BackToCruise(game));
}

// Running away from a hooked fish pays out line; backing down on it again
// without reeling leaves more than 35 m of slack, and the fish throws the hook.
TEST(GameModeFight, SlackLineFromBackingDownOnTheFishLetsItEscape) {
    GameModeHarness game(true, 5001);
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(HookAFish(game, 20000));
    const OcFish* fish = g_Angler->hookedFish;
    game.Key(kUp, true);
    game.Step(300);
    game.Key(kUp, false);
    ASSERT_EQ(g_Angler->state, kAnglerFishOn);
    const float lineOut = g_Angler->LineLen;
    EXPECT_GT(lineOut, 60.0f);
    game.Key(0xD0, true);
    const int steps = StepUntilState(game, {kAnglerLineLost, kAnglerFishEscaped, kAnglerLanding}, 8000);
    game.Key(0xD0, false);
    ASSERT_GE(steps, 0);
    ASSERT_EQ(g_Angler->state, kAnglerFishEscaped);
    EXPECT_EQ(g_GameScreens->failReason, 6);
    EXPECT_GE(g_Angler->LineLen, lineOut) << "no line was wound in";
    game.Step();
    EXPECT_TRUE(g_GameScreens->IsRequested(kRequestMessage));
    EXPECT_EQ(g_GameScreens->message, 3);
    EXPECT_EQ(g_GameScreens->requestA, fish->speciesId);
    EXPECT_EQ(g_Angler->hookedFish, nullptr);
    ASSERT_TRUE(BackToCruise(game));
}

}  // namespace fight

}  // namespace
