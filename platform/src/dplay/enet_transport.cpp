// TCP/IP service provider link: ENet connections (channel 0 reliable,
// channel 1 unreliable, ENet's own pings and time-outs for keep-alive) and
// plain UDP datagrams for session searches.
#include <enet/enet.h>

#include <map>
#include <mutex>

#include "transport.h"

namespace dplay {
namespace {

// Incoming and outgoing connections share this limit, since one ENet host carries both; once it is
// reached, Connect gets no peer and returns 0.
constexpr size_t kPeerLimit = 32;
constexpr size_t kChannels = 2;
constexpr size_t kDatagramLimit = 2048;

bool StartEnet() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = enet_initialize() == 0; });
    return ok;
}

// Returns a bound socket or ENET_SOCKET_NULL, and closes the socket itself when the bind fails.
// Non-blocking matters because ReadDatagrams reads until nothing is left, with the engine's lock
// held. The shared option lets several programs on one machine ask for the same search port.
ENetSocket MakeDatagramSocket(uint16_t port, bool shared) {
    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (s == ENET_SOCKET_NULL) return s;
    enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(s, ENET_SOCKOPT_BROADCAST, 1);
    if (shared) enet_socket_set_option(s, ENET_SOCKOPT_REUSEADDR, 1);
    ENetAddress any{ENET_HOST_ANY, port};
    if (enet_socket_bind(s, &any) < 0) {
        enet_socket_destroy(s);
        return ENET_SOCKET_NULL;
    }
    return s;
}

class EnetTransport final : public Transport {
  public:
    EnetTransport(const TcpTarget& target, const NetSettings& settings)
        : target_(target), settings_(settings) {}

    // Peers belong to the host, so they are disconnected before enet_host_destroy frees them.
    // Start may have failed halfway, which is why the host and both sockets are checked first.
    ~EnetTransport() override {
        for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
        if (host_) {
            enet_host_flush(host_);
            enet_host_destroy(host_);
        }
        if (search_ != ENET_SOCKET_NULL) enet_socket_destroy(search_);
        if (listen_ != ENET_SOCKET_NULL) enet_socket_destroy(listen_);
    }

    // Must succeed before the link is used, because several methods use host_ unchecked. Port 0
    // lets the system choose the game port, which GamePort reports and search answers carry to the
    // joiner.
    HRESULT Start() {
        if (!StartEnet()) return DPERR_UNAVAILABLE;
        ENetAddress any{ENET_HOST_ANY, 0};
        host_ = enet_host_create(&any, kPeerLimit, kChannels, 0, 0);
        if (!host_) return DPERR_NOCONNECTION;
        std::string where = target_.host.empty() ? settings_.broadcast : target_.host;
        searchTarget_.port = target_.port ? target_.port : settings_.port;
        if (enet_address_set_host(&searchTarget_, where.c_str()) < 0) return DPERR_INVALIDPARAMS;
        return DP_OK;
    }

    void WaitForInput(int milliseconds) override {
        ENetSocketSet set;
        ENET_SOCKETSET_EMPTY(set);
        ENetSocket highest = host_->socket;
        ENET_SOCKETSET_ADD(set, host_->socket);
        for (ENetSocket s : {search_, listen_}) {
            if (s == ENET_SOCKET_NULL) continue;
            ENET_SOCKETSET_ADD(set, s);
            if (s > highest) highest = s;
        }
        enet_socketset_select(highest, &set, nullptr, static_cast<enet_uint32>(milliseconds));
    }

    void Service(TransportSink& sink) override {
        ReadDatagrams(search_, sink);
        ReadDatagrams(listen_, sink);
        ENetEvent event;
        while (host_ && enet_host_service(host_, &event, 0) > 0) {
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT: {
                    // Connect tags its peers through Adopt, so a peer without an id here was not
                    // started from this end and needs one now.
                    ConnId id = IdOf(event.peer);
                    if (!id) {  // a peer connecting to us
                        id = nextId_++;
                        Adopt(event.peer, id);
                    }
                    sink.OnConnected(id);
                    break;
                }
                case ENET_EVENT_TYPE_DISCONNECT: {
                    ConnId id = IdOf(event.peer);
                    // ENet reuses peer slots, so a tag left behind would make a later incoming
                    // connection look like this old one. The map entry also goes before the sink
                    // is told, so a call back with this id finds nothing.
                    event.peer->data = nullptr;
                    if (id) {
                        peers_.erase(id);
                        sink.OnDisconnected(id);
                    }
                    break;
                }
                case ENET_EVENT_TYPE_RECEIVE: {
                    ConnId id = IdOf(event.peer);
                    if (id) sink.OnPacket(id, event.packet->data, event.packet->dataLength);
                    // The received packet is ours to free, so the sink must copy any bytes it
                    // wants to keep.
                    enet_packet_destroy(event.packet);
                    break;
                }
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }
    }

    bool Listen() override {
        if (listen_ == ENET_SOCKET_NULL) listen_ = MakeDatagramSocket(settings_.port, true);
        return listen_ != ENET_SOCKET_NULL;
    }

    void SendSearch(const std::vector<uint8_t>& request) override {
        // The search socket opens on first use, on any free port. Answers come back to that port
        // and are picked up by Service.
        if (search_ == ENET_SOCKET_NULL) search_ = MakeDatagramSocket(0, false);
        if (search_ == ENET_SOCKET_NULL) return;
        ENetBuffer buffer{const_cast<uint8_t*>(request.data()), request.size()};
        enet_socket_send(search_, &searchTarget_, &buffer, 1);
    }

    void SendDatagram(const PeerAddress& to, const std::vector<uint8_t>& data) override {
        ENetSocket s = listen_ != ENET_SOCKET_NULL ? listen_ : search_;
        if (s == ENET_SOCKET_NULL) return;
        ENetAddress address{to.host, to.port};
        ENetBuffer buffer{const_cast<uint8_t*>(data.data()), data.size()};
        enet_socket_send(s, &address, &buffer, 1);
    }

    PeerAddress SessionAddress(const PeerAddress& answerFrom, uint16_t gamePort) override {
        // Answers leave from a datagram socket, so only the sender's host is used; the port for
        // ENet connections comes from the answer itself.
        return {answerFrom.host, gamePort};
    }

    uint16_t GamePort() const override { return host_->address.port; }

    ConnId Connect(const PeerAddress& to) override {
        ENetAddress address{to.host, to.port};
        // This only starts the handshake. The id can be used at once, but OnConnected comes from a
        // later Service pass.
        ENetPeer* peer = enet_host_connect(host_, &address, kChannels, 0);
        if (!peer) return 0;
        ConnId id = nextId_++;
        Adopt(peer, id);
        return id;
    }

    void Send(ConnId conn, const std::vector<uint8_t>& data, bool reliable) override {
        auto it = peers_.find(conn);
        if (it == peers_.end()) return;
        ENetPacket* packet =
            enet_packet_create(data.data(), data.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet takes over the packet when queuing succeeds; on failure it must be destroyed here.
        if (packet && enet_peer_send(it->second, reliable ? 0 : 1, packet) < 0) enet_packet_destroy(packet);
    }

    void Disconnect(ConnId conn) override {
        auto it = peers_.find(conn);
        if (it == peers_.end()) return;
        // enet_peer_disconnect_now raises no event, so the sink gets no OnDisconnected and the
        // caller must drop its own record of the connection.
        it->second->data = nullptr;
        enet_peer_disconnect_now(it->second, 0);
        peers_.erase(it);
    }

    PeerAddress RemoteAddress(ConnId conn) override {
        auto it = peers_.find(conn);
        if (it == peers_.end()) return {};
        return {it->second->address.host, it->second->address.port};
    }

    void Flush() override { enet_host_flush(host_); }

  private:
    static ConnId IdOf(ENetPeer* peer) {
        return static_cast<ConnId>(reinterpret_cast<uintptr_t>(peer->data));
    }

    // Ties id and peer together both ways: the tag serves events, the map serves calls made by id.
    void Adopt(ENetPeer* peer, ConnId id) {
        peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        peers_[id] = peer;
        enet_uint32 timeout = settings_.timeoutMs;
        enet_peer_timeout(peer, 0, timeout, timeout);
        // Pings go out at a quarter of the time-out, but at least twice a second: 1200 ms gives
        // 300, 10000 ms gives 500.
        enet_peer_ping_interval(peer, timeout / 4 < 500 ? timeout / 4 : 500);
    }

    void ReadDatagrams(ENetSocket s, TransportSink& sink) {
        if (s == ENET_SOCKET_NULL) return;
        uint8_t data[kDatagramLimit];
        // The cap bounds one pass, so a burst of datagrams can't hold up the ENet events; the rest
        // waits for the next pass.
        for (int i = 0; i < 256; ++i) {
            ENetAddress from{};
            ENetBuffer buffer{data, sizeof data};
            int n = enet_socket_receive(s, &from, &buffer, 1);
            if (n <= 0) return;  // nothing left, or a datagram larger than any search message
            sink.OnDatagram({from.host, from.port}, data, static_cast<size_t>(n));
        }
    }

    TcpTarget target_;
    NetSettings settings_;
    ENetHost* host_ = nullptr;
    ENetSocket search_ = ENET_SOCKET_NULL;
    ENetSocket listen_ = ENET_SOCKET_NULL;
    ENetAddress searchTarget_{};
    std::map<ConnId, ENetPeer*> peers_;
    // Ids start at 1 because 0 means no connection, both as Connect's result and for an untagged
    // peer.
    ConnId nextId_ = 1;
};

}  // namespace

std::unique_ptr<Transport> MakeEnetTransport(const TcpTarget& target, const NetSettings& settings,
                                             HRESULT& code) {
    auto transport = std::make_unique<EnetTransport>(target, settings);
    code = transport->Start();
    if (FAILED(code)) return nullptr;
    return transport;
}

}  // namespace dplay
