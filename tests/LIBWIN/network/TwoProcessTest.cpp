// Peers in separate processes on this machine: over TCP/IP on loopback, and
// over the serial provider through a pair of ptys joined like a null-modem
// cable. Joining, messages both ways, a killed peer dropped by keep-alive and
// a killed host handing the session to the oldest survivor.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "PeerProcess.h"

namespace {

// Picks the space-separated word at the given index, counting from 0. In "ready 7" with index 1
// the first space is at 5, so the word starts at 6 and the result is "7". An empty line or one
// with too few words gives "", which lets callers check one value for both a missing line and a
// missing id.
std::string Field(const std::string& line, int index) {
    size_t at = 0;
    for (int i = 0; i < index && at != std::string::npos; ++i) {
        at = line.find(' ', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return "";
    // For the last word find returns npos, and npos - at is still longer than what is left, so
    // substr stops at the end of the line.
    return line.substr(at, line.find(' ', at) - at);
}

// net_peer prints "wrongthread" when one of its handlers runs off its main thread. This looks
// through the whole output, so it belongs at the end of a test, once the peer has quit or been
// killed.
bool NoWrongThread(const PeerProcess& peer) {
    for (const std::string& line : peer.Lines()) {
        if (line == "wrongthread") return false;
    }
    return true;
}

// Two ptys whose masters are joined: whatever one end's program writes, the
// other end's program reads. Optional noise goes in first, in both directions;
// a damaging line also flips a byte in every fourth piece it passes on.
class NullModem {
  public:
    explicit NullModem(bool noise, bool damaging = false) : damaging_(damaging) {
        for (int i = 0; i < 2; ++i) {
            // Non-blocking, because Relay reads both masters in every round, including one that
            // has nothing to give.
            master_[i] = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
            ::grantpt(master_[i]);
            ::unlockpt(master_[i]);
            // ptsname may hand back a static buffer that the next call overwrites, so the name is
            // copied into a string at once.
            path_[i] = ::ptsname(master_[i]);
            // Keep the slave open so the master never reports a hang-up.
            hold_[i] = ::open(path_[i].c_str(), O_RDWR | O_NOCTTY);
        }
        if (noise) {
            uint8_t junk[512];
            // 37 is odd, so the sequence 126, 163, 200 ... modulo 256 takes every byte value once
            // in 256 steps, and twice in the 512 bytes. Whatever byte values the framing uses, the
            // noise contains them.
            for (size_t i = 0; i < sizeof junk; ++i) junk[i] = static_cast<uint8_t>(i * 37 + 0x7E);
            // Writing to a master makes the bytes input for the program on that slave. It happens
            // before the relay starts, so the junk is ahead of anything a peer sends.
            for (int i = 0; i < 2; ++i) (void)!::write(master_[i], junk, sizeof junk);
        }
        // Started last, when the descriptors and paths it works with are set.
        relay_ = std::thread([this] { Relay(); });
    }
    // The thread must be joined before the descriptors are closed; otherwise it could poll or read
    // a number that is closed or already reused. The poll timeout of 5 ms keeps the wait short.
    ~NullModem() {
        stop_ = true;
        relay_.join();
        for (int i = 0; i < 2; ++i) {
            ::close(hold_[i]);
            ::close(master_[i]);
        }
    }
    std::string Path(int end) const { return path_[end]; }

  private:
    void Relay() {
        // Bounded: the tests end long before this many rounds.
        for (int round = 0; !stop_ && round < 60000; ++round) {
            // An idle round waits 5 ms, so stop_ is looked at often even when neither peer writes.
            pollfd p[2] = {{master_[0], POLLIN, 0}, {master_[1], POLLIN, 0}};
            ::poll(p, 2, 5);
            for (int i = 0; i < 2; ++i) {
                uint8_t chunk[4096];
                // The poll results are not consulted: a master without data returns -1 here and is
                // skipped.
                ssize_t n = ::read(master_[i], chunk, sizeof chunk);
                if (n <= 0) continue;
                // The count runs over both directions together, so pieces 4, 8, 12 and so on are
                // hit whichever way they travel. The middle byte changes and the length stays:
                // with n = 10, chunk[5] goes from 0x41 to 0x14.
                if (damaging_ && ++pieces_ % 4 == 0) chunk[n / 2] ^= 0x55;
                (void)!::write(master_[1 - i], chunk, static_cast<size_t>(n));
            }
        }
    }
    bool damaging_;
    unsigned pieces_ = 0;
    int master_[2] = {-1, -1};
    int hold_[2] = {-1, -1};
    std::string path_[2];
    // Atomic because the destructor sets it on the test's thread while the relay thread reads it.
    std::atomic<bool> stop_{false};
    std::thread relay_;
};

// Test parameter; the name also becomes the suffix of the test's name, so it must be unique and
// made of characters a test name allows.
struct Link {
    const char* name;
    bool serial;
};

class TwoProcesses : public ::testing::TestWithParam<Link> {
  protected:
    // Works on a copy of the settings, so each peer gets its own end of the cable as its port.
    // Over TCP there is no modem and both peers get the same settings.
    std::map<std::string, std::string> EnvFor(int end) {
        auto env = settings_;
        if (modem_) env["TIDEWAKE_SERIAL_PORT1"] = modem_->Path(end);
        return env;
    }
    std::vector<std::string> Args(const char* role, const char* name = nullptr) {
        std::vector<std::string> args = {role, GetParam().serial ? "serial" : "tcp"};
        if (name) args.push_back(name);
        return args;
    }
    void SetUp() override {
        settings_ = LoopbackSettings();
        // The cable starts with noise, so the serial peers have to find the first real message
        // behind 512 bytes of junk.
        if (GetParam().serial) modem_ = std::make_unique<NullModem>(true);
    }
    std::map<std::string, std::string> settings_;
    std::unique_ptr<NullModem> modem_;
};

TEST_P(TwoProcesses, JoinMessagesBothWaysAndAKilledPeerIsDropped) {
    PeerProcess host(Args("host"), EnvFor(0));
    ASSERT_TRUE(host.Started());
    std::string ready = host.WaitFor("ready ");
    ASSERT_FALSE(ready.empty());
    std::string hostId = Field(ready, 1);
    PeerProcess join(Args("join", "Bob"), EnvFor(1));
    // The 5 and 2 are the user values net_peer gives HostSession; the joiner reads them back from
    // the session and prints them before its "ready" line.
    EXPECT_EQ(join.WaitFor("users "), "users 5 2");
    std::string joined = join.WaitFor("ready ");
    ASSERT_FALSE(joined.empty());
    std::string joinId = Field(joined, 1);
    EXPECT_EQ(host.WaitFor("created "), "created " + joinId + " Bob Cove");

    join.Command("send 0 1 ping-guaranteed");
    // Sent to player 0, yet reported under the host's own id: the host's handler receives it as
    // the addressee. Its text starts with "ping", so the host answers with "pong" and the same
    // tail.
    EXPECT_EQ(host.WaitFor("app "), "app " + joinId + " " + hostId + " ping-guaranteed");
    EXPECT_EQ(join.WaitFor("app "), "app " + hostId + " " + joinId + " pong-guaranteed");
    // Does not start with "ping", so no reply comes back to disturb the later waits.
    host.Command("send " + joinId + " 0 hello-unguaranteed");
    EXPECT_EQ(join.WaitFor("app "), "app " + hostId + " " + joinId + " hello-unguaranteed");
    join.Command("players");
    EXPECT_EQ(join.WaitFor("players "), "players 2");

    join.Kill();
    EXPECT_EQ(host.WaitFor("destroyed "), "destroyed " + joinId + " Bob");
    host.Command("players");
    EXPECT_EQ(host.WaitFor("players "), "players 1");
    host.Command("quit");
    EXPECT_EQ(host.Wait(), 0);
    EXPECT_TRUE(NoWrongThread(host));
    EXPECT_TRUE(NoWrongThread(join));
}

INSTANTIATE_TEST_SUITE_P(Links, TwoProcesses, ::testing::Values(Link{"tcp", false}, Link{"serial", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SerialCable, GuaranteedMessagesGetThroughADamagingLineOnceAndInOrder) {
    NullModem modem(false, true);
    auto env = LoopbackSettings();
    env["TIDEWAKE_NET_TIMEOUT_MS"] = "3000";
    env["TIDEWAKE_SERIAL_PORT1"] = modem.Path(0);
    PeerProcess host({"host", "serial"}, env);
    std::string hostId = Field(host.WaitFor("ready "), 1);
    ASSERT_FALSE(hostId.empty());
    env["TIDEWAKE_SERIAL_PORT1"] = modem.Path(1);
    PeerProcess join({"join", "serial"}, env);
    // Matches the 15 s that net_peer itself spends looking for a session, since damaged pieces can
    // delay the search.
    std::string joinId = Field(join.WaitFor("ready ", std::chrono::seconds(15)), 1);
    ASSERT_FALSE(joinId.empty());
    // All 20 go out before an answer is read, so many are under way at once. The number in the
    // text is what shows a swap or a gap.
    for (int i = 0; i < 20; ++i) join.Command("send 0 1 ping-" + std::to_string(i));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(host.WaitFor("app "), "app " + joinId + " " + hostId + " ping-" + std::to_string(i));
        EXPECT_EQ(join.WaitFor("app "), "app " + hostId + " " + joinId + " pong-" + std::to_string(i));
    }
    host.Command("quit");
    EXPECT_EQ(host.Wait(), 0);
    int received = 0;
    // Adds 1 for each line that starts with "app ". The loop above stops at the twentieth message
    // and would not notice a repeat after it; this count, taken once the host has ended, does.
    for (const std::string& line : host.Lines()) received += line.rfind("app ", 0) == 0;
    EXPECT_EQ(received, 20);
}

TEST(ThreeProcesses, KillingTheHostHandsTheSessionToTheOldestSurvivor) {
    auto env = LoopbackSettings();
    PeerProcess host({"host", "tcp"}, env);
    std::string hostId = Field(host.WaitFor("ready "), 1);
    ASSERT_FALSE(hostId.empty());
    PeerProcess first({"join", "tcp", "Bob"}, env);
    std::string firstId = Field(first.WaitFor("ready "), 1);
    ASSERT_FALSE(firstId.empty());
    // Waits until the host knows Bob before Cid starts, which fixes Bob as the older of the two
    // joiners.
    ASSERT_FALSE(host.WaitFor("created " + firstId).empty());
    PeerProcess second({"join", "tcp", "Cid"}, env);
    std::string secondId = Field(second.WaitFor("ready "), 1);
    ASSERT_FALSE(secondId.empty());
    EXPECT_EQ(first.WaitFor("created "), "created " + secondId + " Cid Cove");
    ASSERT_FALSE(host.WaitFor("created " + secondId).empty());

    // The two joiners reach each other directly.
    second.Command("send " + firstId + " 1 ping-mesh");
    EXPECT_EQ(first.WaitFor("app "), "app " + secondId + " " + firstId + " ping-mesh");
    EXPECT_EQ(second.WaitFor("app "), "app " + firstId + " " + secondId + " pong-mesh");

    host.Kill();
    EXPECT_EQ(first.WaitFor("destroyed "), "destroyed " + hostId + " Ann");
    EXPECT_EQ(second.WaitFor("destroyed "), "destroyed " + hostId + " Ann");
    // Bob joined before Cid, so he is the one told that he is now the host.
    EXPECT_EQ(first.WaitFor("host", std::chrono::seconds(3)), "host");
    // An empty result means no such line came within the second: exactly one survivor may take
    // over.
    EXPECT_EQ(second.WaitFor("host", std::chrono::seconds(1)), "");

    // The session goes on under its new host.
    second.Command("send 0 1 ping-after");
    // The message was again sent to player 0, which now leads to Bob instead of the killed host.
    EXPECT_EQ(first.WaitFor("app "), "app " + secondId + " " + firstId + " ping-after");
    second.Kill();
    EXPECT_EQ(first.WaitFor("destroyed "), "destroyed " + secondId + " Cid");
    first.Command("quit");
    EXPECT_EQ(first.Wait(), 0);
}

}  // namespace
