// What the lobby's and the game's senders put on the wire, read by a second
// peer of a loopback session.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "LIBWIN/network/ocNetwork.h"
#include "NetTestSupport.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/net/OcNetMessages.h"
#include "platform/testing.h"

namespace {

using std::chrono::seconds;

// The test process hosts a session as Ann while peer_ joins it as Bob. The senders read the
// globals g_LocalPlayerId and g_IsHost, so both are set once HostSession has given the local id.
class Senders : public ::testing::Test {
  protected:
    void SetUp() override {
        UseLoopbackSettings();
        ResetLobbyState();
        ASSERT_EQ(SetupConnection(OnLobbyMessage, OnLobbySystemMessage), 0);
        ASSERT_EQ(EnumConnections(), 0);
        ASSERT_EQ(SelectTCPIP(nullptr, 0), DP_OK);
        GUID instance{};
        DPID self = 0;
        ASSERT_EQ(HostSession(&instance, "Ann|Reef", nullptr, "Ann", "Reef", 8, &self, 0, 3, 2, 0, 0), DP_OK);
        g_LocalPlayerId = self;
        g_IsHost = 1;
        ASSERT_EQ(peer_.Join("Bob", "Cove"), DP_OK);
    }
    // The peer leaves before the connection is shut down. g_NetGameOn is cleared so that game
    // senders do not stay switched on for a later test.
    void TearDown() override {
        peer_.Close();
        EXPECT_EQ(ShutdownConnection(), 0);
        g_NetGameOn = 0;
        platform::testing::DisarmAll();
    }
    // Waits up to five seconds for the peer's next message. Messages come one per call, so each
    // send must be read before the next is checked. A wrong sender id is reported, but the bytes
    // are still returned.
    std::vector<uint8_t> Next() {
        DPID from = 0;
        auto bytes = peer_.ReceiveApp(seconds(5), &from);
        EXPECT_EQ(from, g_LocalPlayerId);
        return bytes;
    }
    RawPeer peer_;
};

TEST_F(Senders, LobbyMessagesGoOutByteForByte) {
    ASSERT_EQ(SendChatMessage("Ann> hi"), 1);
    // Type 0 fills four bytes, then the seven characters of the text are followed by five zeros,
    // 16 bytes in all.
    EXPECT_EQ(Next(), (std::vector<uint8_t>{0, 0, 0, 0, 'A', 'n', 'n', '>', ' ', 'h', 'i', 0, 0, 0, 0, 0}));
    ASSERT_EQ(SendReady(1), 1);
    EXPECT_EQ(Next(), (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0}));
    ASSERT_EQ(SendBoat(0xFF), 1);
    EXPECT_EQ(Next(), (std::vector<uint8_t>{5, 0, 0, 0, 0xFF, 0, 0, 0}));
    ASSERT_EQ(SendStart(), 1);
    EXPECT_EQ(Next(), (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(SendEject(peer_.id), 1);
    // The ejected player's id picks who receives the message and is not in the bytes, so the
    // payload is zero.
    EXPECT_EQ(Next(), (std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0, 0}));
    g_PlayerTable[0] = {1, g_LocalPlayerId, "Ann", "Reef", 1, {}, 4};
    ASSERT_EQ(SendPlayerTable(), 1);
    std::vector<uint8_t> table = Next();
    ASSERT_EQ(table.size(), 292u);
    EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    // The 288 bytes after the type equal the table's memory, so a change to its row layout changes
    // the wire format.
    EXPECT_EQ(std::memcmp(table.data() + 4, g_PlayerTable, 288), 0);
}

TEST_F(Senders, GameMessagesGoOutByteForByte) {
    OC_NetEnable();
    OcCatchRecord record{};
    record.species = 5;
    std::strcpy(record.angler, "Ann");
    std::strcpy(record.club, "Reef");
    record.weight = 412.9f;
    std::strcpy(record.date, "12/19/26");
    EXPECT_EQ(OC_NetSendCatch(&record), 0);
    std::vector<uint8_t> expected(40);
    const uint32_t type = MSG_GAME_CATCH;
    std::memcpy(expected.data(), &type, 4);
    // The weight goes out as the full float 412.9, since cutting it to whole pounds is left to the
    // receiver.
    std::memcpy(expected.data() + 4, &record, 36);
    EXPECT_EQ(Next(), expected);
    EXPECT_EQ(OC_NetSendLoaded(), 0);
    EXPECT_EQ(Next(), (std::vector<uint8_t>{3, 0, 0, 0x80, 0, 0, 0, 0}));
    const uint16_t position[2] = {0x0102, 0x0304};
    EXPECT_EQ(OC_NetSendBoatPosition(position), 0);
    // Each 16-bit value goes low byte first, so 0x0102 becomes 2, 1.
    EXPECT_EQ(Next(), (std::vector<uint8_t>{4, 0, 0, 0x80, 2, 1, 4, 3}));
    EXPECT_EQ(OC_NetSendNextDay(), 0);
    EXPECT_EQ(Next(), (std::vector<uint8_t>{5, 0, 0, 0x80, 0, 0, 0, 0}));
    const uint32_t flag = 1;
    EXPECT_EQ(OC_NetSendNextReady(&flag), 0);
    EXPECT_EQ(Next(), (std::vector<uint8_t>{6, 0, 0, 0x80, 1, 0, 0, 0}));
}

}  // namespace
