// The session layer in one process: connection choices and their addresses,
// the session and modem lists, hosting with a second peer joining, and the
// queue between the receive thread and the handlers.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "LIBWIN/network/ocNetwork.h"
#include "NetTestSupport.h"
#include "PeerProcess.h"
#include "dplay/wire.h"
#include "platform/testing.h"
#include "platform/testing_dplay.h"

#include <enet/enet.h>

namespace {

// Each test starts with the handlers installed and the connections listed. The delivery record is
// global and outlives a test, so it is emptied first. TearDown also runs after a failed assertion
// in the test body, so an armed failure does not reach the next test.
class SessionLayer : public ::testing::Test {
  protected:
    void SetUp() override {
        UseLoopbackSettings();
        g_Delivered.clear();
        ASSERT_EQ(SetupConnection(RecordApp, RecordSystem), 0);
        ASSERT_EQ(EnumConnections(), 0);
    }
    void TearDown() override {
        EXPECT_EQ(ShutdownConnection(), 0);
        platform::testing::DisarmAll();
    }
};

std::vector<uint8_t> Bytes(const void* data, size_t size) {
    auto* b = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(b, b + size);
}

std::vector<uint8_t> GuidBytes(const GUID& g) {
    return Bytes(&g, sizeof g);
}

// One row of the address table. The selection is stored as a function so that it runs inside the
// loop, just before its recorded address is taken.
struct AddressCase {
    const char* what;
    std::function<HRESULT()> select;
    HRESULT result;
    std::vector<platform::testing::RecordedAddressElement> elements;
};

// The rows for unavailable providers still expect their elements, so the address has to be built
// before the provider refuses it. A port without a host is expected to be left out.
TEST_F(SessionLayer, EachSelectionBuildsItsAddressElementsInOrder) {
    uint16_t port = 2300;
    DPCOMPORTADDRESS com{2, 56000, ONESTOPBIT, NOPARITY, DPCPA_RTSDTRFLOW};
    // clang-format off
    std::vector<AddressCase> cases = {
        {"tcp, no host",         [] { return SelectTCPIP(nullptr, 0); },          DP_OK,
         {{DPAID_ServiceProvider, GuidBytes(DPSPGUID_TCPIP)}}},
        {"tcp, port w/o host",   [] { return SelectTCPIP(nullptr, 2300); },       DP_OK,
         {{DPAID_ServiceProvider, GuidBytes(DPSPGUID_TCPIP)}}},
        {"tcp, host, port 0",    [] { return SelectTCPIP("127.0.0.1", 0); },      DP_OK,
         {{DPAID_ServiceProvider, GuidBytes(DPSPGUID_TCPIP)}, {DPAID_INet, Bytes("127.0.0.1", 10)}}},
        {"tcp, host and port",   [] { return SelectTCPIP("127.0.0.1", 2300); },   DP_OK,
         {{DPAID_ServiceProvider, GuidBytes(DPSPGUID_TCPIP)}, {DPAID_INet, Bytes("127.0.0.1", 10)},
          {DPAID_INetPort, Bytes(&port, 2)}}},
        {"ipx",                  [] { return SelectIPX(); },                      DPERR_UNAVAILABLE,
         {{DPAID_ServiceProvider, GuidBytes(DPSPGUID_IPX)}}},
        {"modem, no number",     [] { return SelectModem("Fax 56k", nullptr); },  DPERR_UNAVAILABLE,
         {{DPAID_ServiceProvider, GuidBytes(DPSPGUID_MODEM)}, {DPAID_Modem, Bytes("Fax 56k", 8)}}},
        {"modem and number",     [] { return SelectModem("Fax 56k", "5551234"); }, DPERR_UNAVAILABLE,
         {{DPAID_ServiceProvider, GuidBytes(DPSPGUID_MODEM)}, {DPAID_Modem, Bytes("Fax 56k", 8)},
          {DPAID_Phone, Bytes("5551234", 8)}}},
        {"serial",               [&] { return SelectSerial(&com); },              DP_OK,
         {{DPAID_ServiceProvider, GuidBytes(DPSPGUID_SERIAL)}, {DPAID_ComPort, Bytes(&com, 20)}}},
    };
    // clang-format on
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.select(), c.result);
        // Taken on every round, so each row is compared with the address of its own selection.
        auto got = platform::testing::TakeLastConnectionAddress();
        // This must stop the test on a mismatch, because the loop below indexes both vectors with
        // the same i.
        ASSERT_EQ(got.size(), c.elements.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(got[i].type == c.elements[i].type) << "element " << i;
            EXPECT_EQ(got[i].data, c.elements[i].data) << "element " << i;
        }
    }
}

TEST_F(SessionLayer, MissingModemOrPortIsRefusedAndKeepsTheObject) {
    ASSERT_EQ(SelectTCPIP(nullptr, 0), DP_OK);
    IDirectPlay4A* before = g_DirectPlay;
    ASSERT_NE(before, nullptr);
    // Takes away the address recorded by the successful TCP/IP selection, so the empty result at
    // the end speaks only for the two refused calls.
    platform::testing::TakeLastConnectionAddress();
    EXPECT_EQ(SelectModem(nullptr, "5551234"), E_INVALIDARG);
    EXPECT_EQ(SelectSerial(nullptr), E_INVALIDARG);
    EXPECT_EQ(g_DirectPlay, before);
    EXPECT_TRUE(platform::testing::TakeLastConnectionAddress().empty());
}

TEST_F(SessionLayer, UnavailableProvidersListNothing) {
    EXPECT_EQ(GetModemCount(), 0);
    char* name = nullptr;
    // These getters answer 1 for success and 0 for an index outside the list, so with no modems
    // even index 0 is refused.
    EXPECT_EQ(GetModemName(0, &name), 0);
    EXPECT_EQ(GetModemName(-1, &name), 0);
    EXPECT_EQ(SelectIPX(), DPERR_UNAVAILABLE);
    EXPECT_LT(FindSessions(0), 0);
    EXPECT_EQ(GetSessionCount(), 0);
}

// The two failures are tried one after the other. Without a lobby no address can be built, so
// SelectTCPIP fails too; the lobby is then created properly, so that the second failure comes from
// creating the DirectPlay object alone.
TEST_F(SessionLayer, FailedCreationIsReported) {
    platform::testing::Arm(platform::testing::kDplayLobby);
    EXPECT_EQ(EnumConnections(), E_OUTOFMEMORY);
    EXPECT_EQ(g_Lobby, nullptr);
    EXPECT_LT(SelectTCPIP(nullptr, 0), 0);
    platform::testing::DisarmAll();
    ASSERT_EQ(EnumConnections(), 0);
    platform::testing::Arm(platform::testing::kDplayCreate);
    EXPECT_EQ(SelectTCPIP(nullptr, 0), E_OUTOFMEMORY);
    EXPECT_EQ(g_DirectPlay, nullptr);
}

// A host that answers every search with seventeen sessions.
class CrowdedHost {
  public:
    explicit CrowdedHost(uint16_t port) {
        socket_ = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        // Address reuse has to be set before the bind to have an effect on it. The socket is
        // non-blocking so that Serve keeps coming back to look at stop_.
        enet_socket_set_option(socket_, ENET_SOCKOPT_REUSEADDR, 1);
        enet_socket_set_option(socket_, ENET_SOCKOPT_NONBLOCK, 1);
        ENetAddress any{ENET_HOST_ANY, port};
        bound_ = enet_socket_bind(socket_, &any) == 0;
        // The thread starts last, when the socket and bound_ are already set, since it uses the
        // socket straight away.
        thread_ = std::thread([this] { Serve(); });
    }
    ~CrowdedHost() {
        // The order matters: the flag lets Serve end, the join waits for it, and only then may the
        // socket it uses be destroyed.
        stop_ = true;
        thread_.join();
        enet_socket_destroy(socket_);
    }
    bool bound_ = false;

  private:
    void Serve() {
        // The cap ends the thread even if stop_ is never set. An idle round sleeps 5 ms, so 2000
        // of them last at least ten seconds.
        for (int loops = 0; !stop_ && loops < 2000; ++loops) {
            uint8_t data[2048];
            ENetAddress from{};
            ENetBuffer buffer{data, sizeof data};
            int n = enet_socket_receive(socket_, &from, &buffer, 1);
            dplay::Message request;
            // The tests depend on their order: a negative n cast to size_t would become a huge
            // length, and request.kind means something only after Decode succeeds.
            if (n <= 0 || !dplay::Decode(data, static_cast<size_t>(n), request) ||
                request.kind != dplay::Kind::EnumRequest) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            for (uint32_t i = 0; i < 17; ++i) {
                dplay::Message reply;
                reply.kind = dplay::Kind::EnumReply;
                // Instances count from 1 and names from 0, so the entry at index 0 has Data1 equal
                // to 1 and the name "S0", and the seventeenth is "S16".
                reply.session.instance = GUID{i + 1, 0, 0, {}};
                reply.session.application = kGameApplicationGuid;
                reply.session.maxPlayers = 8;
                reply.session.currentPlayers = 1;
                reply.session.name = "S" + std::to_string(i);
                reply.gamePort = 9;
                std::vector<uint8_t> bytes = dplay::Encode(reply);
                ENetBuffer out{bytes.data(), bytes.size()};
                enet_socket_send(socket_, &from, &out, 1);
            }
        }
    }
    ENetSocket socket_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(SessionLayer, SeventeenthSessionIsNotListedAndGettersCheckTheirIndex) {
    char* name = nullptr;
    EXPECT_EQ(GetSessionName(-1, &name), 0);
    EXPECT_EQ(GetSessionName(0, &name), 0);
    ASSERT_EQ(enet_initialize(), 0);
    // The host listens on the port that SetUp put into the environment, which is where the
    // searches below are sent.
    CrowdedHost host(static_cast<uint16_t>(std::atoi(std::getenv("TIDEWAKE_NET_PORT"))));
    ASSERT_TRUE(host.bound_);
    ASSERT_EQ(SelectTCPIP(nullptr, 0), DP_OK);
    // Replies arrive between calls, so the search is repeated until the list is full, for at most
    // 100 rounds of 30 ms, about three seconds.
    for (int i = 0; i < 100 && GetSessionCount() < 16; ++i) {
        ASSERT_EQ(FindSessions(0), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // Seventeen sessions are offered and sixteen kept, so index 15 is the last valid one and 16
    // must be refused by every getter.
    ASSERT_EQ(GetSessionCount(), 16);
    EXPECT_EQ(GetSessionName(16, &name), 0);
    EXPECT_EQ(GetSessionName(-1, &name), 0);
    ASSERT_EQ(GetSessionName(15, &name), 1);
    EXPECT_STREQ(name, "S15");
    GUID guid{};
    uint32_t players = 0;
    EXPECT_EQ(GetSessionGuid(16, &guid), 0);
    EXPECT_EQ(GetSessionMaxPlayers(16, &players), 0);
    EXPECT_EQ(GetSessionCurrentPlayers(-1, &players), 0);
    ASSERT_EQ(GetSessionGuid(0, &guid), 1);
    EXPECT_EQ(guid.Data1, 1u);
    ASSERT_EQ(GetSessionMaxPlayers(0, &players), 1);
    EXPECT_EQ(players, 8u);
    EXPECT_EQ(StopFindSessions(), 0);
    // Stopping the search is expected to empty the list as well.
    EXPECT_EQ(GetSessionCount(), 0);
}

TEST_F(SessionLayer, HostSeesJoinerAndItsMessagesInOrderButNoShortOnes) {
    ASSERT_EQ(SelectTCPIP(nullptr, 0), DP_OK);
    GUID instance{};
    DPID self = 0;
    // The 7 and 3 near the end are the session's first two user values, read back further down
    // through GetSessionUserData.
    ASSERT_EQ(HostSession(&instance, "Ann|Reef", nullptr, "Ann", "Reef", 8, &self, 0, 7, 3, 0, 0), DP_OK);
    EXPECT_NE(self, 0u);
    RawPeer peer;
    ASSERT_EQ(peer.Join("Bob", "Cove"), DP_OK);
    DPID host = 0;
    EXPECT_EQ(GetHostPlayerId(&host), DP_OK);  // the host names itself, not the joiner
    EXPECT_EQ(host, self);
    // The join has finished on the peer's side, but the handlers run only while this thread
    // dispatches, so the new player's message is still to be fetched.
    ASSERT_TRUE(DispatchUntil([] { return !g_Delivered.empty(); }));
    ASSERT_TRUE(g_Delivered[0].system);
    DWORD type;
    std::memcpy(&type, g_Delivered[0].data.data(), 4);
    EXPECT_EQ(type, DPSYS_CREATEPLAYERORGROUP);
    EXPECT_EQ(g_Delivered[0].shortName, "Bob");
    EXPECT_EQ(g_Delivered[0].longName, "Cove");
    EXPECT_EQ(g_Delivered[0].from, DPID_SYSMSG);
    EXPECT_EQ(g_Delivered[0].to, self);
    ASSERT_EQ(ListPlayers(&instance), DP_OK);
    EXPECT_EQ(GetPlayerCount(), 2);
    // user3 starts at 9 so that reading 0 shows it was written. The fourth value is not wanted,
    // and its pointer may be null.
    DWORD user1 = 0, user2 = 0, user3 = 9;
    ASSERT_EQ(GetSessionUserData(&user1, &user2, &user3, nullptr), DP_OK);
    EXPECT_EQ(user1, 7u);
    EXPECT_EQ(user2, 3u);
    EXPECT_EQ(user3, 0u);

    // Sent while no frame runs: all wait in the queue and come in order.
    g_Delivered.clear();
    // The two-byte message is accepted for sending but must not reach the handlers. It goes first,
    // so if it were delivered it would sit at index 0 and upset the comparison below.
    EXPECT_EQ(peer.Send(0, "hi", 2, true), DPERR_PENDING);
    for (const char* text : {"one!", "two!!", "three!"})
        EXPECT_EQ(peer.Send(self, text, static_cast<DWORD>(std::strlen(text)), true), DPERR_PENDING);
    // Gives the messages time to arrive while nothing dispatches, so that they have to be held in
    // the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(DispatchUntil([] { return g_Delivered.size() >= 3; }));
    // The condition is never true, so this dispatches for the full 100 ms and would catch a fourth
    // message before the count is checked.
    DispatchUntil([] { return false; }, std::chrono::milliseconds(100));
    ASSERT_EQ(g_Delivered.size(), 3u);
    const char* expected[] = {"one!", "two!!", "three!"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(g_Delivered[i].system);
        EXPECT_EQ(std::string(g_Delivered[i].data.begin(), g_Delivered[i].data.end()), expected[i]);
        EXPECT_EQ(g_Delivered[i].from, peer.id);
        EXPECT_EQ(g_Delivered[i].to, self);
    }

    EXPECT_EQ(SendToPlayer(self, 0, "back", 4, 0), DPERR_PENDING);
    DPID from = 0;
    auto back = peer.ReceiveApp(std::chrono::seconds(5), &from);
    EXPECT_EQ(std::string(back.begin(), back.end()), "back");
    EXPECT_EQ(from, self);
    // One byte over the limit. The data pointer is null, so the size has to be refused before any
    // byte is read.
    EXPECT_EQ(SendToPlayer(self, 0, nullptr, DPMAXMESSAGESIZE + 1, 1), DPERR_SENDTOOBIG);
    // The peer's player does not belong to this side, so nothing may be sent in its name.
    EXPECT_EQ(SendToPlayer(peer.id, 0, "fake", 4, 1), DPERR_INVALIDPLAYER);

    // A session closed to joiners is no longer offered.
    ASSERT_EQ(SetJoinDisabled(1), DP_OK);
    RawPeer late;
    // The long wait gives a reply time to come, without which a count of zero would say little.
    EXPECT_EQ(late.CountSessions(std::chrono::milliseconds(1500)), 0);

    // Emptied so that index 0 is the message about the peer leaving, whose name must still be
    // known at that point.
    g_Delivered.clear();
    peer.Close();
    ASSERT_TRUE(DispatchUntil([] { return !g_Delivered.empty(); }));
    std::memcpy(&type, g_Delivered[0].data.data(), 4);
    EXPECT_EQ(type, DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(g_Delivered[0].shortName, "Bob");
}

// One row of the password table; a null password on either side means that none is given.
struct JoinCase {
    const char* what;
    const char* hostPassword;
    const char* joinPassword;
    DWORD maxPlayers;
    HRESULT result;
};

// With a limit of 1 the host itself fills the session, so the search does not offer it and Join
// uses up all its tries before returning DPERR_NOSESSIONS. Wrong passwords are refused later, when
// the found session is opened.
TEST_F(SessionLayer, TheHostRefusesWrongPasswordsAndFullSessions) {
    // clang-format off
    const JoinCase cases[] = {
        {"open session",      nullptr,  nullptr,  8, DP_OK},
        {"right password",    "marlin", "marlin", 8, DP_OK},
        {"no password",       "marlin", nullptr,  8, DPERR_INVALIDPASSWORD},
        {"wrong password",    "marlin", "tuna",   8, DPERR_INVALIDPASSWORD},
        {"full: not offered", nullptr,  nullptr,  1, DPERR_NOSESSIONS},
    };
    // clang-format on
    ASSERT_EQ(SelectTCPIP(nullptr, 0), DP_OK);
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        GUID instance{};
        DPID self = 0;
        ASSERT_EQ(HostSession(&instance, "Ann|Reef", c.hostPassword, "Ann", "Reef", c.maxPlayers, &self, 0, 0,
                              0, 0, 0),
                  DP_OK);
        RawPeer peer;
        EXPECT_EQ(peer.Join("Bob", "Cove", c.joinPassword), c.result);
        ASSERT_EQ(ListPlayers(&instance), DP_OK);
        // The host always counts as one player, so 1 after a refusal shows that the refused peer
        // left no player behind.
        EXPECT_EQ(GetPlayerCount(), c.result == DP_OK ? 2 : 1);
        // Closed on every round, so that the next peer cannot find the session of an earlier row.
        ASSERT_EQ(CloseSession(), DP_OK);
    }
}

TEST_F(SessionLayer, JoinDisabledRefusesAPeerThatFoundTheSessionBefore) {
    ASSERT_EQ(SelectTCPIP(nullptr, 0), DP_OK);
    GUID instance{};
    DPID self = 0;
    ASSERT_EQ(HostSession(&instance, "Ann|Reef", nullptr, "Ann", "Reef", 8, &self, 0, 0, 0, 0, 0), DP_OK);
    RawPeer peer;
    // The search has to come before joining is disabled, because a closed session is no longer
    // listed. The peer keeps the instance, so the refusal below comes from the host and not from
    // the search.
    ASSERT_EQ(peer.CountSessionsOnceFound(), 1);
    ASSERT_EQ(SetJoinDisabled(1), DP_OK);
    EXPECT_EQ(peer.JoinFound("Bob", "Cove"), DPERR_NONEWPLAYERS);
    ASSERT_EQ(SetJoinDisabled(0), DP_OK);
    // The same peer joins with the same stored instance, which shows that a refused attempt does
    // not spoil its connection.
    EXPECT_EQ(peer.JoinFound("Bob", "Cove"), DP_OK);
}

TEST_F(SessionLayer, ATypedHostAndPortIsAskedDirectly) {
    ASSERT_EQ(SelectTCPIP(nullptr, 0), DP_OK);
    GUID instance{};
    DPID self = 0;
    ASSERT_EQ(HostSession(&instance, "Ann|Reef", nullptr, "Ann", "Reef", 8, &self, 0, 0, 0, 0, 0), DP_OK);
    // Read before the variable is replaced below; the running host stays on this port.
    auto hostPort = static_cast<uint16_t>(std::atoi(std::getenv("TIDEWAKE_NET_PORT")));
    // Later searches broadcast to a port where nobody answers.
    ::setenv("TIDEWAKE_NET_PORT", std::to_string(OwnSearchPort()).c_str(), 1);
    RawPeer broadcaster;
    // This is the control: broadcasting finds nothing on the new port, so the join that follows
    // can only succeed through the typed address.
    EXPECT_EQ(broadcaster.CountSessions(std::chrono::milliseconds(400)), 0);
    RawPeer direct("127.0.0.1", hostPort);
    EXPECT_EQ(direct.Join("Bob", "Cove"), DP_OK);
}

TEST_F(SessionLayer, FailedJoinLeavesNoSessionOpen) {
    ASSERT_EQ(SelectTCPIP(nullptr, 0), DP_OK);
    GUID nowhere{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    DPID id = 0;
    EXPECT_LT(JoinSession(&nowhere, nullptr, "Bob", "Cove", &id, 0), 0);
    // A failed join must leave the caller's id at 0, and the calls below must fail because no
    // session remains.
    EXPECT_EQ(id, 0u);
    EXPECT_LT(CloseSession(), 0);  // nothing is open
    EXPECT_LT(SendToPlayer(id, 0, "data", 4, 1), 0);
    EXPECT_LT(SetJoinDisabled(1), 0);
}

// This runs without the fixture, whose SetUp would already have set up the connection, so the
// first shutdown meets a layer this test has not started.
TEST(SessionLayerLifecycle, ShutdownBeforeSetupAndTwiceIsHarmless) {
    EXPECT_EQ(ShutdownConnection(), 0);
    EXPECT_EQ(ShutdownConnection(), 0);
    ASSERT_EQ(SetupConnection(RecordApp, RecordSystem), 0);
    EXPECT_NE(g_ReceiveThread, nullptr);
    EXPECT_EQ(ShutdownConnection(), 0);
    EXPECT_EQ(ShutdownConnection(), 0);
    // The thread existed after setup, so a null handle here shows that shutdown cleared it, also
    // when called a second time.
    EXPECT_EQ(g_ReceiveThread, nullptr);
    EXPECT_EQ(g_DirectPlay, nullptr);
    EXPECT_EQ(CloseSession(), E_FAIL);
    DispatchNetMessages();  // nothing queued, no handler needed
}

}  // namespace
