/*
 * Feeds hand-built messages to the lobby's two handlers and checks the globals they change: the
 * player table, the chat lines and the host, eject and start flags. Message and TableMessage build
 * player messages, which Deliver passes to OnLobbyMessage with a chosen sender; JoinMessage and
 * LeaveMessage build session records, which System passes to OnLobbySystemMessage. In these tests
 * a result of 1 means the message was taken and 0 that it was refused. The state is global, so the
 * tests that deliver messages first call ResetLobbyState, directly or through ClientLobby.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/net/OcNetMessages.h"

namespace {

constexpr DPID kHost = 0x1001;
constexpr DPID kMe = 0x2002;
constexpr DPID kOther = 0x3003;
constexpr DPID kStranger = 0x4004;

// The type goes in front, lowest byte first whatever the machine: 0x1234 becomes 34 12 00 00. An
// empty payload skips the copy, as its data pointer may be null.
std::vector<uint8_t> Message(uint32_t type, std::vector<uint8_t> payload) {
    std::vector<uint8_t> bytes(4 + payload.size());
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(type >> (8 * i));
    if (!payload.empty()) std::memcpy(bytes.data() + 4, payload.data(), payload.size());
    return bytes;
}

int Deliver(const std::vector<uint8_t>& bytes, DPID from) {
    return OnLobbyMessage(bytes.data(), static_cast<DWORD>(bytes.size()), from, kMe);
}

// The entry starts zeroed and each copy stops one byte short of its field, so a name that is too
// long is cut and still ends in NUL.
OcPlayerEntry Entry(DPID id, const char* angler, const char* club, int32_t boat = 4) {
    OcPlayerEntry e{};
    e.used = 1;
    e.playerId = id;
    std::strncpy(e.angler, angler, sizeof e.angler - 1);
    std::strncpy(e.club, club, sizeof e.club - 1);
    e.boat = boat;
    return e;
}

// 288 bytes are eight slots of 36 bytes each, the entry size that PlayerEntryMatchesTheWire
// checks.
std::vector<uint8_t> TableMessage(const OcPlayerEntry (&table)[kPlayerSlots]) {
    std::vector<uint8_t> payload(288);
    std::memcpy(payload.data(), table, 288);
    return Message(MSG_PLAYER_TABLE, payload);
}

// A client in its lobby: the host in slot 0, itself in slot 1.
class ClientLobby : public ::testing::Test {
  protected:
    // The reset has to come first, since a g_IsHost left at 1 by another test would make the
    // handler refuse the table. The ids must be set before the delivery too, because the sender is
    // checked against the host and our own row is looked up in the table.
    void SetUp() override {
        ResetLobbyState();
        g_NetGameOn = 0;
        g_LocalPlayerId = kMe;
        g_HostPlayerId = kHost;
        g_InLobbyScreen = 1;
        table_[0] = Entry(kHost, "Hosty", "Harbour");
        table_[1] = Entry(kMe, "Mine", "Club");
        for (int slot = 2; slot < kPlayerSlots; ++slot) table_[slot].boat = 4;
        ASSERT_EQ(Deliver(TableMessage(table_), kHost), 1);
    }
    OcPlayerEntry table_[kPlayerSlots] = {};
};

TEST(LobbyLayout, PlayerEntryMatchesTheWire) {
    OcPlayerEntry e = Entry(0x04030201, "Angler", "Clubname", -2);
    e.ready = 1;
    // Four bytes of used, then the id lowest byte first, so 0x04030201 reads 1, 2, 3, 4. Two
    // ten-byte names follow, padded with zeros, then ready at offset 28 and boat at 32, where -2
    // is FE FF FF FF.
    const uint8_t expected[36] = {1,   0,   0, 0, 1, 2, 3,   4,   'A',  'n',  'g',  'l',
                                  'e', 'r', 0, 0, 0, 0, 'C', 'l', 'u',  'b',  'n',  'a',
                                  'm', 'e', 0, 0, 1, 0, 0,   0,   0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(&e, expected, 36), 0);
    EXPECT_EQ(sizeof g_PlayerTable, 288u);
}

TEST_F(ClientLobby, TableFromTheHostReplacesOursAndFindsOwnRow) {
    EXPECT_EQ(g_PlayerTableReceived, 1u);
    EXPECT_EQ(g_OwnPlayerIndex, 1);
    EXPECT_EQ(g_OwnPlayerEntry, &g_PlayerTable[1]);
    EXPECT_STREQ(g_PlayerTable[0].angler, "Hosty");
}

TEST_F(ClientLobby, ForgedOrBrokenTablesChangeNothing) {
    OcPlayerEntry forged[kPlayerSlots] = {};
    std::memcpy(forged, table_, sizeof forged);
    // The added stranger is the marker: if a table built from this one were taken, the stranger
    // would turn up in slot 2.
    forged[2] = Entry(kStranger, "Evil", "Evil");
    OcPlayerEntry withoutMe[kPlayerSlots] = {};
    withoutMe[0] = table_[0];
    OcPlayerEntry badBoat[kPlayerSlots] = {};
    std::memcpy(badBoat, forged, sizeof badBoat);
    badBoat[2].boat = 8;
    OcPlayerEntry twice[kPlayerSlots] = {};
    std::memcpy(twice, forged, sizeof twice);
    // Replaces the stranger's id with ours, so kMe stands in both slot 1 and slot 2.
    twice[2].playerId = kMe;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        DPID from;
    } cases[] = {
        {"from a player who is not the host", TableMessage(forged), kOther},
        {"from a stranger", TableMessage(forged), kStranger},
        {"claiming to be the system", TableMessage(forged), 0},
        {"claiming to be us", TableMessage(forged), kMe},
        {"without our own row", TableMessage(withoutMe), kHost},
        {"with a boat out of range", TableMessage(badBoat), kHost},
        {"with one player twice", TableMessage(twice), kHost},
        {"one byte short",
         [&] {
             // A whole table message is 4 + 288 = 292 bytes; this one has 291.
             auto b = TableMessage(forged);
             b.pop_back();
             return b;
         }(),
         kHost},
    };
    // A refusal must also leave the old table in place, so each case checks that the stranger has
    // no slot and that our row is still 1.
    for (const Case& c : cases) {
        EXPECT_EQ(Deliver(c.bytes, c.from), 0) << c.what;
        EXPECT_EQ(FindPlayerSlot(kStranger), -1) << c.what;
        EXPECT_EQ(g_OwnPlayerIndex, 1) << c.what;
    }
}

TEST_F(ClientLobby, TableNamesEndWithinTheirFields) {
    OcPlayerEntry table[kPlayerSlots] = {};
    std::memcpy(table, table_, sizeof table);
    // Fills all ten bytes and leaves no NUL, so the handler has to end the name itself and nine
    // letters remain.
    std::memset(table[0].angler, 'x', sizeof table[0].angler);
    std::memset(table[0].club, 'y', sizeof table[0].club);
    // A ready value other than 0 or 1 is stored as 1.
    table[0].ready = 7;
    ASSERT_EQ(Deliver(TableMessage(table), kHost), 1);
    EXPECT_EQ(std::string(g_PlayerTable[0].angler), std::string(9, 'x'));
    EXPECT_EQ(std::string(g_PlayerTable[0].club), std::string(9, 'y'));
    EXPECT_EQ(g_PlayerTable[0].ready, 1);
}

// These messages carry a value but no slot number. The slot comes from the sender's id, so a
// sender without a row changes nothing.
TEST_F(ClientLobby, ReadyAndBoatGoToTheSendersSlotOnly) {
    EXPECT_EQ(Deliver(Message(MSG_READY, {1, 0, 0, 0}), kHost), 1);
    EXPECT_EQ(g_PlayerTable[0].ready, 1);
    EXPECT_EQ(Deliver(Message(MSG_READY, {0, 0, 0, 0}), kHost), 1);
    EXPECT_EQ(g_PlayerTable[0].ready, 0);
    EXPECT_EQ(Deliver(Message(MSG_BOAT, {6, 0, 0, 0}), kHost), 1);
    EXPECT_EQ(g_PlayerTable[0].boat, 6);
    // Out of range boats (0xFF would be -1), strangers and short messages change nothing.
    EXPECT_EQ(Deliver(Message(MSG_BOAT, {0xFF, 0, 0, 0}), kHost), 0);
    EXPECT_EQ(Deliver(Message(MSG_BOAT, {8, 0, 0, 0}), kHost), 0);
    EXPECT_EQ(g_PlayerTable[0].boat, 6);
    EXPECT_EQ(Deliver(Message(MSG_READY, {1, 0, 0, 0}), kStranger), 0);
    // Three payload bytes make the message 7 bytes long, one less than the type and its four-byte
    // value need.
    EXPECT_EQ(Deliver(Message(MSG_READY, {1, 0, 0}), kHost), 0);
    EXPECT_EQ(g_PlayerTable[0].ready, 0);
    for (int slot = 2; slot < kPlayerSlots; ++slot) EXPECT_EQ(g_PlayerTable[slot].ready, 0);
}

TEST_F(ClientLobby, EjectOnlyFromTheHostAndOnlyInTheLobby) {
    EXPECT_EQ(Deliver(Message(MSG_EJECT, {0, 0, 0, 0}), kOther), 0);
    EXPECT_EQ(g_Ejected, 0u);
    // The sender is now the right one, so this refusal comes from not being in the lobby screen.
    g_InLobbyScreen = 0;
    EXPECT_EQ(Deliver(Message(MSG_EJECT, {0, 0, 0, 0}), kHost), 0);
    EXPECT_EQ(g_Ejected, 0u);
    g_InLobbyScreen = 1;
    EXPECT_EQ(Deliver(Message(MSG_EJECT, {0, 0, 0, 0}), kHost), 1);
    EXPECT_EQ(g_Ejected, 1u);
    // Being ejected also drops the table, so even the host can no longer be found in it.
    EXPECT_EQ(g_PlayerTableReceived, 0u);
    EXPECT_EQ(FindPlayerSlot(kHost), -1);
    ResetLobbyState();
    EXPECT_EQ(g_Ejected, 0u);
}

TEST_F(ClientLobby, StartOnlyFromTheHostInTheLobbyAndOnce) {
    EXPECT_EQ(Deliver(Message(MSG_START, {0, 0, 0, 0}), kOther), 0);
    EXPECT_EQ(g_NetGameOn, 0u);
    // The short message must not start the game, or the whole one on the next line would be
    // refused as a second start.
    EXPECT_EQ(Deliver(Message(MSG_START, {0, 0, 0}), kHost), 0);
    EXPECT_EQ(Deliver(Message(MSG_START, {0, 0, 0, 0}), kHost), 1);
    EXPECT_EQ(g_NetGameOn, 1u);
    EXPECT_EQ(Deliver(Message(MSG_START, {0, 0, 0, 0}), kHost), 0);
}

TEST_F(ClientLobby, TheHostItselfTakesNoTableEjectOrStart) {
    // Sender and contents are what a client would accept, so the refusals below come from g_IsHost
    // alone.
    g_IsHost = 1;
    EXPECT_EQ(Deliver(TableMessage(table_), kHost), 0);
    EXPECT_EQ(Deliver(Message(MSG_EJECT, {0, 0, 0, 0}), kHost), 0);
    EXPECT_EQ(Deliver(Message(MSG_START, {0, 0, 0, 0}), kHost), 0);
}

TEST_F(ClientLobby, UnknownTypesAreIgnoredAndInGameTypesPassOn) {
    for (uint32_t type : {6u, 0x1234u, 0x7FFFFFFFu})
        EXPECT_EQ(Deliver(Message(type, {0, 0, 0, 0}), kHost), 0) << type;
    // In-game types need the net game running and enabled; the loaded message then raises
    // g_LoadedCount.
    g_NetGameOn = 1;
    OC_NetEnable();
    EXPECT_EQ(Deliver(Message(MSG_GAME_LOADED, {0, 0, 0, 0}), kHost), 1);
    EXPECT_EQ(g_LoadedCount, 1u);
    // A null buffer is refused even with a believable length, and so is a chat message that is
    // nothing but its type.
    EXPECT_EQ(OnLobbyMessage(nullptr, 8, kHost, kMe), 0);
    EXPECT_EQ(Deliver(Message(MSG_CHAT, {}), kHost), 0);
}

TEST(LobbyChat, LinesAreCutToTheirWidthAndScroll) {
    ResetLobbyState();
    std::string forty(40, 'a');
    std::vector<uint8_t> payload(forty.begin(), forty.end());
    ASSERT_EQ(Deliver(Message(MSG_CHAT, payload), kStranger), 1);  // no NUL: ends with the message
    EXPECT_EQ(std::string(ChatLine(2)), std::string(35, 'a'));
    AppendChatLine("second");
    AppendChatLine("third");
    EXPECT_EQ(std::string(ChatLine(0)), std::string(35, 'a'));
    EXPECT_STREQ(ChatLine(1), "second");
    EXPECT_STREQ(ChatLine(2), "third");
    // In-game chat is wider: 59 of the 70 letters stay.
    g_InGameChat = 1;
    std::string seventy(70, 'b');
    AppendChatLine(seventy.c_str());
    EXPECT_EQ(std::string(ChatLine(2)), std::string(59, 'b'));
    // The text ends at the first NUL, so the bytes after it never show.
    std::vector<uint8_t> withNul = {'h', 'i', 0, 'x', 'y', 0, 0, 0, 0};
    ASSERT_EQ(Deliver(Message(MSG_CHAT, withNul), kStranger), 1);
    EXPECT_STREQ(ChatLine(2), "hi");
}

// A system message as the session layer hands it over: names after the record.
std::vector<uint8_t> JoinMessage(DPID id, const char* shortName, const char* longName) {
    // The 40 extra bytes have to hold both names with their NULs, as strcpy checks no length. The
    // longest pair used here takes 15 + 5 = 20.
    std::vector<uint8_t> bytes(sizeof(DPMSG_CREATEPLAYERORGROUP) + 40, 0);
    DPMSG_CREATEPLAYERORGROUP record{};
    record.dwType = DPSYS_CREATEPLAYERORGROUP;
    record.dpId = id;
    size_t at = sizeof record;
    if (shortName) {
        std::strcpy(reinterpret_cast<char*>(bytes.data() + at), shortName);
        // The name pointers lead into this vector's own buffer. It must not be reallocated or
        // copied afterwards, or they would still point at the old one.
        record.dpnName.lpszShortNameA = reinterpret_cast<char*>(bytes.data() + at);
        at += std::strlen(shortName) + 1;
    }
    if (longName) {
        std::strcpy(reinterpret_cast<char*>(bytes.data() + at), longName);
        record.dpnName.lpszLongNameA = reinterpret_cast<char*>(bytes.data() + at);
    }
    // The record goes in last, once its name pointers are filled in.
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

std::vector<uint8_t> LeaveMessage(DPID id) {
    DPMSG_DESTROYPLAYERORGROUP record{};
    record.dwType = DPSYS_DESTROYPLAYERORGROUP;
    record.dpId = id;
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// Sender 0 is the id DirectPlay uses for system messages.
int System(const std::vector<uint8_t>& bytes) {
    return OnLobbySystemMessage(bytes.data(), static_cast<DWORD>(bytes.size()), 0, kMe);
}

TEST(LobbySystem, JoinsTakeSlotsAndLeavesFreeThem) {
    ResetLobbyState();
    g_IsHost = 1;
    g_LocalPlayerId = kHost;
    g_PlayerTable[0] = Entry(kHost, "Hosty", "Harbour");
    // Slot 1 is unused but holds old values, which shows what a join overwrites and what it keeps.
    g_PlayerTable[1].ready = 1;
    g_PlayerTable[1].boat = 2;
    EXPECT_EQ(System(JoinMessage(kOther, "LongerThanNine", "Club")), 1);
    EXPECT_EQ(g_PlayerCount, 2);
    EXPECT_EQ(g_PlayerTableChanged, 1u);
    // The table cuts the name to nine letters, while the chat line below shows it in full.
    EXPECT_STREQ(g_PlayerTable[1].angler, "LongerTha");
    EXPECT_STREQ(g_PlayerTable[1].club, "Club");
    EXPECT_EQ(g_PlayerTable[1].boat, 2);  // keeps what the slot held
    EXPECT_STREQ(ChatLine(2), "LongerThanNine has joined");
    // The same player again takes no second slot.
    EXPECT_EQ(System(JoinMessage(kOther, "again", nullptr)), 1);
    EXPECT_EQ(g_PlayerCount, 2);
    // Without names the chat says "unknown", but the table keeps an empty string.
    EXPECT_EQ(System(JoinMessage(kStranger, nullptr, nullptr)), 1);
    EXPECT_STREQ(ChatLine(2), "unknown has joined");
    EXPECT_STREQ(g_PlayerTable[2].angler, "");
    EXPECT_EQ(System(LeaveMessage(kOther)), 1);
    // Host, kOther and kStranger made three; one leaving makes two.
    EXPECT_EQ(g_PlayerCount, 2);
    EXPECT_EQ(FindPlayerSlot(kOther), -1);
    // LeaveMessage sets no name, and the name from the table is not used in its place.
    EXPECT_STREQ(ChatLine(2), "unknown has left");
    // A player who never held a slot leaves: the count stays.
    EXPECT_EQ(System(LeaveMessage(0x7777)), 1);
    EXPECT_EQ(g_PlayerCount, 2);
    EXPECT_EQ(System(LeaveMessage(kStranger)), 1);
    EXPECT_EQ(System(LeaveMessage(kHost)), 1);
    // Both leaves are taken, yet the count ends at 1 and not at 0.
    EXPECT_EQ(g_PlayerCount, 1);
}

TEST(LobbySystem, AFullTableTakesNoNinthPlayer) {
    ResetLobbyState();
    g_PlayerTable[0] = Entry(kHost, "Hosty", "Harbour");
    // The host has slot 0, so ids 0x101 to 0x107 fill slots 1 to 7 and 0x108 finds none free.
    for (DPID id = 1; id <= 8; ++id) System(JoinMessage(0x100 + id, "p", "c"));
    EXPECT_EQ(g_PlayerCount, 8);
    EXPECT_EQ(FindPlayerSlot(0x108), -1);
    // Seven joins still leave 1 here, so this is a flag and not a counter.
    EXPECT_EQ(g_PlayerTableChanged, 1u);
}

TEST(LobbySystem, NamesOutsideTheMessageAreTreatedAsMissing) {
    ResetLobbyState();
    static char elsewhere[] = "Outside";
    auto bytes = JoinMessage(kOther, nullptr, nullptr);
    DPMSG_CREATEPLAYERORGROUP record;
    std::memcpy(&record, bytes.data(), sizeof record);
    // This is readable memory with a proper string in it, so the handler can only turn it down by
    // seeing that it lies outside the message.
    record.dpnName.lpszShortNameA = elsewhere;
    // This pointer does lie inside, but on the last byte, which is set to 'x' below; reading on
    // for a NUL would leave the buffer.
    record.dpnName.lpszLongNameA = reinterpret_cast<char*>(bytes.data() + bytes.size() - 1);
    std::memcpy(bytes.data(), &record, sizeof record);
    bytes.back() = 'x';  // no NUL before the end
    EXPECT_EQ(System(bytes), 1);
    EXPECT_STREQ(ChatLine(2), "unknown has joined");
    int slot = FindPlayerSlot(kOther);
    ASSERT_GE(slot, 0);
    EXPECT_STREQ(g_PlayerTable[slot].club, "");
}

TEST(LobbySystem, BecomingTheHostAndShortOrUnknownMessages) {
    ResetLobbyState();
    g_LocalPlayerId = kMe;
    // The type alone, four bytes, is enough for this message.
    std::vector<uint8_t> host = Message(DPSYS_HOST, {});
    EXPECT_EQ(System(host), 1);
    EXPECT_EQ(g_IsHost, 1u);
    EXPECT_EQ(g_BecameHost, 1u);
    // Becoming host in the lobby writes no chat line; with in-game chat on, the same message does.
    EXPECT_STREQ(ChatLine(2), "");
    g_InGameChat = 1;
    EXPECT_EQ(System(host), 1);
    EXPECT_STREQ(ChatLine(2), "You have become the host\r\n");
    auto join = JoinMessage(kOther, "a", "b");
    // One byte less than the fixed record, so the names cannot be looked at.
    join.resize(sizeof(DPMSG_CREATEPLAYERORGROUP) - 1);
    EXPECT_EQ(System(join), 0);
    EXPECT_EQ(System(Message(0x0007, {})), 0);
    // Two bytes are too few to hold even the four-byte type.
    EXPECT_EQ(System(std::vector<uint8_t>{3, 0}), 0);
}

}  // namespace
