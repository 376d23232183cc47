// One peer's side of a DirectPlay session over a service provider's link:
// session searches, hosting, joining, the players of the session (every peer
// connected to every other), application and system messages for the local
// player, keep-alive and host migration.
//
// A thread of its own serves the link; the caller's thread blocks only while
// a join or a player creation waits for the host. One lock guards all state.
// Whom a message is from is always taken from the connection it came in on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "transport.h"

namespace dplay {

// Messages waiting for the local player beyond this count are dropped.
constexpr size_t kInboxLimit = 2048;

struct FoundSession {
    SessionInfo info;
    PeerAddress address;
    uint64_t seenMs = 0;
};

struct PlayerView {
    DPID id;
    std::string shortName;
    std::string longName;
    bool host = false;  // the session's current host
};

class Engine final : private TransportSink {
  public:
    Engine(std::unique_ptr<Transport> transport, const NetSettings& settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Starts or refreshes an asynchronous search (interval 0: one second).
    void Search(const GUID& application, DWORD intervalMs);
    void StopSearch();
    // Sessions heard of recently, in the order first heard.
    std::vector<FoundSession> Found(bool availableOnly);
    // Waits the given time for answers (a search that is not asynchronous).
    void WaitForAnswers(DWORD milliseconds);

    HRESULT Host(const DPSESSIONDESC2& desc);
    HRESULT Join(const GUID& instance, const char* password);
    HRESULT CreatePlayer(DPID* id, const DPNAME* name, HANDLE event);
    std::vector<PlayerView> Players();
    bool InSession();
    SessionInfo Session();
    std::string Password();
    HRESULT SetSession(const DPSESSIONDESC2& desc);
    HRESULT Send(DPID from, DPID to, const void* data, DWORD size, bool guaranteed);
    HRESULT Receive(DPID* from, DPID* to, void* data, DWORD* size);

  private:
    enum class Role { None, Host, Client };
    enum class JoinStep { Idle, Connecting, AwaitAccept, Accepted, AwaitPlayer, Done, Failed };

    struct Conn {
        bool connected = false;
        bool joining = false;  // at the host: sent a good join request
        DPID player = 0;
        uint64_t sinceMs = 0;
        std::deque<std::vector<uint8_t>> early;  // from a peer not yet announced
    };
    struct Player {
        PlayerInfo info;
        ConnId conn = 0;
        bool local = false;
    };
    struct Inbound {
        DPID from = 0;
        DPID to = 0;
        DWORD systemType = 0;  // 0: application data
        DPID player = 0;
        DWORD currentPlayers = 0;
        std::string shortName;
        std::string longName;
        bool hasShort = false;
        bool hasLong = false;
        std::vector<uint8_t> data;
    };

    void OnConnected(ConnId conn) override;
    void OnDisconnected(ConnId conn) override;
    void OnPacket(ConnId conn, const uint8_t* data, size_t size) override;
    void OnDatagram(const PeerAddress& from, const uint8_t* data, size_t size) override;

    void Run();
    void Housekeeping(uint64_t now);
    void HandleHostMessage(ConnId conn, Conn& c, const Message& m);
    void HandleClientMessage(ConnId conn, Conn& c, const Message& m);
    void HandleApp(DPID sender, const Message& m);
    void SendTo(ConnId conn, const Message& m, bool reliable);
    void SendToPeers(const Message& m, ConnId except);
    void AddRemote(const PlayerInfo& info, ConnId conn);
    void RemovePlayer(DPID id);
    void HostLost();
    void Abandon();
    void PushSystem(Inbound message);
    void PushInbound(Inbound message);
    void UpdatePlayerCount();
    void Identify(ConnId conn);
    bool WaitUntil(std::unique_lock<std::mutex>& lock, uint64_t timeoutMs, const std::function<bool()>& done);
    DPID NewPlayerId();
    Player* FindPlayer(DPID id);

    std::unique_ptr<Transport> transport_;
    NetSettings settings_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
    bool stop_ = false;

    Role role_ = Role::None;
    JoinStep join_ = JoinStep::Idle;
    HRESULT joinResult_ = DP_OK;
    GUID joinInstance_{};
    SessionInfo session_;
    std::string password_;
    std::map<ConnId, Conn> conns_;
    std::vector<Player> players_;  // join order
    ConnId hostConn_ = 0;
    DPID localId_ = 0;
    HANDLE event_ = nullptr;
    uint32_t nextOrder_ = 0;
    std::deque<Inbound> inbox_;

    bool searching_ = false;
    GUID searchApp_{};
    uint64_t searchInterval_ = 1000;
    uint64_t nextSearch_ = 0;
    std::vector<FoundSession> found_;

    std::mt19937 random_;
};

}  // namespace dplay
