// A game peer for the two-process tests: sets the session layer up, hosts or
// joins over TCP/IP or the serial cable, and then follows commands on its
// standard input while it reports, one line each, what its handlers see.
// Answers "ping..." with "pong..." to the sender. Ends by itself after 60 s.
//
//   net_peer host|join [serial|tcp|<host address>] [angler name]
//   commands: send <to> <guaranteed 0|1> <text> | players | disable | quit
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "LIBWIN/network/ocNetwork.h"

namespace {

// Filled in by HostSession or JoinSession and 0 until then. Replies and the send command use it as
// the sender.
DPID g_Self = 0;
std::thread::id g_MainThread;

// Flushed after every line, because output into a pipe is otherwise held back in a buffer while
// the test waits for it.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The message carries no terminating zero, so the text is built from pointer and size. It is
// reported before the reply is sent.
int OnApp(const void* data, DWORD size, DPID from, DPID to) {
    if (std::this_thread::get_id() != g_MainThread) Say("wrongthread");
    std::string text(static_cast<const char*>(data), size);
    Say("app " + std::to_string(from) + " " + std::to_string(to) + " " + text);
    if (text.rfind("ping", 0) == 0) {
        // Keeps everything after the first four letters: "ping-3" becomes "pong-3". A "pong" is
        // not answered, so two peers cannot keep each other busy forever.
        std::string reply = "pong" + text.substr(4);
        // Replies go out guaranteed, whichever way the ping came.
        SendToPlayer(g_Self, from, reply.data(), static_cast<DWORD>(reply.size()), 1);
    }
    return 1;
}

// The first four bytes tell which structure the message is. Players created or destroyed and a
// change of host are reported and return 1; other types return 0.
int OnSystem(const void* data, DWORD size, DPID, DPID) {
    if (std::this_thread::get_id() != g_MainThread) Say("wrongthread");
    DWORD type;
    std::memcpy(&type, data, 4);
    // The size is checked before the cast, so a short message is not read past its end.
    if (type == DPSYS_CREATEPLAYERORGROUP && size >= sizeof(DPMSG_CREATEPLAYERORGROUP)) {
        auto* m = static_cast<const DPMSG_CREATEPLAYERORGROUP*>(data);
        // A missing name is printed as "-", which keeps the number of words in the line the same
        // for a reader that splits at spaces.
        Say("created " + std::to_string(m->dpId) + " " +
            (m->dpnName.lpszShortNameA ? m->dpnName.lpszShortNameA : "-") + " " +
            (m->dpnName.lpszLongNameA ? m->dpnName.lpszLongNameA : "-"));
        return 1;
    }
    if (type == DPSYS_DESTROYPLAYERORGROUP && size >= sizeof(DPMSG_DESTROYPLAYERORGROUP)) {
        auto* m = static_cast<const DPMSG_DESTROYPLAYERORGROUP*>(data);
        Say("destroyed " + std::to_string(m->dpId) + " " +
            (m->dpnName.lpszShortNameA ? m->dpnName.lpszShortNameA : "-"));
        return 1;
    }
    if (type == DPSYS_HOST) {
        Say("host");
        return 1;
    }
    return 0;
}

// Returns false for "quit" alone, which ends the main loop. A line it does not know is ignored and
// returns true.
bool Command(const std::string& line) {
    char text[512] = {};
    unsigned long to = 0;
    int guaranteed = 0;
    // "send 0 1 ping-3" gives to = 0, guaranteed = 1 and the text "ping-3". The text may contain
    // spaces, must not be empty, and is cut at 511 characters to leave room for the zero.
    if (std::sscanf(line.c_str(), "send %lu %d %511[^\n]", &to, &guaranteed, text) == 3) {
        HRESULT rc = SendToPlayer(g_Self, static_cast<DPID>(to), text, static_cast<DWORD>(std::strlen(text)),
                                  guaranteed);
        // A send still pending counts as a success: both results print "sent 0", others print
        // their code.
        Say("sent " + std::to_string(rc == DPERR_PENDING || rc == DP_OK ? 0 : rc));
    } else if (line == "players") {
        ListPlayers(nullptr);
        Say("players " + std::to_string(GetPlayerCount()));
    } else if (line == "disable") {
        Say("disabled " + std::to_string(SetJoinDisabled(1)));
    } else if (line == "quit") {
        return false;
    }
    return true;
}

}  // namespace

// The exit code tells how far a peer got: 2 no role given, 3 setup, 4 choosing the link, 5
// hosting, 6 no session found, 7 joining, 0 a normal end.
int main(int argc, char** argv) {
    g_MainThread = std::this_thread::get_id();
    if (argc < 2) return 2;
    bool host = std::strcmp(argv[1], "host") == 0;
    bool serial = argc > 2 && std::strcmp(argv[2], "serial") == 0;
    // A second argument that is neither "serial" nor "tcp" is taken as the host's address;
    // otherwise the address stays null.
    const char* address = argc > 2 && !serial && std::strcmp(argv[2], "tcp") != 0 ? argv[2] : nullptr;
    if (FAILED(SetupConnection(OnApp, OnSystem)) || FAILED(EnumConnections())) return 3;
    DPCOMPORTADDRESS port{1, 57600, ONESTOPBIT, NOPARITY, DPCPA_NOFLOW};
    HRESULT rc = serial ? SelectSerial(&port) : SelectTCPIP(address, 0);
    if (FAILED(rc)) return 4;
    // One clock for both limits, so time spent searching counts towards the 60 s.
    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    if (host) {
        GUID instance{};
        rc = HostSession(&instance, "Ann|Reef", nullptr, "Ann", "Reef", 8, &g_Self, 0, 5, 2, 0, 0);
        if (FAILED(rc)) return 5;
    } else {
        // The host may start later or be slow to answer, so the search is repeated until a session
        // shows up or 15 s have passed.
        while (GetSessionCount() == 0 && elapsed() < std::chrono::seconds(15)) {
            FindSessions(500);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        GUID instance{};
        if (!GetSessionGuid(0, &instance)) return 6;
        const char* name = argc > 3 ? argv[3] : "Bob";
        rc = JoinSession(&instance, nullptr, name, "Cove", &g_Self, 0);
        if (FAILED(rc)) return 7;
        StopFindSessions();
        DWORD user1 = 0, user2 = 0;
        GetSessionUserData(&user1, &user2, nullptr, nullptr);
        Say("users " + std::to_string(user1) + " " + std::to_string(user2));
    }
    // Printed once the player id is valid; the tests take the id from this line and send commands
    // after it.
    Say("ready " + std::to_string(g_Self));
    std::string pending;
    bool running = true;
    while (running && elapsed() < std::chrono::seconds(60)) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        // Waits at most 10 ms for a command, so network messages are dispatched regularly even
        // when no input comes.
        if (::poll(&in, 1, 10) > 0) {
            char chunk[256];
            ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            // End of input means the controlling test has closed the pipe, so the peer leaves
            // instead of running on.
            if (n <= 0) break;
            pending.append(chunk, static_cast<size_t>(n));
            // A read may end in the middle of a line. From "players\nqu" the first command runs
            // and "qu" stays in pending for the next read. After "quit" the remaining lines are
            // not run.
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
