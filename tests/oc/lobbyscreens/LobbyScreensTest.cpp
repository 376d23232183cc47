// The rules the connection screens and lobbies share, and the screens run
// frame by frame: searches that fail, the serial port that is used, the IPX
// list's refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LobbyScreenFixture.h"
#include "oc/frontend/OcButtonTables.h"
#include "oc/lobby/OcConnectionScreens.h"
#include "platform/testing_dplay.h"

namespace {

// Checks the shared rules first by calling them directly with tables of cases, then runs whole
// screens through LobbyScreenFixture with no peer on the other side. A screen test enters a
// screen, fills in its fields, clicks, and counts frames until the OK box replaces the screen.
// Each frame is 40 ms of the fixture's clock, so the frame count measures how long a search
// lasted. The values in the search rules reappear there as behaviour, such as TCP giving up after
// two empty searches and serial after three.
TEST(SearchRules, EachSearchingScreenHasItsPaceAndLimit) {
    struct Case {
        int screen;
        uint32_t timeout;
        int failAfter;
        bool countEvery;
        const char* background;
        int lobby;
        const char* lobbyBackground;
    };
    // The lobby in each case is the client's: 31, 26 and 21 are the screens the fixture runs with
    // LobbyScreen(0), since a search that succeeds joins somebody else's session.
    const Case cases[] = {{11, 0, 3, true, "serial.bmp", 31, "serialroomg.bmp"},
                          {23, 0, 21, false, "modemcall.bmp", 26, "modemroomg.bmp"},
                          {18, 5000, 2, false, "ipaddress.bmp", 21, "tcproomg.bmp"}};
    for (const Case& c : cases) {
        const OcSearchRule* rule = OC_SearchRule(c.screen);
        ASSERT_NE(rule, nullptr) << c.screen;
        EXPECT_EQ(rule->timeoutMs, c.timeout);
        EXPECT_EQ(rule->failAfter, c.failAfter);
        EXPECT_EQ(rule->countEverySearch, c.countEvery);
        EXPECT_STREQ(rule->background, c.background);
        EXPECT_EQ(rule->clientLobby, c.lobby);
        EXPECT_STREQ(rule->lobbyBackground, c.lobbyBackground);
    }
    EXPECT_EQ(OC_SearchRule(13), nullptr);  // IPX searches for ever
    EXPECT_EQ(OC_SearchRule(14), nullptr);
}

TEST(SessionNames, SplitAtTheFirstBarWithinTheField) {
    struct Case {
        const char* name;
        // Limits both how far in the bar may lie and how long each half may be. With
        // "Ann|ReefReefReef", 9 gives "ReefReefR" and 8 gives "ReefReef"; in "abcdefghij|x" the
        // bar is at index 10, so no club is found.
        int within;
        const char* angler;
        const char* club;
    };
    const Case cases[] = {
        {"Ann|Reef", 9, "Ann", "Reef"},
        {"Ann|Reef", 8, "Ann", "Reef"},
        {"NoBarHere", 9, "NoBarHere", ""},
        {"abcdefghij|x", 9, "abcdefghi", ""},  // the bar lies beyond the field
        {"Ann|ReefReefReef", 9, "Ann", "ReefReefR"},
        {"Ann|ReefReefReef", 8, "Ann", "ReefReef"},
        {"|Club", 9, "", "Club"},
        {"a|b|c", 9, "a", "b|c"},
        {"", 9, "", ""},
    };
    for (const Case& c : cases) {
        char angler[kLobbyNameField], club[kLobbyNameField];
        // Filling with x makes a missing terminating NUL show up in the comparison.
        std::memset(angler, 'x', sizeof angler);
        std::memset(club, 'x', sizeof club);
        OC_SplitSessionName(c.name, c.within, angler, club);
        EXPECT_STREQ(angler, c.angler) << c.name << " within " << c.within;
        EXPECT_STREQ(club, c.club) << c.name << " within " << c.within;
    }
    char angler[kLobbyNameField], club[kLobbyNameField];
    OC_SplitSessionName(nullptr, 9, angler, club);
    EXPECT_STREQ(angler, "");
    EXPECT_STREQ(club, "");
}

TEST(GoGating, ReadyMarksCountOnlyWhereTheLobbyShowsThem) {
    struct Case {
        int screen, ready, players;
        bool allowed;
    };
    // Screens 16 and 20 want the marks to equal the players, so even 3 for 2 is refused. Screens
    // 25 and 30 ignore the marks, and the client lobby 21 is refused even with 1 of 1.
    const Case cases[] = {{16, 1, 2, false}, {16, 2, 2, true}, {20, 0, 1, false}, {20, 1, 1, true},
                          {20, 3, 2, false}, {25, 0, 2, true}, {30, 0, 8, true},  {21, 1, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(OC_LobbyGoAllowed(c.screen, c.ready, c.players), c.allowed)
            << c.screen << " " << c.ready << "/" << c.players;
}

TEST(BoatList, RowsHangFromTheOwnRow) {
    const OcScreenButtons& rows = OC_ScreenButtons(17);
    for (int own : {0, 3, 7}) {
        for (int k = 0; k < 8; ++k) {
            const OcButtonRow& r = rows.rows[k];
            // The table gives the rows for slot 0, and each further slot moves them 28 pixels
            // down, so slot 3 adds 84.
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2 + 28 * own;
            EXPECT_EQ(OC_LobbyBoatUnderPointer(x, y, own), k) << own << " " << k;
        }
        EXPECT_EQ(OC_LobbyBoatUnderPointer(200, 160 + 28 * own, own), -1);
    }
    EXPECT_TRUE(OC_InBoatBox(276, 150, 0));
    EXPECT_TRUE(OC_InBoatBox(360, 166 + 28 * 2, 2));
    EXPECT_FALSE(OC_InBoatBox(300, 150, 1));
    EXPECT_TRUE(OC_InReadyToggle(60, 146 + 28 * 5, 5));
    EXPECT_FALSE(OC_InReadyToggle(73, 150, 0));
}

TEST_F(LobbyScreenFixture, TcpSearchWithNobodyThereFailsAfterTheSecondEmptySearch) {
    EnterScreen(18);
    TypeAddress("127.0.0.1");
    Click(0);  // Next: refused until connected, and it starts the search
    EXPECT_EQ(fe.screen, 18);
    EXPECT_TRUE(fe.connection.connectRequested);
    int frames = 0;
    // The cap of 200 frames, 8000 ms, ends the loop if the screen never gives up; the next check
    // then fails.
    while (fe.screen == 18 && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(fe.screen, kScreenOkBox);
    EXPECT_EQ(fe.returnScreenYes, 18);
    EXPECT_STREQ(fe.backgroundAfterBox, "ipaddress.bmp");
    EXPECT_FALSE(fe.connection.connectRequested);
    EXPECT_EQ(fe.connection.searches, 0);
    // Two searches a second apart: the second one fails.
    EXPECT_GE(frames * 40, 900);
    // Together the bounds admit 23 to 55 frames. The two frames run by Click are not counted.
    EXPECT_LE(frames * 40, 2200);
}

TEST_F(LobbyScreenFixture, TcpNextWithAnEmptyAddressDoesNothing) {
    EnterScreen(18);
    Click(0);
    // 80 frames are 3200 ms, longer than a failing search may take in the test above, so a search
    // started by mistake would have shown its box.
    for (int i = 0; i < 80; ++i) Frame();
    EXPECT_EQ(fe.screen, 18);
    EXPECT_FALSE(fe.connection.connectRequested);
}

TEST_F(LobbyScreenFixture, SerialSearchFailsAfterThreeAndSetsTheLinkUpAgainWithPortOne) {
    EnterScreen(11);
    EXPECT_EQ(fe.serialSettings->dwComPort, 1u);
    EXPECT_EQ(fe.serialSettings->dwBaudRate, 56000u);
    EXPECT_EQ(fe.serialSettings->dwFlowControl, DPCPA_RTSDTRFLOW);
    // Choose port 3 on the list: press in the port box, move over row 2, release.
    x = 300;
    y = 240;
    button = 0x80;
    Frame();
    EXPECT_TRUE(fe.connection.portListOpen);
    // Rows count from 0 and ports from 1, so row 2 is port 3. The choice follows the pointer while
    // the button is held.
    PointAt(11, 2);
    Frame();
    EXPECT_EQ(fe.serialSettings->dwComPort, 3u);
    EXPECT_EQ(std::string(fe.layerPicture[4]), "comp3.bmp");
    button = 0;
    Frame();
    EXPECT_FALSE(fe.connection.portListOpen);
    EXPECT_EQ(fe.serialSettings->dwComPort, 3u);
    // Discards the address recorded when the screen was entered, so the next call can only return
    // the one made by Join.
    platform::testing::TakeLastConnectionAddress();
    Click(4);  // Join
    EXPECT_TRUE(fe.connection.connectRequested);
    // The link is selected again, with the port chosen on the list.
    const auto address = platform::testing::TakeLastConnectionAddress();
    ASSERT_EQ(address.size(), 2u);
    EXPECT_TRUE(address[1].type == DPAID_ComPort);
    ASSERT_EQ(address[1].data.size(), sizeof(DPCOMPORTADDRESS));
    DPCOMPORTADDRESS used{};
    std::memcpy(&used, address[1].data.data(), sizeof used);
    EXPECT_EQ(used.dwComPort, 3u);
    EXPECT_EQ(used.dwBaudRate, 56000u);
    EXPECT_EQ(fe.screen, 11);
    int frames = 0;
    while (fe.screen == 11 && frames < 300) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(fe.screen, kScreenOkBox);
    EXPECT_EQ(fe.returnScreenYes, 11);
    EXPECT_STREQ(fe.backgroundAfterBox, "serial.bmp");
    EXPECT_TRUE(fe.connection.retry);
    EXPECT_GE(frames * 40, 1900);
    EXPECT_LE(frames * 40, 3300);
    // Back on the screen, the set-up runs again with port 1.
    fe.screen = 11;
    Frame();
    EXPECT_FALSE(fe.connection.retry);
    EXPECT_EQ(fe.serialSettings->dwComPort, 1u);
    EXPECT_EQ(std::string(fe.layerPicture[4]), "comp1.bmp");
}

TEST_F(LobbyScreenFixture, IpxJoinWithoutSessionsShowsPictureThree) {
    EnterScreen(13);
    // IPX has no search rule and so no failure limit: 1200 ms of empty searching leaves the screen
    // up, and only the click on Join brings the box.
    for (int i = 0; i < 30; ++i) Frame();
    Click(5);
    EXPECT_EQ(fe.screen, kScreenOkBox);
    EXPECT_EQ(fe.returnScreenYes, 13);
    EXPECT_STREQ(fe.backgroundAfterBox, "ipx.bmp");
}

TEST_F(LobbyScreenFixture, ModemListIsEmptyAndItsButtonsAreRefused) {
    EnterScreen(12);
    // The fixture points all four serial ports at a path that does not exist, so no modem can be
    // found.
    EXPECT_EQ(GetModemCount(), 0);
    Click(5);  // Join
    EXPECT_EQ(fe.screen, 12);
    Click(6);  // New
    EXPECT_EQ(fe.screen, 12);
}

TEST_F(LobbyScreenFixture, ModemCallWithoutNumberAsksAtOnceAndAFailedSelectionSearchesNothing) {
    EnterScreen(23);
    Click(0);
    EXPECT_EQ(fe.screen, kScreenOkBox);
    EXPECT_EQ(fe.returnScreenYes, 23);
    EXPECT_STREQ(fe.backgroundAfterBox, "modemcall.bmp");
    // Enters afresh, now with a modem name and a number, so that the click gets past the
    // empty-number check and fails at selecting the modem. That clears the typed number but shows
    // no box.
    EnterScreen(23);
    std::snprintf(fe.connectionName, sizeof fe.connectionName, "%s", "Modem");
    TypeAddress("5551234");
    Click(0);
    EXPECT_EQ(fe.screen, 23);
    EXPECT_FALSE(fe.connection.connectRequested);  // no modem here: the selection fails
    EXPECT_EQ(fe.connection.typedText[0], 0);
}

}  // namespace
