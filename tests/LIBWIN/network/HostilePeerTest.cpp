// A peer that does not play by the rules, speaking raw ENet to a host run by
// the session layer: oversize, truncated and malformed packets, control
// messages only the host may send, messages claiming another sender or
// receiver, and a flood. The host stays up, bounded, and every message that
// reaches a handler carries the sender the connection belongs to.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "LIBWIN/network/ocNetwork.h"
#include "NetTestSupport.h"
#include "dplay/wire.h"

namespace {

// The client side of the tests: it owns one ENet host with a single connection and builds its
// packets itself, so it can send what a regular client would not. Connect must succeed before
// anything is sent or awaited.
class HostilePeer {
  public:
    HostilePeer() {
        enet_initialize();
        // No address, as it only connects outwards: one peer, two channels, no bandwidth limits.
        // SendRaw uses channel 0 for reliable packets and 1 for the rest.
        host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    }
    ~HostilePeer() {
        // The peer belongs to the host, so it has to be disconnected before the host is destroyed.
        if (peer_) enet_peer_disconnect_now(peer_, 0);
        enet_host_destroy(host_);
    }

    // Asks the search port for the session and connects to its game port.
    bool Connect(uint16_t searchPort) {
        ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        // A receive gives up after 200 ms, so the 20 tries below wait about four seconds at most.
        enet_socket_set_option(s, ENET_SOCKOPT_RCVTIMEO, 200);
        ENetAddress to{};
        enet_address_set_host(&to, "127.0.0.1");
        to.port = searchPort;
        dplay::Message request;
        request.kind = dplay::Kind::EnumRequest;
        request.application = kGameApplicationGuid;
        std::vector<uint8_t> bytes = dplay::Encode(request);
        dplay::Message reply;
        bool answered = false;
        for (int i = 0; i < 20 && !answered; ++i) {
            ENetBuffer out{bytes.data(), bytes.size()};
            // The request is sent again on each try, because a datagram may be lost.
            enet_socket_send(s, &to, &out, 1);
            uint8_t data[2048];
            ENetBuffer in{data, sizeof data};
            ENetAddress from{};
            int n = enet_socket_receive(s, &from, &in, 1);
            // n is 0 on a timeout and negative on an error, so it is tested before the cast to
            // size_t.
            answered = n > 0 && dplay::Decode(data, static_cast<size_t>(n), reply) &&
                       reply.kind == dplay::Kind::EnumReply;
        }
        enet_socket_destroy(s);
        if (!answered) return false;
        instance = reply.session.instance;
        // The address stays the same; only the port changes from the search port to the game port.
        to.port = reply.gamePort;
        peer_ = enet_host_connect(host_, &to, 2, 0);
        return Expect(ENET_EVENT_TYPE_CONNECT).type == ENET_EVENT_TYPE_CONNECT;
    }

    void SendRaw(const std::vector<uint8_t>& bytes, bool reliable = true) {
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer_, reliable ? 0 : 1, packet);
        // enet_peer_send only queues the packet, which ENet then owns; the flush puts it on the
        // wire now and not at the next service call.
        enet_host_flush(host_);
    }
    void Send(const dplay::Message& m, bool reliable = true) { SendRaw(dplay::Encode(m), reliable); }

    // The next decoded packet within the time.
    bool Next(dplay::Message& out, int ms = 3000) {
        ENetEvent event = Expect(ENET_EVENT_TYPE_RECEIVE, ms);
        if (event.type != ENET_EVENT_TYPE_RECEIVE) return false;
        // False means either that nothing came in time or that the packet could not be decoded.
        // The packet is released in both outcomes, after Decode has read it.
        bool ok = dplay::Decode(event.packet->data, event.packet->dataLength, out);
        enet_packet_destroy(event.packet);
        return ok;
    }

    // Keeps the connection served (acknowledgements) for a while.
    void Pump(int ms) { Expect(ENET_EVENT_TYPE_NONE, ms); }

    GUID instance{};

  private:
    // Serves the connection until an event of the wanted type arrives, dropping others on the way,
    // received packets included. Waiting for NONE never matches, so Pump runs for its full time
    // and discards replies. A returned RECEIVE event leaves its packet for the caller to destroy;
    // on timeout the type is NONE.
    ENetEvent Expect(ENetEventType type, int ms = 3000) {
        ENetEvent event{};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            if (enet_host_service(host_, &event, 10) > 0) {
                if (event.type == type) return event;
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            }
        }
        return ENetEvent{};
    }
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

class HostileTraffic : public ::testing::Test {
  protected:
    // The session must be hosted before the peer connects, because Connect waits for a reply that
    // describes it. The search port is read from the environment, so the variable has to be set by
    // then.
    void SetUp() override {
        UseLoopbackSettings();
        g_Delivered.clear();
        ASSERT_EQ(SetupConnection(RecordApp, RecordSystem), 0);
        ASSERT_EQ(EnumConnections(), 0);
        ASSERT_EQ(SelectTCPIP(nullptr, 0), 0);
        ASSERT_EQ(HostSession(&instance_, "Ann|Reef", nullptr, "Ann", "Reef", 8, &self_, 0, 1, 1, 0, 0), 0);
        ASSERT_TRUE(peer_.Connect(static_cast<uint16_t>(std::atoi(std::getenv("TIDEWAKE_NET_PORT")))));
    }
    void TearDown() override { EXPECT_EQ(ShutdownConnection(), 0); }

    // Goes through the regular steps, a join request and then a new player, and returns the
    // player's id, or 0 if a step fails.
    DPID JoinProperly() {
        dplay::Message join;
        join.kind = dplay::Kind::JoinRequest;
        join.instance = peer_.instance;
        peer_.Send(join);
        dplay::Message reply;
        if (!peer_.Next(reply) || reply.kind != dplay::Kind::JoinAccept) return 0;
        dplay::Message create;
        create.kind = dplay::Kind::CreatePlayer;
        create.player.shortName = std::string(300, 'x');  // longer than any name field
        peer_.Send(create);
        // Other packets may arrive before the id, so up to five are looked at.
        for (int i = 0; i < 5; ++i) {
            if (peer_.Next(reply) && reply.kind == dplay::Kind::PlayerId) return reply.player.id;
        }
        return 0;
    }

    // Leaves the sender unset; size counts only the payload, not what Encode adds.
    dplay::Message App(DPID to, size_t size, uint8_t fill = 'a') {
        dplay::Message m;
        m.kind = dplay::Kind::App;
        m.to = to;
        m.payload.assign(size, fill);
        return m;
    }

    GUID instance_{};
    DPID self_ = 0;
    HostilePeer peer_;
};

TEST_F(HostileTraffic, MessagesBeforeJoiningAndBadJoinsReachNobody) {
    peer_.Send(App(0, 16));
    dplay::Message join;
    join.kind = dplay::Kind::JoinRequest;
    // An instance that does not match the hosted session, so the join must be refused.
    join.instance = GUID{1, 2, 3, {}};
    peer_.Send(join);
    dplay::Message reply;
    // The first packet back is the rejection, so the early App message got no answer of its own.
    ASSERT_TRUE(peer_.Next(reply));
    EXPECT_EQ(reply.kind, dplay::Kind::JoinReject);
    EXPECT_EQ(reply.code, DPERR_NOSESSIONS);
    dplay::Message create;  // a player without a join
    create.kind = dplay::Kind::CreatePlayer;
    peer_.Send(create);
    peer_.Pump(300);
    // The condition is never true, so this dispatches for the full 200 ms and gives a wrong
    // message time to show up.
    DispatchUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(g_Delivered.empty());
    ASSERT_EQ(ListPlayers(&instance_), 0);
    // The one player is the host's own.
    EXPECT_EQ(GetPlayerCount(), 1);
}

TEST_F(HostileTraffic, BadPacketsAreDroppedAndTheSenderComesFromTheConnection) {
    DPID hostile = JoinProperly();
    ASSERT_NE(hostile, 0u);
    ASSERT_TRUE(DispatchUntil([] { return !g_Delivered.empty(); }));
    EXPECT_EQ(g_Delivered[0].shortName, std::string(255, 'x'));
    // Drops the notice about the new player, so that only what follows is counted.
    g_Delivered.clear();

    std::vector<uint8_t> good = dplay::Encode(App(0, 8, 'g'));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 6);
    // One byte over the limit; the message to self_ below is exactly at the limit and must pass.
    std::vector<uint8_t> oversize = dplay::Encode(App(0, DPMAXMESSAGESIZE + 1));
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    peer_.SendRaw(truncated);
    peer_.SendRaw(oversize);
    peer_.SendRaw(badMagic);
    peer_.SendRaw({});
    peer_.Send(App(0, 2));           // too short for a type word
    peer_.Send(App(0x12345678, 8));  // for a player who is not here
    // Control messages only a host sends, and a claim that the host left.
    dplay::Message forged;
    forged.kind = dplay::Kind::PlayerAdded;
    forged.player = {self_ + 1, 0, {0x0100007F, 9}, "Eve", "Evil"};
    peer_.Send(forged);
    forged.kind = dplay::Kind::PlayerRemoved;
    forged.id = self_;
    peer_.Send(forged);
    forged.kind = dplay::Kind::SessionUpdate;
    forged.session.instance = instance_;
    forged.session.maxPlayers = 1;
    peer_.Send(forged);
    forged.kind = dplay::Kind::JoinAccept;
    peer_.Send(forged);
    peer_.Send(App(self_, DPMAXMESSAGESIZE, 'm'));  // the largest allowed, to the host itself
    peer_.Send(App(0, 8, 'g'));
    peer_.Pump(300);

    ASSERT_TRUE(DispatchUntil([] { return g_Delivered.size() >= 2; }));
    // Keeps dispatching after the two expected messages, so that a third one would be caught by
    // the exact count.
    DispatchUntil([] { return false; }, std::chrono::milliseconds(200));
    ASSERT_EQ(g_Delivered.size(), 2u);
    EXPECT_EQ(g_Delivered[0].data.size(), DPMAXMESSAGESIZE);
    EXPECT_EQ(g_Delivered[1].data, std::vector<uint8_t>(8, 'g'));
    for (const Delivered& d : g_Delivered) {
        EXPECT_FALSE(d.system);
        // App never fills in a sender, so this id must come from the connection.
        EXPECT_EQ(d.from, hostile);
        EXPECT_EQ(d.to, self_);
    }
    ASSERT_EQ(ListPlayers(&instance_), 0);
    // Host and peer: the forged PlayerAdded and PlayerRemoved changed nothing.
    EXPECT_EQ(GetPlayerCount(), 2);
    DWORD user1 = 0;
    ASSERT_EQ(GetSessionUserData(&user1, nullptr, nullptr, nullptr), 0);
    // Still the value given to HostSession, so the forged SessionUpdate was not applied.
    EXPECT_EQ(user1, 1u);
}

TEST_F(HostileTraffic, AFloodCostsBoundedMemory) {
    ASSERT_NE(JoinProperly(), 0u);
    ASSERT_TRUE(DispatchUntil([] { return !g_Delivered.empty(); }));
    g_Delivered.clear();
    // Far more than the queue holds, sent while no frame runs.
    for (int burst = 0; burst < 20; ++burst) {
        // 10,000 messages in all, alternately reliable and unreliable, so both paths are loaded.
        for (int i = 0; i < 500; ++i) peer_.Send(App(0, 64), (i % 2) == 0);
        peer_.Pump(20);
    }
    peer_.Pump(1500);
    // A single dispatch, so the count below shows what had been queued and is held against
    // kNetQueueLimit.
    DispatchNetMessages();
    EXPECT_GT(g_Delivered.size(), 0u);
    EXPECT_LE(g_Delivered.size(), kNetQueueLimit);
    // The host still works afterwards.
    g_Delivered.clear();
    peer_.Send(App(0, 8, 'z'));
    peer_.Pump(200);
    // Flood messages may still arrive first, so only the last one delivered is compared.
    ASSERT_TRUE(DispatchUntil(
        [] { return !g_Delivered.empty() && g_Delivered.back().data == std::vector<uint8_t>(8, 'z'); }));
}

}  // namespace
