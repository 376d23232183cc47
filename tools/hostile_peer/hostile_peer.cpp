// A peer of a network game that does not play by the rules. It hosts or joins
// a TCP/IP session through the session layer, like any player, and then sends
// what its standard input asks for, one command a line, whatever the message
// may claim. It reports every message it receives, one line each:
//
//   tidewake-hostile-peer host <angler> <club> <location> <time> | join <address> <angler> <club>
//   send <to> <guaranteed 0|1> <hex bytes>       one message
//   flood <count> <to> <hex bytes>                the same message count times, unguaranteed
//   big <to> <size>                               a chat message of size bytes of 'A'
//   players | quit
//   reports: ready <own id> | app <from> <to> <hex> | created <id> <angler> | destroyed <id> | host | sent
//   <code>
//
// It ends by itself after 90 seconds.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LIBWIN/network/ocNetwork.h"

namespace {

DPID g_Self = 0;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Hex(const void* data, DWORD size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    auto* bytes = static_cast<const uint8_t*>(data);
    for (DWORD i = 0; i < size && i < 400; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::vector<uint8_t> FromHex(const char* text) {
    std::vector<uint8_t> bytes;
    for (; text[0] && text[1]; text += 2) {
        char pair[3] = {text[0], text[1], 0};
        bytes.push_back(static_cast<uint8_t>(std::strtoul(pair, nullptr, 16)));
    }
    return bytes;
}

int OnApp(const void* data, DWORD size, DPID from, DPID to) {
    Say("app " + std::to_string(from) + " " + std::to_string(to) + " " + Hex(data, size));
    return 1;
}

int OnSystem(const void* data, DWORD size, DPID, DPID) {
    DWORD type;
    std::memcpy(&type, data, 4);
    if (type == DPSYS_CREATEPLAYERORGROUP && size >= sizeof(DPMSG_CREATEPLAYERORGROUP)) {
        auto* m = static_cast<const DPMSG_CREATEPLAYERORGROUP*>(data);
        Say("created " + std::to_string(m->dpId) + " " +
            (m->dpnName.lpszShortNameA ? m->dpnName.lpszShortNameA : "-"));
    } else if (type == DPSYS_DESTROYPLAYERORGROUP && size >= sizeof(DPMSG_DESTROYPLAYERORGROUP)) {
        Say("destroyed " + std::to_string(static_cast<const DPMSG_DESTROYPLAYERORGROUP*>(data)->dpId));
    } else if (type == DPSYS_HOST) {
        Say("host");
    }
    return 1;
}

void Sent(HRESULT code) {
    Say("sent " + std::to_string(code == DPERR_PENDING || code == DP_OK ? 0 : code));
}

bool Command(const std::string& line) {
    std::vector<char> text(line.size() + 1, 0);
    unsigned long to = 0, count = 0;
    int guaranteed = 0;
    if (std::sscanf(line.c_str(), "send %lu %d %s", &to, &guaranteed, text.data()) == 3) {
        std::vector<uint8_t> bytes = FromHex(text.data());
        Sent(SendToPlayer(g_Self, static_cast<DPID>(to), bytes.data(), static_cast<DWORD>(bytes.size()),
                          guaranteed));
    } else if (std::sscanf(line.c_str(), "flood %lu %lu %s", &count, &to, text.data()) == 3) {
        std::vector<uint8_t> bytes = FromHex(text.data());
        HRESULT code = DP_OK;
        for (unsigned long i = 0; i < count; ++i)
            code = SendToPlayer(g_Self, static_cast<DPID>(to), bytes.data(), static_cast<DWORD>(bytes.size()),
                                0);
        Sent(code);
    } else if (std::sscanf(line.c_str(), "big %lu %lu", &to, &count) == 2) {
        std::vector<uint8_t> bytes(count, 'A');
        if (bytes.size() >= 4) std::memset(bytes.data(), 0, 4);  // a chat message
        Sent(SendToPlayer(g_Self, static_cast<DPID>(to), bytes.data(), static_cast<DWORD>(bytes.size()), 1));
    } else if (line == "players") {
        ListPlayers(nullptr);
        Say("players " + std::to_string(GetPlayerCount()));
    } else if (line == "quit") {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: %s host <angler> <club> <location> <time> | join <address> <angler> <club>\n",
                     argv[0]);
        return 2;
    }
    const bool host = std::strcmp(argv[1], "host") == 0;
    if (FAILED(SetupConnection(OnApp, OnSystem)) || FAILED(EnumConnections())) return 3;
    if (FAILED(SelectTCPIP(host ? nullptr : argv[2], 0))) return 4;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    if (host) {
        if (argc < 6) return 2;
        std::string name = std::string(argv[2]) + "|" + argv[3];
        GUID instance{};
        if (FAILED(HostSession(&instance, name.c_str(), nullptr, argv[2], argv[3], 8, &g_Self, 0,
                               static_cast<DWORD>(std::atoi(argv[4])), static_cast<DWORD>(std::atoi(argv[5])),
                               0, 0)))
            return 5;
    } else {
        while (GetSessionCount() == 0 && elapsed() < std::chrono::seconds(15)) {
            FindSessions(500);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        GUID instance{};
        if (!GetSessionGuid(0, &instance)) return 6;
        if (FAILED(JoinSession(&instance, nullptr, argv[3], argv[4], &g_Self, 0))) return 7;
        StopFindSessions();
    }
    Say("ready " + std::to_string(g_Self));
    std::string pending;
    bool running = true;
    while (running && elapsed() < std::chrono::seconds(90)) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 5) > 0) {
            char chunk[4096];
            ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n <= 0) break;
            pending.append(chunk, static_cast<size_t>(n));
            for (size_t end; running && (end = pending.find('\n')) != std::string::npos;) {
                running = Command(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        DispatchNetMessages();
    }
    ShutdownConnection();
    Say("bye");
    return 0;
}
