#include "tests/e2e/lan_scripts.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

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

// From the intro to the multiplayer angler registered and TCP/IP chosen.
MenuScript& ToTcpChoice(MenuScript& script, const std::string& angler) {
    script.SkipIntro()
        .Click(kMultiplayer[0], kMultiplayer[1])
        .Type(angler)
        .Click(kSideNext[0], kSideNext[1])
        .Click(kTcpIp[0], kTcpIp[1]);
    return script;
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
    script
        .Click(kSideNext[0], kSideNext[1])  // new: the host's location screen
        .Click(kSideNext[0], kSideNext[1])  // next: the host lobby
        .Click(kReadyX, kFirstRowY);
    script.At(goMs).Click(kSideNext[0], kSideNext[1]);
    return script;
}

// A player who joins at startMs by typing the host's address, and sets its
// ready mark on its row of the lobby.
MenuScript JoinScript(const std::string& angler, int startMs, int row) {
    MenuScript script;
    ToTcpChoice(script, angler);
    script.At(std::max(script.Time(), startMs)).Click(kSideJoin[0], kSideJoin[1]);
    // A search that found nothing in time shows its message: OK, and once
    // more. In the lobby the same input lands where it changes nothing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt) script.At(script.Time() + 2500).Click(kOkButton[0], kOkButton[1]);
        for (const char* key : {"1", "2", "7", "PERIOD", "0", "PERIOD", "0", "PERIOD", "1"}) script.Tap(key);
        script.Click(kSideNext[0], kSideNext[1]);
    }
    script.At(script.Time() + 2500).Click(kReadyX, kFirstRowY + 28 * row);
    return script;
}

}  // namespace e2e
