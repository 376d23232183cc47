#include "tests/e2e/lan_scripts.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <vector>

namespace e2e {

namespace {

constexpr int kMultiplayer[2] = {318, 209};
constexpr int kTcpIp[2] = {318, 310};
constexpr int kSideJoin[2] = {612, 366};
constexpr int kSideNext[2] = {612, 410};  // next, new and go share the slot
constexpr int kReadyX = 60;
constexpr int kFirstRowY = 155;
constexpr int kOkButton[2] = {428, 281};
// A port of this test process's own for session searches: a TCP port the
// system handed out and this process holds, so parallel tests differ.
int OwnSearchPort() {
    static int port = [] {
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 47624;
        return static_cast<int>(ntohs(address.sin_port));
    }();
    return port;
}

// Input held and left long enough for a slow frame (several players on one
// machine, the sanitizers) to see both the press and the release.
constexpr int kHoldMs = 400;

MenuScript& SlowPress(MenuScript& script, const std::string& down, const std::string& up) {
    const int at = script.Time();
    script.Line(down);
    script.At(at + kHoldMs).Line(up);
    return script.At(at + 2 * kHoldMs);
}

MenuScript& SlowClick(MenuScript& script, int x, int y) {
    script.MoveTo(x, y);
    return SlowPress(script, "mouse down 0", "mouse up 0");
}

MenuScript& SlowKeys(MenuScript& script, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) SlowPress(script, "key " + key + " down", "key " + key + " up");
    return script;
}

// From the intro to the multiplayer angler registered and TCP/IP chosen.
MenuScript& ToTcpChoice(MenuScript& script, const std::string& angler) {
    // Two clicks as the intro runs: to its end part, then to the main menu.
    script.At(e2e::kIntroPictureMs + 100);
    SlowPress(script, "mouse down 0", "mouse up 0");
    SlowPress(script, "mouse down 0", "mouse up 0");
    SlowClick(script, kMultiplayer[0], kMultiplayer[1]);
    std::vector<std::string> letters;
    for (char c : angler) letters.emplace_back(1, static_cast<char>(c - 'a' + 'A'));
    SlowKeys(script, letters);
    SlowClick(script, kSideNext[0], kSideNext[1]);
    return SlowClick(script, kTcpIp[0], kTcpIp[1]);
}

}  // namespace

void NetworkSettings(GameRun& run) {
    run.WriteDeviceRecord(true);
    run.env["TIDEWAKE_REAL_TIME"] = "1";
    run.env["TIDEWAKE_NET_BROADCAST"] = "127.255.255.255";
    run.env["TIDEWAKE_NET_PORT"] = std::to_string(OwnSearchPort());
    run.env["TIDEWAKE_NET_TIMEOUT_MS"] = "2000";
    run.hangSeconds = 120;
}

// The host: a session at the first location, ready at once, Go at goMs.
MenuScript HostScript(int goMs) {
    MenuScript script;
    ToTcpChoice(script, "hosta");
    SlowClick(script, kSideNext[0], kSideNext[1]);  // new: the host's location screen
    SlowClick(script, kSideNext[0], kSideNext[1]);  // next: the host lobby
    SlowClick(script, kReadyX, kFirstRowY);
    SlowClick(script.At(goMs), kSideNext[0], kSideNext[1]);
    return script;
}

// A player who joins at startMs by typing the host's address, and sets its
// ready mark on its row of the lobby.
MenuScript JoinScript(const std::string& angler, int startMs, int row) {
    MenuScript script;
    ToTcpChoice(script, angler);
    script.At(std::max(script.Time(), startMs));
    SlowClick(script, kSideJoin[0], kSideJoin[1]);
    // A search that found nothing in time shows its message: OK, and once
    // more. In the lobby the same input lands where it changes nothing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt) SlowClick(script.At(script.Time() + 2500), kOkButton[0], kOkButton[1]);
        SlowKeys(script, {"1", "2", "7", "PERIOD", "0", "PERIOD", "0", "PERIOD", "1"});
        SlowClick(script, kSideNext[0], kSideNext[1]);
    }
    SlowClick(script.At(script.Time() + 2500), kReadyX, kFirstRowY + 28 * row);
    return script;
}

int JoinDurationMs() {
    constexpr int kLate = 100000;
    return JoinScript("abcdef", kLate, 1).Time() - kLate;
}

int TcpChoiceReachedMs() {
    MenuScript script;
    return ToTcpChoice(script, "abcdef").Time();
}

}  // namespace e2e
