// A hostile player in another process, on a loopback session, against the
// real lobbies of this one: forged tables, ejects, starts, next days and
// catches, bad boats, truncated, oversize and unknown messages and a flood.
// The lobby keeps its own state, takes from the host only what the host may
// send, and goes on answering.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LobbyScreenFixture.h"
#include "PeerProcess.h"
#include "platform/dinput.h"

namespace {

using std::chrono::seconds;

// Sets the real lobby of this process against a second process that obeys text commands. The
// helpers build raw message bytes, Send hands them over as hex, and the test then runs frames,
// because Frame is where arriving messages are dispatched. What the peer receives comes back as
// "app" lines holding sender, receiver and hex bytes. One fixture makes this side the host in
// screen 20, the other the client in screen 21, and both complete the join before a test sends
// anything.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

// The type goes out low byte first on any machine, so type 5 begins 05 00 00 00. The "app"
// patterns below match those same eight digits.
std::vector<uint8_t> Message(uint32_t type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(type >> (8 * i)));
    for (uint8_t b : payload) bytes.push_back(b);
    return bytes;
}

std::vector<uint8_t> Short(uint32_t type, uint8_t first = 0) {
    return Message(type, {first, 0, 0, 0});
}

// Taking the array by reference keeps sizeof table the size of all its rows; with a pointer
// parameter only a pointer's worth of bytes would be copied.
std::vector<uint8_t> TableMessage(const OcPlayerEntry (&table)[kPlayerSlots]) {
    std::vector<uint8_t> payload(sizeof table);
    std::memcpy(payload.data(), table, sizeof table);
    return Message(MSG_PLAYER_TABLE, payload);
}

OcPlayerEntry Entry(uint32_t id, const char* angler, const char* club, int32_t boat = 4, uint8_t ready = 0) {
    OcPlayerEntry e{};
    e.used = 1;
    e.playerId = id;
    std::strncpy(e.angler, angler, sizeof e.angler);
    std::strncpy(e.club, club, sizeof e.club);
    e.boat = boat;
    e.ready = ready;
    return e;
}

std::vector<uint8_t> Catch(uint8_t species, float pounds, const char* angler) {
    OcCatchRecord record{};
    record.species = species;
    std::strncpy(record.angler, angler, sizeof record.angler);
    std::strncpy(record.club, "Crew", sizeof record.club);
    record.weight = pounds;
    std::strncpy(record.date, "12/19/26", sizeof record.date);
    std::vector<uint8_t> payload(sizeof record);
    std::memcpy(payload.data(), &record, sizeof record);
    return Message(MSG_GAME_CATCH, payload);
}

class HostilePlayer : public LobbyScreenFixture {
  protected:
    // A target of 0 means all players. Waiting for "sent" keeps successive sends in order. A
    // failed ASSERT_NE leaves only this helper: the test is marked failed, but its caller runs on.
    void Send(DPID to, const std::vector<uint8_t>& bytes, int guaranteed = 1) {
        peer->Command("send " + std::to_string(to) + " " + std::to_string(guaranteed) + " " + Hex(bytes));
        ASSERT_NE(peer->WaitFor("sent", seconds(5)), "");
    }
    // Frames enough for what was sent to arrive and be handled.
    void Settle(int frames = 25) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Skips the six characters of "ready ", so "ready 123" gives 123. Callers check for an empty
    // line first, since substr(6) throws on one.
    DPID PeerId(const std::string& readyLine) { return static_cast<DPID>(std::stoul(readyLine.substr(6))); }

    std::unique_ptr<PeerProcess> peer;
};

class HostilePlayerJoins : public HostilePlayer {
  protected:
    // Entering screen 20 creates the host's player, so it comes before the peer joins. The steps
    // then wait for the peer's row in slot 1 and for the table, type 1, to reach the peer. Only
    // then is the table copied, so later comparisons start from a finished join.
    void SetUp() override {
        HostilePlayer::SetUp();
        g_SessionLocation = 3;
        fe.timeIndex = 2;
        ASSERT_EQ(SelectTCPIP(nullptr, 0), DP_OK);  // the host's link, as screen 19 selects it
        EnterScreen(20);
        ASSERT_NE(g_LocalPlayerId, 0u);
        peer = std::make_unique<PeerProcess>(std::vector<std::string>{"join", "127.0.0.1", "Evil", "Crew"},
                                             LoopbackSettings());
        const std::string ready = peer->WaitFor("ready", seconds(15));
        ASSERT_NE(ready, "");
        evil = PeerId(ready);
        ASSERT_TRUE(FramesUntil([] { return g_PlayerTable[1].used != 0; }));
        Frame();  // the host sends its table
        const std::string table = peer->WaitFor("app " + std::to_string(g_LocalPlayerId) + " ", seconds(5));
        ASSERT_NE(table.find(" 01000000"), std::string::npos) << table;
        std::memcpy(before, g_PlayerTable, sizeof before);
    }
    void TearDown() override {
        // The peer ends while this side's session is still open; the base TearDown closes it and
        // expects 0 from that.
        peer.reset();
        HostilePlayer::TearDown();
    }
    DPID evil = 0;
    OcPlayerEntry before[kPlayerSlots];
};

TEST_F(HostilePlayerJoins, ForgedHostMessagesChangeNothing) {
    EXPECT_EQ(g_PlayerTable[1].playerId, evil);
    EXPECT_STREQ(g_PlayerTable[1].angler, "Evil");
    EXPECT_EQ(g_PlayerCount, 2);

    // The forged table swaps the two players, so taking it would move the peer to slot 0 and
    // rename the host.
    OcPlayerEntry forged[kPlayerSlots] = {};
    forged[0] = Entry(evil, "Evil", "Crew");
    forged[1] = Entry(g_LocalPlayerId, "Victim", "Gone");
    Send(0, TableMessage(forged));
    Send(g_LocalPlayerId, Short(MSG_EJECT));
    Send(0, Short(MSG_START));
    Send(0, Short(MSG_GAME_NEXT_DAY));
    Send(0, Catch(200, 100.0f, "Host"));
    Send(0, Catch(3, -5.0f, "Host"));
    // Refused messages set no flag to wait for, so a fixed run of frames gives them time to
    // arrive.
    Settle();
    EXPECT_EQ(std::memcmp(g_PlayerTable, before, sizeof before), 0);
    EXPECT_EQ(g_Ejected, 0u);
    EXPECT_FALSE(fe.startRequested);
    EXPECT_EQ(g_NetGameOn, 0u);
    EXPECT_EQ(g_IsHost, 1u);
    EXPECT_EQ(fe.screen, 20);
}

TEST_F(HostilePlayerJoins, BoatsAreRangeCheckedAndReadyAndBoatOnlyTouchTheSendersSlot) {
    // Boats run from 0 to 7, so 8 is the first value refused. Slot 1 keeps the 4 it had on
    // joining.
    Send(0, Short(MSG_BOAT, 0xFF));
    Send(0, Short(MSG_BOAT, 8));
    Settle();
    EXPECT_EQ(g_PlayerTable[1].boat, 4);
    Send(0, Short(MSG_BOAT, 2));
    // The mark is kept as 0 or 1, so a 7 is stored as 1.
    Send(0, Short(MSG_READY, 7));
    ASSERT_TRUE(FramesUntil([] { return g_PlayerTable[1].boat == 2 && g_PlayerTable[1].ready == 1; }));
    EXPECT_EQ(g_PlayerTable[0].boat, 4);
    EXPECT_EQ(g_PlayerTable[0].ready, 0);
}

TEST_F(HostilePlayerJoins, MalformedOversizeAndUnknownMessagesAreDropped) {
    Send(0, {0x01, 0x00});  // shorter than a type
    Send(0, Message(MSG_PLAYER_TABLE, std::vector<uint8_t>(100, 0)));
    Send(0, {0x02, 0, 0, 0, 1});  // a ready message cut short
    Send(0, {0, 0, 0, 0});        // a chat without text
    Send(0, Short(6));
    Send(0, Short(0x7FFFFFFF));
    Send(0, Short(0x80000001));
    Send(0, Short(0x80000007));
    // Used as a format string, this text would read and write through missing arguments. The check
    // on ChatLine(1) wants it back unchanged.
    Send(0, Message(MSG_CHAT, {'%', 's', '%', 'n', '%', 's', 0, 0, 0, 0, 0}));
    peer->Command("big 0 " + std::to_string(DPMAXMESSAGESIZE + 100));
    ASSERT_NE(peer->WaitFor("sent", seconds(5)), "");
    peer->Command("big 0 4000");
    ASSERT_NE(peer->WaitFor("sent", seconds(5)), "");
    Settle(40);
    EXPECT_EQ(std::memcmp(g_PlayerTable, before, sizeof before), 0);
    // The oversize chat never arrives; the 4000-byte one is cut to its line.
    EXPECT_EQ(std::string(ChatLine(2)), std::string(35, 'A'));
    // The 4000-byte chat came later and took index 2, which moved this line from 2 to 1.
    EXPECT_EQ(std::string(ChatLine(1)), "%s%n%s");
}

// The second player joins into slot 2 and sends one ready message after the 20000 chats. A shared
// limit that dropped the latest arrivals would lose it, so the mark shows that senders are limited
// separately.
TEST_F(HostilePlayerJoins, AFloodCostsTheFlooderItsOwnMessagesOnly) {
    PeerProcess friendly({"join", "127.0.0.1", "Pal", "Good"}, LoopbackSettings());
    ASSERT_NE(friendly.WaitFor("ready", seconds(15)), "");
    ASSERT_TRUE(FramesUntil([] { return g_PlayerTable[2].used != 0; }));
    std::vector<uint8_t> chat = Message(MSG_CHAT, {'s', 'p', 'a', 'm', 0, 0, 0, 0, 0});
    // No frame runs while the flood arrives, as when a frame takes long.
    peer->Command("flood 20000 0 " + Hex(chat));
    ASSERT_NE(peer->WaitFor("sent", seconds(30)), "");
    friendly.Command("send 0 1 " + Hex(Short(MSG_READY, 1)));
    ASSERT_NE(friendly.WaitFor("sent", seconds(5)), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(FramesUntil([] { return g_PlayerTable[2].ready == 1; }, seconds(10)));
    EXPECT_EQ(g_PlayerCount, 3);
    // Once the flood is over the flooder is heard again.
    for (int i = 0; i < 100; ++i) Frame();
    Send(0, Short(MSG_READY, 1));
    ASSERT_TRUE(FramesUntil([] { return g_PlayerTable[1].ready == 1; }, seconds(20)));
}

// Go in screen 20 needs as many ready marks as players. It is tried with 0 of 2, 1 of 2 and 2 of
// 2, and only the last may start the game.
TEST_F(HostilePlayerJoins, GoWaitsForEveryReadyMarkThenStartsEverybodyOnce) {
    PointAt(20, 19);
    button = 0x80;
    Frame();
    button = 0;
    Frame();
    EXPECT_FALSE(fe.startRequested);
    ClickAt(60, 155);  // own ready toggle
    EXPECT_EQ(g_PlayerTable[0].ready, 1);
    ASSERT_NE(
        peer->WaitFor("app " + std::to_string(g_LocalPlayerId) + " " + std::to_string(evil) + " 02000000",
                      seconds(5)),
        "");
    Click(19);
    EXPECT_FALSE(fe.startRequested);  // the other player is not ready
    Send(0, Short(MSG_READY, 1));
    ASSERT_TRUE(FramesUntil([] { return g_PlayerTable[1].ready == 1; }));
    Click(19);
    EXPECT_TRUE(fe.startRequested);
    EXPECT_EQ(g_NetGameOn, 1u);
    EXPECT_EQ(g_InLobbyScreen, 0u);
    EXPECT_NE(
        peer->WaitFor("app " + std::to_string(g_LocalPlayerId) + " " + std::to_string(evil) + " 04000000",
                      seconds(5)),
        "");
}

TEST_F(HostilePlayerJoins, BoatListSendsTheRowUnderThePointerEveryFrame) {
    ClickAt(300, 158);  // a click in the boat box opens and closes the list
    // The list stays open only while the button is held, so the press is written out; ClickAt
    // would release it at once.
    x = 300;
    y = 158;
    button = 0x80;
    Frame();
    ASSERT_TRUE(fe.connection.boatListOpen);
    // The list hangs 28 pixels lower for each slot. The host is in slot 0, so the button table's
    // coordinates fit unchanged, and row 2 is boat 2.
    PointAt(20, 2);
    for (int i = 0; i < 3; ++i) Frame();
    button = 0;
    Frame();
    EXPECT_FALSE(fe.connection.boatListOpen);
    EXPECT_EQ(g_PlayerTable[0].boat, 2);
    EXPECT_EQ(fe.boat, 2);
    EXPECT_EQ(std::string(fe.layerPicture[4]), "sboatbill.bmp");
    int sent = 0;
    // Each call takes one more matching line, and two seconds without one end the loop. The final
    // 02 is the boat, so messages for other boats do not count. Three frames ran on the row; the
    // release may add another, hence "at least".
    while (!peer->WaitFor("app " + std::to_string(g_LocalPlayerId) + " " + std::to_string(evil) +
                              " 05000000" + "02",
                          seconds(2))
                .empty())
        ++sent;
    EXPECT_GE(sent, 3);
}

TEST_F(HostilePlayerJoins, TheLobbyChatLineIsShownHereAndSentToThePlayers) {
    // Each key is down for one frame and up for the next, so it counts as one press. Return sends
    // the line.
    for (int key : {DIK_H, DIK_I, DIK_RETURN}) {
        keys[key] = 0x80;
        Frame();
        keys[key] = 0;
        Frame();
    }
    EXPECT_STREQ(ChatLine(2), "Host> hi");
    // The chat message: type 0, the text and its NUL, four zero bytes.
    EXPECT_NE(peer->WaitFor("app " + std::to_string(g_LocalPlayerId) + " " + std::to_string(evil) +
                                " 00000000" + Hex({'H', 'o', 's', 't', '>', ' ', 'h', 'i', 0, 0, 0, 0, 0}),
                            seconds(5)),
              "");
}

TEST_F(HostilePlayerJoins, EjectGoesToTheSelectedPlayerOnly) {
    // The order matters: row 11 selects slot 1, which gives the eject button, row 18, its target.
    // Afterwards -1 means nobody is selected.
    PointAt(20, 11);  // slot 1's row
    button = 0x80;
    Frame();
    button = 0;
    Frame();
    EXPECT_EQ(g_SelectedPlayer, 1);
    PointAt(20, 18);
    button = 0x80;
    Frame();
    button = 0;
    Frame();
    EXPECT_EQ(g_SelectedPlayer, -1);
    EXPECT_NE(
        peer->WaitFor("app " + std::to_string(g_LocalPlayerId) + " " + std::to_string(evil) + " 03000000",
                      seconds(5)),
        "");
}

TEST_F(HostilePlayerJoins, APlayerWhoLeavesFreesTheSlotAndTheCountStaysAboveZero) {
    peer->Command("quit");
    ASSERT_TRUE(FramesUntil([] { return g_PlayerTable[1].used == 0; }, seconds(15)));
    EXPECT_EQ(g_PlayerCount, 1);
    EXPECT_EQ(std::string(ChatLine(2)), "Evil has left");
}

// The hostile player hosts; this front end joins through the TCP/IP screen.
class HostilePlayerHosts : public HostilePlayer {
  protected:
    // The peer must be hosting before Next starts the search. Finding the session leads to screen
    // 21, but the join may still be under way, so joined is awaited separately. The peer's
    // "created" line confirms that it knows this player before a test addresses it.
    void SetUp() override {
        HostilePlayer::SetUp();
        peer = std::make_unique<PeerProcess>(std::vector<std::string>{"host", "Ann", "Reef", "5", "2"},
                                             LoopbackSettings());
        const std::string ready = peer->WaitFor("ready", seconds(15));
        ASSERT_NE(ready, "");
        evil = PeerId(ready);
        EnterScreen(18);
        TypeAddress("127.0.0.1");
        Click(0);
        ASSERT_TRUE(FramesUntil([this] { return fe.screen == 21; }));
        EXPECT_STREQ(fe.layerPicture[0], "tcproomg.bmp");
        ASSERT_TRUE(FramesUntil([this] { return fe.connection.joined; }));
        ASSERT_NE(peer->WaitFor("created " + std::to_string(g_LocalPlayerId), seconds(5)), "");
    }
    void TearDown() override {
        peer.reset();
        HostilePlayer::TearDown();
    }
    DPID evil = 0;
};

TEST_F(HostilePlayerHosts, JoiningTakesTheSessionsPlaceAndTimeLimit) {
    // The peer was started with place 5 and time 2. The place is used as it is, while 2 is an
    // index that gives a limit of 10.
    EXPECT_EQ(g_SessionLocation, 5u);
    EXPECT_EQ(g_SessionTime, 2u);
    EXPECT_EQ(fe.location, 5);
    EXPECT_EQ(fe.timeLimit, 10);
    EXPECT_STREQ(fe.layerPicture[12], "capetxt.bmp");
    EXPECT_STREQ(fe.layerPicture[5], "time10.bmp");
    EXPECT_EQ(g_IsHost, 0u);
    EXPECT_EQ(g_PlayerCount, 2);
}

TEST_F(HostilePlayerHosts, OnlyATableWithOurOwnRowAndSaneValuesIsTaken) {
    // Each table mends the fault of the one before and adds another, so every refusal has a single
    // cause. The fourth keeps only an unended name, which is cut rather than refused.
    OcPlayerEntry table[kPlayerSlots] = {};
    table[0] = Entry(evil, "Ann", "Reef");
    Send(0, TableMessage(table));  // no row of ours
    table[2] = Entry(g_LocalPlayerId, "Host", "Base", 9);
    Send(0, TableMessage(table));  // a boat out of range
    table[2].boat = 1;
    table[3] = Entry(evil, "Twin", "Reef");
    Send(0, TableMessage(table));  // one player twice
    Settle();
    EXPECT_EQ(g_PlayerTableReceived, 0u);

    table[3] = {};
    std::memset(table[0].angler, 'X', sizeof table[0].angler);  // a name without its end
    Send(0, TableMessage(table));
    ASSERT_TRUE(FramesUntil([] { return g_PlayerTableReceived != 0; }));
    // The index follows this player's row in the host's table, not the number of players, which is
    // 2 with rows 0 and 2 used.
    EXPECT_EQ(g_OwnPlayerIndex, 2);
    EXPECT_EQ(g_OwnPlayerEntry, &g_PlayerTable[2]);
    EXPECT_EQ(std::string(g_PlayerTable[0].angler), std::string(9, 'X'));
    EXPECT_EQ(g_PlayerTable[2].boat, 1);
}

TEST_F(HostilePlayerHosts, StartActsOnceAndEjectIsIgnoredOutsideTheLobby) {
    Send(0, Short(MSG_START));
    Send(0, Short(MSG_START));
    ASSERT_TRUE(FramesUntil([this] { return fe.startRequested; }));
    // The first start already satisfied the wait, so more frames are needed for the second to be
    // handled.
    Settle();
    EXPECT_EQ(g_NetGameOn, 1u);
    EXPECT_EQ(g_InLobbyScreen, 0u);
    Send(g_LocalPlayerId, Short(MSG_EJECT));
    Send(0, Short(MSG_GAME_NEXT_DAY));
    Settle();
    EXPECT_EQ(g_Ejected, 0u);
}

TEST_F(HostilePlayerHosts, TheHostsEjectInTheLobbyClosesTheSession) {
    // The lobby is still open here, so the message that the test above sees ignored takes effect.
    Send(g_LocalPlayerId, Short(MSG_EJECT));
    ASSERT_TRUE(FramesUntil([] { return g_Ejected != 0; }));
    EXPECT_EQ(g_PlayerTableReceived, 0u);
    EXPECT_EQ(g_PlayerTable[0].used, 0u);
}

TEST_F(HostilePlayerHosts, WhenTheHostLeavesTheClientBecomesHostAndIsSentBack) {
    // Kill skips the orderly quit, so the loss must be noticed from the session itself. The client
    // then gets a box leading back to screen 8 instead of staying on as host of an empty lobby.
    peer->Kill();
    ASSERT_TRUE(FramesUntil([this] { return fe.screen == kScreenOkBox; }, seconds(15)));
    EXPECT_EQ(fe.returnScreenYes, 8);
    EXPECT_STREQ(fe.backgroundAfterBox, "multi.bmp");
    EXPECT_EQ(g_BecameHost, 0u);
}

}  // namespace
