/*
 * Feeds hand-built byte messages to OC_NetReceive and ReadPeerCatch and checks what they accept
 * and which globals change. The small helpers build the bytes and deliver them as if they had
 * reached the local player. The NetGame fixture seats three players before each test, so a
 * sender's id leads to a slot in g_PlayerTable, while a fourth id belongs to nobody. In these
 * tests a return of 1 means the message was acted on and 0 that it was ignored. The last test
 * turns to the senders when no network game is running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/net/OcNetMessages.h"

namespace {

constexpr DPID kHost = 0x1001;
constexpr DPID kMe = 0x2002;
constexpr DPID kOther = 0x3003;
constexpr DPID kStranger = 0x4004;

// The type takes the first four bytes in the machine's own byte order and the payload follows
// without padding. With a size of zero the second copy is skipped, so payload may then be null.
std::vector<uint8_t> Message(uint32_t type, const void* payload, size_t size) {
    std::vector<uint8_t> bytes(4 + size);
    std::memcpy(bytes.data(), &type, 4);
    if (size) std::memcpy(bytes.data() + 4, payload, size);
    return bytes;
}

std::vector<uint8_t> Short(uint32_t type, uint32_t value = 0) {
    return Message(type, &value, 4);
}

int Deliver(const std::vector<uint8_t>& bytes, DPID from) {
    return OC_NetReceive(bytes.data(), static_cast<DWORD>(bytes.size()), from, kMe);
}

// strncpy adds no terminator to a name of nine or more characters, so such a name would depend on
// the byte after it already being zero.
void Seat(int slot, DPID id, const char* angler, const char* club) {
    g_PlayerTable[slot].used = 1;
    g_PlayerTable[slot].playerId = id;
    std::strncpy(g_PlayerTable[slot].angler, angler, 9);
    std::strncpy(g_PlayerTable[slot].club, club, 9);
}

// Resets the lobby before seating anyone and enables the net game last. The host sits in slot 0,
// the local player in 1 and the other player in 2, and the tests rely on these numbers.
class NetGame : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetLobbyState();
        g_LocalPlayerId = kMe;
        g_HostPlayerId = kHost;
        Seat(0, kHost, "Hosty", "Harbour");
        Seat(1, kMe, "Mine", "Club");
        Seat(2, kOther, "Otto", "Reef");
        g_PlayerCount = 3;
        OC_NetEnable();
        std::memset(g_NextReady, 0, sizeof g_NextReady);
    }
};

// The default names "Forged" and "Fake" match no seated player, so a test can tell names taken
// from the record from names taken from the table.
OcCatchRecord Catch(uint8_t species, float weight, const char* angler = "Forged") {
    OcCatchRecord r{};
    r.species = species;
    std::strncpy(r.angler, angler, sizeof r.angler - 1);
    std::strcpy(r.club, "Fake");
    r.weight = weight;
    std::strcpy(r.date, "12/19/26");
    return r;
}

TEST(NetLayout, CatchRecordMatchesTheWire) {
    OcCatchRecord r = Catch(17, 412.5f, "Ann");
    auto bytes = Message(MSG_GAME_CATCH, &r, sizeof r);
    ASSERT_EQ(bytes.size(), 40u);
    // Species is at byte 4, the angler at 5 to 13 and the club from 14. The weight then sits at 24
    // and the date at 28.
    const uint8_t head[] = {0x02, 0, 0, 0x80, 17, 'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 'F', 'a', 'k', 'e'};
    EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
    const uint8_t weight[] = {0x00, 0x40, 0xCE, 0x43};  // 412.5f
    EXPECT_EQ(std::memcmp(bytes.data() + 24, weight, 4), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 28), "12/19/26");
}

// A sender cannot choose the names shown for its catch: they come from its row in the table. The
// weight is cut and not rounded, so 412.9 gives 412.
TEST_F(NetGame, CatchTakesTheSendersOwnNamesAndWholePounds) {
    OcCatchRecord r = Catch(3, 412.9f);
    auto bytes = Message(MSG_GAME_CATCH, &r, sizeof r);
    OcPeerCatch entry;
    ASSERT_TRUE(ReadPeerCatch(bytes.data(), 40, kOther, &entry));
    EXPECT_EQ(entry.species, 3);
    EXPECT_EQ(entry.pounds, 412);
    EXPECT_STREQ(entry.angler, "Otto");
    EXPECT_STREQ(entry.club, "Reef");
    EXPECT_STREQ(entry.date, "12/19/26");
}

// Each case spoils one thing in an otherwise good catch. NaN needs its own case because every
// ordered comparison with it is false, so a check for "too small or too large" alone would let it
// through. In the last case the buffer still holds 40 bytes and just the stated size is one short.
TEST_F(NetGame, BadCatchesAreRefused) {
    struct Case {
        const char* what;
        OcCatchRecord record;
        DPID from;
        DWORD size;
    } cases[] = {
        {"a stranger", Catch(3, 10), kStranger, 40},
        {"the system", Catch(3, 10), 0, 40},
        {"species 18", Catch(18, 10), kOther, 40},
        {"species 255", Catch(255, 10), kOther, 40},
        {"negative weight", Catch(3, -1), kOther, 40},
        {"huge weight", Catch(3, 1e30f), kOther, 40},
        {"not a number", Catch(3, std::numeric_limits<float>::quiet_NaN()), kOther, 40},
        {"infinite", Catch(3, std::numeric_limits<float>::infinity()), kOther, 40},
        {"short", Catch(3, 10), kOther, 39},
    };
    for (const Case& c : cases) {
        auto bytes = Message(MSG_GAME_CATCH, &c.record, sizeof c.record);
        OcPeerCatch entry;
        EXPECT_FALSE(ReadPeerCatch(bytes.data(), c.size, c.from, &entry)) << c.what;
    }
}

TEST_F(NetGame, UnterminatedDateIsCutToItsField) {
    OcCatchRecord r = Catch(0, 1);
    // All 12 bytes of the field become '9', leaving no terminator. The reader keeps 11 of them and
    // ends the text in the twelfth.
    std::memset(r.date, '9', sizeof r.date);
    auto bytes = Message(MSG_GAME_CATCH, &r, sizeof r);
    OcPeerCatch entry;
    ASSERT_TRUE(ReadPeerCatch(bytes.data(), 40, kHost, &entry));
    EXPECT_EQ(std::strlen(entry.date), 11u);
}

// A repeated message returns 0 and leaves the count alone, as does one from an id without a seat.
// OC_NetEnable clears both the count and the memory of who was counted, so the same player counts
// again afterwards.
TEST_F(NetGame, LoadedCountsOncePerPlayerInTheTable) {
    EXPECT_EQ(Deliver(Short(MSG_GAME_LOADED), kOther), 1);
    EXPECT_EQ(Deliver(Short(MSG_GAME_LOADED), kOther), 0);
    EXPECT_EQ(Deliver(Short(MSG_GAME_LOADED), kStranger), 0);
    EXPECT_EQ(g_LoadedCount, 1u);
    EXPECT_EQ(Deliver(Short(MSG_GAME_LOADED), kHost), 1);
    EXPECT_EQ(g_LoadedCount, 2u);
    OC_NetEnable();
    EXPECT_EQ(g_LoadedCount, 0u);
    EXPECT_EQ(Deliver(Short(MSG_GAME_LOADED), kOther), 1);
}

TEST_F(NetGame, NextReadyGoesToTheSendersSlot) {
    EXPECT_EQ(Deliver(Short(MSG_GAME_NEXT_READY, 1), kOther), 1);
    EXPECT_EQ(g_NextReady[2], 1u);
    // A nonzero value is stored as 1, so 0x12345 does not reach g_NextReady as it came.
    EXPECT_EQ(Deliver(Short(MSG_GAME_NEXT_READY, 0x12345), kHost), 1);
    EXPECT_EQ(g_NextReady[0], 1u);
    EXPECT_EQ(Deliver(Short(MSG_GAME_NEXT_READY, 0), kOther), 1);
    EXPECT_EQ(g_NextReady[2], 0u);
    EXPECT_EQ(Deliver(Short(MSG_GAME_NEXT_READY, 1), kStranger), 0);
    for (int slot : {1, 3, 4, 5, 6, 7}) EXPECT_EQ(g_NextReady[slot], 0u);
}

TEST_F(NetGame, ShortUnknownAndMisplacedMessagesAreIgnored) {
    auto loaded = Short(MSG_GAME_LOADED);
    // A message with a four-byte value is 8 bytes long, so 7 is one short.
    EXPECT_EQ(OC_NetReceive(loaded.data(), 7, kOther, kMe), 0);
    // The game types seen on the wire run from 0x80000002 to 0x80000006, and the middle two values
    // here lie just outside that range.
    for (uint32_t type : {0x80000000u, 0x80000001u, 0x80000007u, 0xFFFFFFFFu})
        EXPECT_EQ(Deliver(Short(type), kOther), 0) << type;
    // No in-game screens here: catches and next day do nothing, from anyone.
    OcCatchRecord r = Catch(3, 10);
    EXPECT_EQ(Deliver(Message(MSG_GAME_CATCH, &r, sizeof r), kOther), 0);
    EXPECT_EQ(Deliver(Short(MSG_GAME_NEXT_DAY), kHost), 0);
    // No remote anglers made: a boat position is dropped.
    uint16_t pos[2] = {10, 20};
    EXPECT_EQ(Deliver(Message(MSG_GAME_BOAT_POSITION, pos, 4), kOther), 0);
    EXPECT_EQ(FindRemoteAngler(kOther), -1);
    EXPECT_EQ(OC_NetReceive(nullptr, 8, kOther, kMe), 0);
}

// Without a network game the senders return 0, the same result as a successful send, so callers
// can use them in a single-player game without a check.
TEST(NetSenders, NothingIsSentWithoutANetworkGame) {
    g_NetGameOn = 0;
    OcCatchRecord r = Catch(1, 2);
    uint32_t flag = 1;
    uint16_t pos[2] = {1, 2};
    EXPECT_EQ(OC_NetSendCatch(&r), 0);
    EXPECT_EQ(OC_NetSendLoaded(), 0);
    EXPECT_EQ(OC_NetSendNextDay(), 0);
    EXPECT_EQ(OC_NetSendNextReady(&flag), 0);
    EXPECT_EQ(OC_NetSendBoatPosition(pos), 0);
    // With a game on but no session the send fails.
    g_NetGameOn = 1;
    EXPECT_EQ(OC_NetSendLoaded(), -1);
    g_NetGameOn = 0;
}

}  // namespace
