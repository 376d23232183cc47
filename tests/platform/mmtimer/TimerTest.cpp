// The multimedia timer on the headless backend: its callbacks follow the
// virtual clock, one for every delay the clock passes.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/mmsystem.h"
#include "platform/testing.h"

namespace {

using platform::testing::AdvanceClock;

std::atomic<int> g_calls{0};
std::atomic<UINT> g_lastId{0};
DWORD_PTR g_lastUser = 0;

void Count(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    g_calls.fetch_add(1);
    g_lastId = id;
    g_lastUser = user;
}

void KillSelf(UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    g_calls.fetch_add(1);
    timeKillEvent(id);
}

class MultimediaTimer : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::testing::DisarmAll();
        platform::testing::SetClock(5000);
        g_calls = 0;
    }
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
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(MultimediaTimer, ACallbackMayKillItsOwnTimer) {
    timeSetEvent(1, 1, KillSelf, 0, TIME_PERIODIC);
    AdvanceClock(50);
    EXPECT_EQ(g_calls, 1);
}

TEST_F(MultimediaTimer, SettingTheClockStartsTheCountAgainWithoutABurst) {
    const MMRESULT id = timeSetEvent(1, 1, Count, 0, TIME_PERIODIC);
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

}  // namespace
