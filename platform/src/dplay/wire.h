// The messages DirectPlay peers exchange: session searches and their answers,
// joining, player creation and departure, session updates and application
// data. Everything a peer sends is decoded here, bounded by the packet it came
// in; a packet that does not decode whole is dropped by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dplay.h"

namespace dplay {

enum class Kind : uint8_t {
    EnumRequest = 1,     // search: which sessions of this application are there?
    EnumReply = 2,       // a host describes its session
    JoinRequest = 3,     // joiner -> host
    JoinAccept = 4,      // host -> joiner: the session and its players
    JoinReject = 5,      // host -> joiner: why not
    CreatePlayer = 6,    // joiner -> host: make my player
    PlayerId = 7,        // host -> joiner: your player's id
    PlayerAdded = 8,     // host -> the others: a player joined
    PlayerRemoved = 9,   // host -> all: a player left
    SessionUpdate = 10,  // host -> all: the session description changed
    App = 11,            // application data to one player or all
    Ping = 12,           // serial line keep-alive
    Bye = 13,            // serial line: the other end closed
};

// Where a peer answers: an IPv4 address in network order and a port.
struct PeerAddress {
    uint32_t host = 0;
    uint16_t port = 0;
    bool operator==(const PeerAddress&) const = default;
};

struct SessionInfo {
    GUID instance{};
    GUID application{};
    uint32_t flags = 0;
    uint32_t maxPlayers = 0;
    uint32_t currentPlayers = 0;
    uint32_t user[4] = {};
    std::string name;
    bool passwordRequired = false;
};

struct PlayerInfo {
    uint32_t id = 0;
    uint32_t order = 0;   // join order; the oldest player takes over a lost host
    PeerAddress address;  // 0:0 for the host itself (reached through its connection)
    std::string shortName;
    std::string longName;
};

constexpr size_t kMaxText = 255;
constexpr size_t kMaxPlayers = 16;

struct Message {
    Kind kind = Kind::Ping;
    GUID application{};               // EnumRequest
    SessionInfo session;              // EnumReply, JoinAccept, SessionUpdate
    uint16_t gamePort = 0;            // EnumReply
    GUID instance{};                  // JoinRequest
    std::string password;             // JoinRequest
    int32_t code = 0;                 // JoinReject
    PlayerInfo player;                // CreatePlayer (names), PlayerId, PlayerAdded
    std::vector<PlayerInfo> players;  // JoinAccept
    uint32_t id = 0;                  // PlayerRemoved
    uint32_t to = 0;                  // App: receiver id or DPID_ALLPLAYERS
    std::vector<uint8_t> payload;     // App: at most DPMAXMESSAGESIZE bytes decode
};

// Texts longer than kMaxText and player lists longer than kMaxPlayers are cut.
std::vector<uint8_t> Encode(const Message& message);
// True when the bytes are exactly one well-formed message.
bool Decode(const uint8_t* data, size_t size, Message& out);

}  // namespace dplay
