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
constexpr int kTimeUp[2] = {511, 406};
// The play menu's menu page: the way to the main menu, and Yes on its question.
constexpr int kMenuTab[2] = {366, 65};
constexpr int kMenuPageLeave[2] = {330, 217};
constexpr int kLeaveYes[2] = {369, 286};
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

MenuScript& SlowPress(MenuScript& script, const std::string& down, const std::string& up,
                      int hold = kHoldMs) {
    const int at = script.Time();
    script.Line(down);
    script.At(at + hold).Line(up);
    return script.At(at + 2 * hold);
}

MenuScript& SlowClick(MenuScript& script, int x, int y, int hold = kHoldMs, bool inPlay = false) {
    script.MoveTo(x, y);
    // A button in play is pressed only once a frame has seen the pointer over it.
    if (inPlay) script.At(script.Time() + hold);
    return SlowPress(script, "mouse down 0", "mouse up 0", hold);
}

MenuScript& SlowKeys(MenuScript& script, const std::vector<std::string>& keys, int hold = kHoldMs) {
    for (const std::string& key : keys) SlowPress(script, "key " + key + " down", "key " + key + " up", hold);
    return script;
}

// How long input is held on a clock running speed times faster than real
// time: a frame of the same real length spans more of that clock.
int HoldMs(int speed) {
    return kHoldMs * std::max(speed, 1);
}

// From the intro to the multiplayer angler registered and TCP/IP chosen.
MenuScript& ToTcpChoice(MenuScript& script, const std::string& angler, int speed) {
    const int hold = HoldMs(speed);
    // Two clicks as the intro runs: to its end part, then to the main menu.
    script.At(e2e::kIntroPictureMs + 100);
    SlowPress(script, "mouse down 0", "mouse up 0", hold);
    SlowPress(script, "mouse down 0", "mouse up 0", hold);
    SlowClick(script, kMultiplayer[0], kMultiplayer[1], hold);
    std::vector<std::string> letters;
    for (char c : angler) letters.emplace_back(1, static_cast<char>(c - 'a' + 'A'));
    SlowKeys(script, letters, hold);
    SlowClick(script, kSideNext[0], kSideNext[1], hold);
    return SlowClick(script, kTcpIp[0], kTcpIp[1], hold);
}

// From the intro to the host's lobby with its ready mark set.
MenuScript& ToHostLobby(MenuScript& script, int location, int timeUps, int speed) {
    const int hold = HoldMs(speed);
    ToTcpChoice(script, "hosta", speed);
    SlowClick(script, kSideNext[0], kSideNext[1], hold);  // new: the host's location screen
    if (location != 0) {
        // The host's map sits 14 rows lower than single play's.
        const MapPoint spot = MapSpot(location);
        SlowClick(script, spot.x + 1, spot.y + 14, hold);
    }
    for (int i = 0; i < timeUps; ++i) SlowClick(script, kTimeUp[0], kTimeUp[1], hold);
    SlowClick(script, kSideNext[0], kSideNext[1], hold);  // next: the host lobby
    return SlowClick(script, kReadyX, kFirstRowY, hold);
}

}  // namespace

void NetworkSettings(GameRun& run, int speed) {
    run.WriteDeviceRecord(true);
    run.env["TIDEWAKE_REAL_TIME"] = std::to_string(speed);
    run.env["TIDEWAKE_NET_BROADCAST"] = "127.255.255.255";
    run.env["TIDEWAKE_NET_PORT"] = std::to_string(OwnSearchPort());
    run.env["TIDEWAKE_NET_TIMEOUT_MS"] = "2000";
    run.hangSeconds = 120;
}

MenuScript HostScript(int goMs, int location, int timeUps, int speed) {
    MenuScript script;
    ToHostLobby(script, location, timeUps, speed);
    SlowClick(script.At(goMs), kSideNext[0], kSideNext[1], HoldMs(speed));
    return script;
}

int HostLobbyReachedMs(int location, int timeUps, int speed) {
    MenuScript script;
    return ToHostLobby(script, location, timeUps, speed).Time();
}

// A player who joins at startMs by typing the host's address, and sets its
// ready mark on its row of the lobby.
MenuScript JoinScript(const std::string& angler, int startMs, int row, int speed) {
    const int hold = HoldMs(speed);
    const int searchMs = 2500 * std::max(speed, 1);
    MenuScript script;
    ToTcpChoice(script, angler, speed);
    script.At(std::max(script.Time(), startMs));
    SlowClick(script, kSideJoin[0], kSideJoin[1], hold);
    // A search that found nothing in time shows its message: OK, and once
    // more. In the lobby the same input lands where it changes nothing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt) SlowClick(script.At(script.Time() + searchMs), kOkButton[0], kOkButton[1], hold);
        SlowKeys(script, {"1", "2", "7", "PERIOD", "0", "PERIOD", "0", "PERIOD", "1"}, hold);
        SlowClick(script, kSideNext[0], kSideNext[1], hold);
    }
    SlowClick(script.At(script.Time() + searchMs), kReadyX, kFirstRowY + 28 * row, hold);
    return script;
}

MenuScript& LeaveForTheMainMenu(MenuScript& script, int speed) {
    const int hold = HoldMs(speed);
    // With the lure out of the water Escape opens the play menu at its first
    // page; the menu tab, the way to the main menu, Yes.
    SlowKeys(script, {"ESCAPE"}, hold);
    SlowClick(script, kMenuTab[0], kMenuTab[1], hold, true);
    SlowClick(script, kMenuPageLeave[0], kMenuPageLeave[1], hold, true);
    return SlowClick(script, kLeaveYes[0], kLeaveYes[1], hold, true);
}

MenuScript& PressNextOnTheBoard(MenuScript& script, int speed) {
    return SlowClick(script, kSideNext[0], kSideNext[1], HoldMs(speed), true);
}

int JoinDurationMs(int speed) {
    constexpr int kLate = 1000000;
    return JoinScript("abcdef", kLate, 1, speed).Time() - kLate;
}

int TcpChoiceReachedMs(int speed) {
    MenuScript script;
    return ToTcpChoice(script, "abcdef", speed).Time();
}

}  // namespace e2e
