/*
 * Drives the timer with a clock set by hand, so each expiry is checked to the exact tick, also
 * where the 32-bit clock wraps past zero.
 */
#include <gtest/gtest.h>

#include "LIBWIN/engine/core/Timer.h"
#include "platform/testing.h"

namespace {

using platform::testing::AdvanceClock;
using platform::testing::SetClock;

TEST(TimerTest, ExpiresAfterItsDurationAndStops) {
    SetClock(1000);
    Timer timer;
    EXPECT_EQ(timer.running, 0u);
    timer.Start(40);
    EXPECT_EQ(timer.running, 1u);
    AdvanceClock(39);
    EXPECT_EQ(timer.Expired(), 0);
    EXPECT_EQ(timer.running, 1u);
    AdvanceClock(1);
    EXPECT_EQ(timer.Expired(), 1);
    EXPECT_EQ(timer.running, 0u);
}

TEST(TimerTest, KeepsWorkingAcrossTheClockWrap) {
    SetClock(0xFFFFFF00u);
    Timer timer;
    timer.Start(0x200);
    AdvanceClock(0x180);  // the clock has wrapped to 0x80
    // Elapsed time is an unsigned difference: 0x80 - 0xFFFFFF00 = 0x180, still below 0x200.
    EXPECT_EQ(timer.Expired(), 0);
    AdvanceClock(0x7F);
    EXPECT_EQ(timer.Expired(), 0);
    AdvanceClock(1);
    EXPECT_EQ(timer.Expired(), 1);
}

TEST(TimerTest, ExpiredRestartStartsAgainFromNow) {
    SetClock(0xFFFFFFF0u);
    Timer timer;
    timer.Start(100);
    AdvanceClock(150);
    EXPECT_EQ(timer.ExpiredRestart(30), 1);
    EXPECT_EQ(timer.running, 1u);
    // The new start is the current clock, wrapped to 134, not the missed deadline, so the 50 ticks
    // of lateness are dropped.
    EXPECT_EQ(timer.start, 0xFFFFFFF0u + 150u);
    EXPECT_EQ(timer.duration, 30u);
    AdvanceClock(29);
    EXPECT_EQ(timer.ExpiredRestart(30), 0);
    AdvanceClock(1);
    EXPECT_EQ(timer.ExpiredRestart(30), 1);
}

}  // namespace
