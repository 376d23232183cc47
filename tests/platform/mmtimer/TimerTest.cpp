// The multimedia timer on the headless backend: its callbacks follow the
// virtual clock, one for every delay the clock passes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/mmsystem.h"
#include "platform/testing.h"

namespace {

using platform::testing::AdvanceClock;

// Atomic because the real-time test polls it while callbacks run on another thread.
std::atomic<int> g_calls{0};
std::atomic<UINT> g_lastId{0};
// A plain variable: the tests read it after AdvanceClock or after timeKillEvent has returned.
// SetUp does not reset it or g_lastId, so both mean something only once the test has counted a
// callback.
DWORD_PTR g_lastUser = 0;

void Count(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    g_calls.fetch_add(1);
    g_lastId = id;
    g_lastUser = user;
}

// Kills the timer by the id passed to the callback, so the kill happens inside a delivery and the
// test needs no id of its own.
void KillSelf(UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    g_calls.fetch_add(1);
    timeKillEvent(id);
}

class MultimediaTimer : public ::testing::Test {
  protected:
    // The count is zeroed last, so a callback run while the clock is being set would not show up
    // in the test.
    void SetUp() override {
        platform::testing::DisarmAll();
        platform::testing::SetClock(5000);
        g_calls = 0;
    }
    // Anything a test armed must not reach the next one.
    void TearDown() override { platform::testing::DisarmAll(); }
};

TEST_F(MultimediaTimer, PeriodicCallbacksFollowTheVirtualClock) {
    const MMRESULT id = timeSetEvent(1, 1, Count, 77, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(g_calls, 0);
    AdvanceClock(1);
    EXPECT_EQ(g_calls, 1);
    AdvanceClock(39);
    EXPECT_EQ(g_calls, 40);
    // A long step delivers every tick it passed, none lost.
    AdvanceClock(1000);
    EXPECT_EQ(g_calls, 1040);
    EXPECT_EQ(g_lastId, id);
    EXPECT_EQ(g_lastUser, 77u);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    AdvanceClock(100);
    EXPECT_EQ(g_calls, 1040);
}

TEST_F(MultimediaTimer, ADelayCountsWholePeriods) {
    const MMRESULT id = timeSetEvent(5, 1, Count, 0, TIME_PERIODIC);
    AdvanceClock(4);
    EXPECT_EQ(g_calls, 0);
    AdvanceClock(1);
    EXPECT_EQ(g_calls, 1);
    // The clock stands at one whole period here. Another 23 ms reach 28 ms and pass 10, 15, 20 and
    // 25, so four calls join the first and 3 ms are left over.
    AdvanceClock(23);
    EXPECT_EQ(g_calls, 5);
    timeKillEvent(id);
}

TEST_F(MultimediaTimer, AOneShotTimerFiresOnce) {
    const MMRESULT id = timeSetEvent(10, 1, Count, 0, TIME_ONESHOT);
    AdvanceClock(100);
    EXPECT_EQ(g_calls, 1);
    AdvanceClock(100);
    EXPECT_EQ(g_calls, 1);
    // A one-shot id stops being valid once it has fired, so the kill is refused.
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(MultimediaTimer, ACallbackMayKillItsOwnTimer) {
    timeSetEvent(1, 1, KillSelf, 0, TIME_PERIODIC);
    // Fifty periods pass in one step, but the kill in the first callback must also cancel the
    // other 49 of that step.
    AdvanceClock(50);
    EXPECT_EQ(g_calls, 1);
}

TEST_F(MultimediaTimer, SettingTheClockStartsTheCountAgainWithoutABurst) {
    const MMRESULT id = timeSetEvent(1, 1, Count, 0, TIME_PERIODIC);
    // The jump from 5000 spans 895000 periods, none of which may be delivered.
    platform::testing::SetClock(900000);
    EXPECT_EQ(g_calls, 0);
    AdvanceClock(3);
    EXPECT_EQ(g_calls, 3);
    timeKillEvent(id);
}

TEST_F(MultimediaTimer, TheTestControlMakesTheStartFail) {
    platform::testing::Arm("timer.create");
    EXPECT_EQ(timeSetEvent(1, 1, Count, 0, TIME_PERIODIC), 0u);
    AdvanceClock(10);
    EXPECT_EQ(g_calls, 0);
}

TEST_F(MultimediaTimer, BadArgumentsAreRefused) {
    EXPECT_EQ(timeSetEvent(1, 1, nullptr, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(timeKillEvent(123456), MMSYSERR_INVALPARAM);
}

TEST_F(MultimediaTimer, TheRealTimeThreadCatchesUpAndStopsWhenKilled) {
    platform::testing::Arm("timer.thread");
    // Taken before the timer starts and compared after the kill, so the measured span covers every
    // callback and can serve as an upper bound.
    const auto start = std::chrono::steady_clock::now();
    const MMRESULT id = timeSetEvent(1, 1, Count, 5, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    // A wake-up that comes late delivers the missed milliseconds back to back,
    // so the count follows the time that passed, never more. However late the
    // thread starts on a loaded machine, 60 of them come (within a generous bound).
    const auto limit = start + std::chrono::seconds(10);
    while (g_calls.load() < 60 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    const int delivered = g_calls.load();
    EXPECT_GE(delivered, 60);
    // duration_cast drops the fraction, so 75.9 ms counts as 75; the extra one makes up for that.
    EXPECT_LE(delivered, elapsed + 1);
    EXPECT_EQ(g_lastUser, 5u);
    // About twenty periods, enough for a timer that was still running to raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_calls.load(), delivered) << "no callback after the kill";
}

}  // namespace
