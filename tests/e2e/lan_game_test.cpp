// Network play between real game processes on this machine, headless, their
// traffic on loopback only: a host and players who join it through the
// TCP/IP screens and the lobby, into one game. Peers share no virtual clock,
// so these runs follow real time.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_run.h"
#include "tests/e2e/lan_scripts.h"
#include "tests/e2e/menu_script.h"

using e2e::GameRun;
using e2e::HostScript;
using e2e::JoinScript;
using e2e::MenuScript;
using e2e::NetworkSettings;
using e2e::Rgb;
using e2e::RunResult;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct Player {
    std::unique_ptr<GameRun> run = std::make_unique<GameRun>();
    RunResult result;
};

std::string Describe(const RunResult& r) {
    return "exit " + std::to_string(r.exitCode) + "\n" + r.errors + "\n" + r.log;
}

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

TEST(LanGame, TwoPlayersMeetInTheLobbyPlayOneGameAndTheHostGoesOnWhenTheOtherLeaves) {
    const int kJoinMs = e2e::TcpChoiceReachedMs() + 3000;
    const int kGoMs = kJoinMs + e2e::JoinDurationMs() + 2000, kLeaveMs = kGoMs + 8000;
    Player host, guest;
    NetworkSettings(*host.run);
    NetworkSettings(*guest.run);
    MenuScript hostScript = HostScript(kGoMs);
    hostScript.At(kLeaveMs + 1500).Line("capture host_after.png");
    hostScript.At(kLeaveMs + 3000).Line("quit 0");
    host.run->Script(hostScript.Text());
    MenuScript guestScript = JoinScript("bobby", kJoinMs, 1);
    guestScript.At(kGoMs + 5000).Line("capture guest_game.png");
    guestScript.At(kLeaveMs).Line("post 0x402 1 0");  // back to the main menu
    guestScript.At(kLeaveMs + 1000).Line("capture guest_menu.png");
    guestScript.At(kLeaveMs + 1500).Line("quit 0");
    guest.run->Script(guestScript.Text());

    ASSERT_TRUE(host.run->Start(MARROWBAY_PATH));
    ASSERT_TRUE(guest.run->Start(MARROWBAY_PATH));
    guest.result = guest.run->Finish();
    host.result = host.run->Finish();

    ASSERT_EQ(host.result.exitCode, 0) << Describe(host.result);
    ASSERT_EQ(guest.result.exitCode, 0) << Describe(guest.result);
    EXPECT_TRUE(Contains(host.result.log, "You Host\n")) << host.result.log;
    EXPECT_TRUE(Contains(guest.result.log, "You Client\n")) << guest.result.log;
    // Both built one world with the other player in it.
    EXPECT_TRUE(Contains(host.result.log, "  Multiplayer 2\n")) << host.result.log;
    EXPECT_TRUE(Contains(guest.result.log, "  Multiplayer 2\n")) << guest.result.log;
    // The guest played, then went back to the menu; the host still plays.
    const Rgb played = guest.run->Pixel("guest_game.png", 630, 470);
    EXPECT_GT(played.b, played.r + 40) << played.r << ", " << played.g << ", " << played.b;
    const Rgb after = host.run->Pixel("host_after.png", 630, 470);
    EXPECT_GT(after.b, after.r + 40) << after.r << ", " << after.g << ", " << after.b;
}

bool IsSea(const Rgb& pixel) {
    return pixel.b > pixel.r + 40;
}

TEST(LanGame, EightPlayersShareOneSession) {
    constexpr int kPlayers = 8, kJoinStepMs = 1500;
    const int kFirstJoinMs = e2e::TcpChoiceReachedMs() + 3000;
    const int kGoMs = kFirstJoinMs + kJoinStepMs * (kPlayers - 2) + e2e::JoinDurationMs() + 2000;
    const int kEndMs = kGoMs + 9000;
    std::vector<Player> players(kPlayers);
    for (int i = 0; i < kPlayers; ++i) {
        NetworkSettings(*players[i].run);
        players[i].run->hangSeconds = 180;
        MenuScript script = i == 0 ? HostScript(kGoMs)
                                   : JoinScript(std::string("guest") + static_cast<char>('a' + i),
                                                kFirstJoinMs + kJoinStepMs * (i - 1), i);
        script.At(kEndMs - 1000).Line("capture playing.png");
        script.At(kEndMs + (i == 0 ? 1500 : 0)).Line("quit 0");
        players[i].run->Script(script.Text());
    }
    for (Player& p : players) ASSERT_TRUE(p.run->Start(MARROWBAY_PATH));
    for (Player& p : players) p.result = p.run->Finish();
    for (int i = 0; i < kPlayers; ++i) {
        const RunResult& r = players[i].result;
        ASSERT_EQ(r.exitCode, 0) << "player " << i << " " << Describe(r);
        EXPECT_TRUE(Contains(r.log, i == 0 ? "You Host\n" : "You Client\n")) << i;
        EXPECT_TRUE(Contains(r.log, "  Multiplayer 8\n")) << "player " << i << "\n" << r.log;
        EXPECT_TRUE(IsSea(players[i].run->Pixel("playing.png", 630, 470))) << "player " << i;
    }
}

TEST(LanGame, WhenTheHostIsKilledTheOthersGoOnPlaying) {
    const int kFirstJoinMs = e2e::TcpChoiceReachedMs() + 3000;
    const int kGoMs = kFirstJoinMs + 2000 + e2e::JoinDurationMs() + 2000;
    const int kKillMs = kGoMs + 8000, kEndMs = kKillMs + 9000;
    std::vector<Player> players(3);
    for (int i = 0; i < 3; ++i) {
        NetworkSettings(*players[i].run);
        MenuScript script = i == 0 ? HostScript(kGoMs)
                                   : JoinScript(i == 1 ? "annie" : "benny", kFirstJoinMs + 2000 * (i - 1), i);
        script.At(kEndMs + 30000).Line("quit 0");  // the host never gets here
        if (i > 0) {
            script.At(kEndMs - 1000).Line("capture after.png");
            script.At(kEndMs).Line("quit 0");
        }
        players[i].run->Script(script.Text());
    }
    for (Player& p : players) ASSERT_TRUE(p.run->Start(MARROWBAY_PATH));
    std::this_thread::sleep_for(std::chrono::milliseconds(kKillMs));
    players[0].run->Kill();
    players[0].result = players[0].run->Finish();
    EXPECT_EQ(players[0].result.exitCode, 128 + SIGKILL);
    for (int i = 1; i < 3; ++i) {
        players[i].result = players[i].run->Finish();
        const RunResult& r = players[i].result;
        ASSERT_EQ(r.exitCode, 0) << "player " << i << " " << Describe(r);
        EXPECT_TRUE(Contains(r.log, "  Multiplayer 3\n")) << r.log;
        // Still fishing well after the host went.
        EXPECT_TRUE(IsSea(players[i].run->Pixel("after.png", 630, 470))) << "player " << i;
    }
}

}  // namespace
