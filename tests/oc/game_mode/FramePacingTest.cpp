// Fixed 40 ms steps from the 1 ms timer, on the virtual clock.
#include <gtest/gtest.h>

#include "oc/mode/OcGameMode.h"
#include "oc/shell/OcShellState.h"
#include "platform/mmsystem.h"
#include "platform/testing.h"
#include "tests/oc/game_mode/GameModeFixture.h"

namespace {

using platform::testing::AdvanceClock;

// Tests the frame pacing in virtual time, which moves through AdvanceClock and through the waits
// in the paced code. The timer adds to g_FrameTicks, OC_RenderFrame uses ticks up and sets
// g_FrameDue, and Run repeats that cycle while counting steps and presents in a Tally. The base
// SetUp resets the clock, so the timer is started after it.
struct Tally {
    int steps = 0;
    int presents = 0;
};

class FramePacing : public GameModeTest {
  protected:
    void SetUp() override {
        GameModeTest::SetUp();
        g_SoftwareRenderer = 0;
        g_FrameStall = 0;
        OC_StartFrameTimer();
    }
    void TearDown() override {
        OC_StopFrameTimer();
        GameModeTest::TearDown();
    }

    // Frames as the shell runs them: a game step, the render frame, and a
    // present when the render was due; the step and a presented render take
    // the given virtual time.
    Tally Run(uint32_t durationMs, uint32_t stepMs, uint32_t renderMs) {
        Tally tally;
        const uint32_t end = timeGetTime() + durationMs;
        // The signed difference stays right when the 32-bit millisecond count wraps past zero.
        while (static_cast<int32_t>(end - timeGetTime()) > 0) {
            AdvanceClock(stepMs);
            ++tally.steps;
            OC_RenderFrame();
            if (g_FrameDue) {
                ++tally.presents;
                AdvanceClock(renderMs);
            }
        }
        return tally;
    }
};

// 10000 ms at 40 ms a step gives 250 steps; 5 ms of step and 5 ms of render fit within 40, so no
// present is skipped.
TEST_F(FramePacing, QuickFramesRunTwentyFiveStepsASecondAndPresentEach) {
    ASSERT_NE(g_FrameTimerId, 0u);
    const Tally tally = Run(10000, 5, 5);
    EXPECT_NEAR(tally.steps, 250, 1);
    EXPECT_EQ(tally.presents, tally.steps);
}

// 250 steps of 2 ms take 500 ms, and the other 9500 ms have room for about 95 renders of 100 ms.
TEST_F(FramePacing, SlowRendersAreSkippedWhileTheStepsKeepTime) {
    const Tally tally = Run(10000, 2, 100);
    EXPECT_NEAR(tally.steps, 250, 3);
    // Each 100 ms render is paid for by about 2.6 steps.
    EXPECT_GT(tally.presents, 80);
    EXPECT_LT(tally.presents, 110);
}

// The idle minute leaves about 60000 ticks, worth 1500 steps. With the stall flag set, the next
// render drops them and clears the flag, so the following second still has about 25 steps.
TEST_F(FramePacing, AStallForgetsThePendingTimeInsteadOfCatchingUp) {
    Run(1000, 5, 5);
    AdvanceClock(60000);  // inactive for a minute
    EXPECT_GT(g_FrameTicks.load(), 59000u);
    OC_SetFrameStall();
    AdvanceClock(5);
    OC_RenderFrame();
    EXPECT_EQ(g_FrameDue, 1u);
    EXPECT_EQ(g_FrameStall, 0u);
    const Tally after = Run(1000, 5, 5);
    EXPECT_NEAR(after.steps, 25, 1);
}

TEST_F(FramePacing, WithoutATimerEachRenderWaitsASecondAndStalls) {
    // The timer from SetUp has to go first; the armed failure then leaves g_FrameTimerId at 0.
    OC_StopFrameTimer();
    platform::testing::Arm("timer.create");
    OC_StartFrameTimer();
    EXPECT_EQ(g_FrameTimerId, 0u);
    for (int frame = 0; frame < 3; ++frame) {
        const uint32_t before = timeGetTime();
        OC_RenderFrame();
        EXPECT_EQ(g_FrameDue, 1u);
        EXPECT_EQ(g_FrameStall, 1u);
        EXPECT_NEAR(static_cast<double>(timeGetTime() - before), 1000.0, 2.0);
    }
}

// Of 57 ticks the wait takes 40 and leaves 17. A render is still due with exactly 40 ticks
// pending, but not with 41.
TEST_F(FramePacing, TheWaitTakesFortyTicksAndLeavesTheRest) {
    g_FrameTicks.store(0);
    AdvanceClock(57);
    OC_WaitFrameTick();
    EXPECT_EQ(g_FrameTicks.load(), 17u);
    EXPECT_EQ(OC_IsFrameDue(), 1u);
    g_FrameTicks.store(41);
    EXPECT_EQ(OC_IsFrameDue(), 0u);
    g_FrameTicks.store(40);
    EXPECT_EQ(OC_IsFrameDue(), 1u);
}

TEST_F(FramePacing, OnlyTheRunningTimerCounts) {
    g_FrameTicks.store(0);
    OC_FrameTimerProc(g_FrameTimerId + 1, 0, 0, 0, 0);
    EXPECT_EQ(g_FrameTicks.load(), 0u);
    OC_FrameTimerProc(g_FrameTimerId, 0, 0, 0, 0);
    EXPECT_EQ(g_FrameTicks.load(), 1u);
}

TEST_F(FramePacing, StoppingTheTimerStopsTheTicks) {
    OC_StopFrameTimer();
    EXPECT_EQ(g_FrameTimerId, 0u);
    // Zeroed after the stop, so that ticks from before it do not count.
    g_FrameTicks.store(0);
    AdvanceClock(500);
    EXPECT_EQ(g_FrameTicks.load(), 0u);
}

}  // namespace
