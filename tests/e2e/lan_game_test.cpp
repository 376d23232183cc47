// Network play between real game processes on this machine, headless, their
// traffic on loopback only: a host and players who join it through the
// TCP/IP screens and the lobby, into one game. Peers share no virtual clock,
// so these runs follow real time.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_run.h"
#include "tests/e2e/lan_scripts.h"
#include "tests/e2e/menu_script.h"
#include "tests/e2e/record_files.h"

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

TEST(LanClock, TheHeadlessClockCanFollowRealTimeOrAMultipleOfIt) {
    using std::chrono::milliseconds;
    GameRun game;
    game.WriteDeviceRecord(true);
    game.Script("2400 quit 0\n");
    auto took = [&](const char* setting) {
        if (setting) game.env["TIDEWAKE_REAL_TIME"] = setting;
        const auto start = std::chrono::steady_clock::now();
        const RunResult run = game.Run(MARROWBAY_PATH);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
    };
    const milliseconds virtualRun = took(nullptr);
    const milliseconds realRun = took("1");
    EXPECT_GE(realRun, milliseconds(2400));
    EXPECT_LT(virtualRun, realRun);
    // Four times faster: 2.4 s of the clock in a little over 0.6 s.
    const milliseconds fourTimes = took("4");
    EXPECT_GE(fourTimes, milliseconds(600));
    EXPECT_LT(fourTimes, realRun);
    // A setting that is not a whole speed from 1 to 16 leaves the clock virtual.
    for (const char* wrong : {"0", "2x", "100"}) EXPECT_LT(took(wrong), realRun) << wrong;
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

// Pixels of the small font's pale yellow where the game draws its news lines
// over the sea (three lines from (5, 156)).
int NewsPixels(const GameRun& run, const std::string& capture) {
    const e2e::Image frame = run.Frame(capture);
    int count = 0;
    for (int y = 156; y < 190 && y < frame.height; ++y)
        for (int x = 5; x < 425 && x < frame.width; ++x)
            count += e2e::NearColour(frame.At(x, y), Rgb{255, 255, 204}) ? 1 : 0;
    return count;
}

// Where an angler's catch is in the location's saved records.
e2e::RecordEntry RecordOf(const std::filesystem::path& install, int location, const char* angler) {
    return e2e::LoadRecords(install) ? e2e::LocationRecordOf(location, angler) : e2e::RecordEntry{};
}

// The day's result board: its black table where play shows sea and sky.
bool IsDayBoard(const GameRun& run, const std::string& capture) {
    const Rgb table = run.Pixel(capture, 300, 170);
    return table.r >= 0 && table.r < 24 && table.g < 24 && table.b < 24;
}

bool IsPlaying(const GameRun& run, const std::string& capture) {
    return IsSea(run.Pixel(capture, 630, 470)) && !IsDayBoard(run, capture);
}

// The sanitizers slow a game step several times; on a clock eight times
// faster than real time it would fall behind.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kNetworkDaySpeed = 4;
#else
constexpr int kNetworkDaySpeed = 8;
#endif

// A network day of thirty minutes at a location with a bluefin tuna, the
// clock several times faster than real time, both players fishing. At the day's
// end the guest presses Next first and waits for the host, whose second Next
// starts the next day for both; the guest leaves, the host fishes on alone,
// then leaves too.
struct NetworkDay {
    Player host, guest;

    void Play() {
        constexpr int kSpeed = kNetworkDaySpeed, kTimeUps = 5, kDayMs = 30 * 60 * 1000;
        // The guest looks for the session once the host has opened it.
        const int kJoinMs = e2e::HostLobbyReachedMs(e2e::kKeptCatchLocation, kTimeUps, kSpeed) + 8000;
        const int kGoMs = kJoinMs + e2e::JoinDurationMs(kSpeed) + 8000;
        // The world takes a real second or more to build, many on this clock.
        const int kFishFrom = kGoMs + 40000, kFishUntil = kGoMs + kDayMs - 10000;
        // The day is over and both boards are open well after this. Each
        // press below takes some ten seconds of this clock.
        const int kBoardMs = kGoMs + kDayMs + 60000;
        const int kGuestNextMs = kBoardMs, kHostNextMs = kBoardMs + 20000, kNextDayMs = kBoardMs + 50000;
        const int kGuestLeaveMs = kNextDayMs + 5000, kHostLeaveMs = kNextDayMs + 55000;
        for (Player* p : {&host, &guest}) {
            NetworkSettings(*p->run, kSpeed);
            p->run->hangSeconds = 1200;
            p->run->env["TIDEWAKE_TIME_LIMIT_MS"] = std::to_string(kHostLeaveMs + 120000);
            ASSERT_TRUE(e2e::WriteUnsetRecords(p->run->install));
        }
        const std::string fishing = e2e::PlayToAKeptCatch(kFishFrom, kFishUntil, e2e::kKeptCatchTrollMs) +
                                    e2e::AnswerWhatIsOpen(kFishUntil + 500, kBoardMs - 15000);

        MenuScript hostEnd;
        hostEnd.At(kGuestNextMs + 15000).Line("capture host_board.png");
        e2e::PressNextOnTheBoard(hostEnd.At(kHostNextMs), kSpeed);  // ready too
        e2e::PressNextOnTheBoard(hostEnd.At(kHostNextMs + 12000),
                                 kSpeed);  // everybody is ready: the next day
        hostEnd.At(kNextDayMs).Line("capture host_next_day.png");
        hostEnd.At(kHostLeaveMs - 5000).Line("capture host_alone.png");
        e2e::LeaveForTheMainMenu(hostEnd.At(kHostLeaveMs), kSpeed);
        hostEnd.At(hostEnd.Time() + 5000).Line("quit 0");
        host.run->Script(HostScript(kGoMs, e2e::kKeptCatchLocation, kTimeUps, kSpeed).Text() + fishing +
                         hostEnd.Text());

        MenuScript guestEnd;
        e2e::PressNextOnTheBoard(guestEnd.At(kGuestNextMs), kSpeed);
        guestEnd.At(kGuestNextMs + 15000).Line("capture guest_waiting.png");
        guestEnd.At(kNextDayMs).Line("capture guest_next_day.png");
        e2e::LeaveForTheMainMenu(guestEnd.At(kGuestLeaveMs), kSpeed);
        guestEnd.At(guestEnd.Time() + 5000).Line("quit 0");
        guest.run->Script(JoinScript("bobby", kJoinMs, 1, kSpeed).Text() + fishing + guestEnd.Text());

        ASSERT_TRUE(host.run->Start(MARROWBAY_PATH));
        ASSERT_TRUE(guest.run->Start(MARROWBAY_PATH));
        guest.result = guest.run->Finish();
        host.result = host.run->Finish();
    }
};

// A player's kept fish goes from its own day board into its own records, and
// through the catch message onto the other player's board and so into the
// other's records too: the same fish, under the catcher's name.
void ExpectCatchSeenByTheOther(const e2e::RecordEntry& own, const char* name, const Player& other) {
    EXPECT_GT(std::atoi(own.weight.c_str()), 1) << own.weight;
    const e2e::RecordEntry seen = RecordOf(other.run->install, e2e::kKeptCatchLocation, name);
    EXPECT_EQ(seen.species, own.species) << name;
    EXPECT_EQ(seen.weight, own.weight) << name;
}

TEST(LanGame, ACatchIsOnTheOtherPlayersBoardAndBothStartTheNextDayTogether) {
    // Whether a scripted angler lands a fish in a day depends on the fish; a
    // day in which neither did is played again, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        NetworkDay day;
        day.Play();
        if (HasFatalFailure()) return;
        const RunResult& host = day.host.result;
        const RunResult& guest = day.guest.result;
        ASSERT_EQ(host.exitCode, 0) << Describe(host);
        ASSERT_EQ(guest.exitCode, 0) << Describe(guest);
        EXPECT_TRUE(Contains(host.log, "  Multiplayer 2\n")) << host.log;
        EXPECT_TRUE(Contains(guest.log, "  Multiplayer 2\n")) << guest.log;
        EXPECT_TRUE(Contains(host.log, "  Load Result!\n")) << host.log;
        EXPECT_TRUE(Contains(guest.log, "  Load Result!\n")) << guest.log;
        EXPECT_TRUE(IsDayBoard(*day.guest.run, "guest_waiting.png"));
        EXPECT_TRUE(IsDayBoard(*day.host.run, "host_board.png"));
        EXPECT_TRUE(IsPlaying(*day.guest.run, "guest_next_day.png"));
        EXPECT_TRUE(IsPlaying(*day.host.run, "host_next_day.png"));
        EXPECT_TRUE(Contains(guest.log, "go! MAIN Menu\n")) << guest.log;
        EXPECT_TRUE(IsPlaying(*day.host.run, "host_alone.png"));
        EXPECT_TRUE(Contains(host.log, "go! MAIN Menu\n")) << host.log;
        const e2e::RecordEntry hostKept = RecordOf(day.host.run->install, e2e::kKeptCatchLocation, "hosta");
        const e2e::RecordEntry guestKept = RecordOf(day.guest.run->install, e2e::kKeptCatchLocation, "bobby");
        if (hostKept.species.empty() && guestKept.species.empty()) continue;
        if (!hostKept.species.empty()) ExpectCatchSeenByTheOther(hostKept, "hosta", day.guest);
        if (!guestKept.species.empty()) ExpectCatchSeenByTheOther(guestKept, "bobby", day.host);
        return;
    }
    ADD_FAILURE() << "neither player landed a fish in two days";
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
            script.At(kKillMs - 1000).Line("capture before.png");
            // The silent host is dropped after two seconds; the news stays a few.
            for (int k = 0; k < 8; ++k)
                script.At(kKillMs + 2000 + 500 * k).Line("capture news" + std::to_string(k) + ".png");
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
        // Still fishing well after the host went, told so by a news line.
        EXPECT_TRUE(IsSea(players[i].run->Pixel("after.png", 630, 470))) << "player " << i;
        EXPECT_EQ(NewsPixels(*players[i].run, "before.png"), 0) << "player " << i;
        int news = 0;
        for (int k = 0; k < 8; ++k)
            news = std::max(news, NewsPixels(*players[i].run, "news" + std::to_string(k) + ".png"));
        EXPECT_GT(news, 50) << "player " << i;
    }
}

}  // namespace
