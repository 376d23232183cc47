// Network play between real game processes on this machine, headless, their
// traffic on loopback only. Peers share no virtual clock, so these runs
// follow real time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/game_run.h"

using e2e::GameRun;

namespace {

TEST(LanClock, TheHeadlessClockCanFollowRealTime) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.Script("1200 quit 0\n");
    auto start = std::chrono::steady_clock::now();
    auto virtualRun = game.Run(MARROWBAY_PATH);
    const auto virtualTook = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(virtualRun.exitCode, 0) << virtualRun.errors;

    game.env["TIDEWAKE_REAL_TIME"] = "1";
    start = std::chrono::steady_clock::now();
    auto realRun = game.Run(MARROWBAY_PATH);
    const auto realTook = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(realRun.exitCode, 0) << realRun.errors;
    EXPECT_GE(realTook, std::chrono::milliseconds(1200));
    EXPECT_LT(virtualTook, realTook);
}

}  // namespace
