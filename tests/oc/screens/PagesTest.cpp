// The play menu's map and fish board, the chat line, the result boards and
// the text placements.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "oc/boards/OcBoards.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/screens/ScreenDrawing.h"
#include "oc/screens/ScreenTables.h"
#include "platform/dinput.h"
#include "tests/oc/screens/ScreensFixture.h"

namespace {

// Points on the play menu are written from its panel's corner and need this added: the down button
// at 494, 299 lies at 554, 349 on the screen.
constexpr int kMenuX = 60, kMenuY = 50;
constexpr int kTravel = 0, kTournament = 1, kNetwork = 2;

class MapTest : public ScreensTest {
  protected:
    // The third argument of the request picks the page, here 1, the map. The Frame lets the
    // screens serve the request before the page is checked. An ASSERT that fails in here leaves
    // this helper, not the test that called it.
    void OpenMap(int gameMode, int location = 0) {
        Start(gameMode, location);
        screens_->Request(kRequestPlayMenu, 0, 1, 0.0f);
        Frame();
        ASSERT_EQ(screens_->screen, 1);
    }
};

// The case names count the pixels as |dx| + |dy|: -30, -15 is 45 and -10, 7 is 17, not the
// straight-line distance of about 12.
struct TravelCase {
    const char* name;
    int gameMode;
    int dx, dy;  // from the boat at (200, 225)
    int hours;   // 0: the boat moves at once
};

// WithParamInterface adds the parameter alone. TestWithParam would bring a second ::testing::Test
// base beside the one MapTest already has.
class MapClicks : public MapTest, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(MapClicks, DistanceDecidesTheQuestion) {
    const TravelCase& c = GetParam();
    OpenMap(c.gameMode);
    Click(200 + c.dx, 225 + c.dy);
    const OcScreenPoint target{200 + c.dx, 225 + c.dy};
    // The target is stored in both outcomes, whether the boat has moved there or a question is
    // still open.
    EXPECT_EQ(screens_->mapTarget, target);
    if (c.hours == 0) {
        EXPECT_FALSE(screens_->IsRequested(kRequestMessage));
        EXPECT_EQ(screens_->boatCursor, target);
    } else {
        // Message 4 asks first: the hours travel in request b, and the boat stays at its start
        // until the answer.
        ASSERT_TRUE(screens_->IsRequested(kRequestMessage));
        EXPECT_EQ(screens_->message, 4);
        EXPECT_EQ(screens_->requestB, c.hours);
        EXPECT_EQ(screens_->boatCursor, (OcScreenPoint{200, 225}));
    }
}

// The 8 and 9 pixel rows hold the limit: 8 moves at once, 9 asks and costs 2 hours, the same as
// 17. The last two rows go 150 pixels without a question, because in these cases only the
// tournament asks.
INSTANTIATE_TEST_SUITE_P(Travel, MapClicks,
                         ::testing::Values(TravelCase{"tournament_45_pixels", kTournament, -30, -15, 5},
                                           TravelCase{"tournament_9_pixels", kTournament, -9, 0, 2},
                                           TravelCase{"tournament_17_pixels", kTournament, -10, 7, 2},
                                           TravelCase{"tournament_8_pixels", kTournament, -4, 4, 0},
                                           TravelCase{"travel_run_far", kTravel, -100, 50, 0},
                                           TravelCase{"network_far", kNetwork, -100, 50, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapTest, YesMovesTheBoatNoKeepsIt) {
    OpenMap(kTournament);
    Click(120, 150);
    // The target is 80 + 75 = 155 pixels away, far past the 8 that pass unasked. The question may
    // already be on the screen (8) or only be requested (message 4); both are accepted, and the
    // next Frame settles it before a key is pressed.
    ASSERT_EQ(screens_->screen == 8 || screens_->message == 4, true);
    Frame();
    Tap(DIK_RETURN);  // No has the focus
    Frame();
    EXPECT_EQ(screens_->screen, 1);
    EXPECT_EQ(screens_->boatCursor, (OcScreenPoint{200, 225}));
    Click(120, 150);
    Frame();
    // The message's corner is at 160, 160, so Yes is hit at 360, 286. The boat must have moved and
    // the map must be back with no further Frame.
    Click(160 + 200, 160 + 126);  // Yes
    EXPECT_EQ(screens_->screen, 1);
    EXPECT_EQ(screens_->boatCursor, (OcScreenPoint{120, 150}));
    EXPECT_FALSE(screens_->IsRequested(kRequestMessage));
}

TEST_F(MapTest, LandRefusesClicksAndPushesTheBoatBack) {
    OpenMap(kTravel);  // San Diego: land at 176..291 from the origin, that is x 236..351
    // From the panel's origin this is x 300 - 60 = 240, well inside the land's 176..291. The click
    // asks message 5 and leaves the boat where it was.
    Click(300, 200);
    EXPECT_TRUE(screens_->IsRequested(kRequestMessage));
    EXPECT_EQ(screens_->message, 5);
    EXPECT_EQ(screens_->boatCursor, (OcScreenPoint{200, 225}));
    Frame();
    Tap(DIK_RETURN);  // OK: back on the map
    Frame();
    ASSERT_EQ(screens_->screen, 1);

    // Both positions are set, so the boat starts two pixels left of the land with no older
    // position to fall back to.
    screens_->boatCursor = screens_->previousBoatCursor = {234, 200};
    // DirectInput marks a held key with the high bit of its byte, hence 0x80.
    g_Keyboard->keys[DIK_RIGHT] = 0x80;
    Frames(6);
    g_Keyboard->keys[DIK_RIGHT] = 0;
    // Six frames at one pixel each, the pace of the steering test, would end at 240. The boat is
    // held at 236, the land's left edge.
    EXPECT_EQ(screens_->boatCursor.x, 236);
    EXPECT_EQ(screens_->message, 5);
}

// Eight held frames move the boat 200 - 8 = 192 and add half an hour per pixel, 4.0 in all.
// Letting go of the key sets the sum back to zero, so the next stretch starts afresh.
TEST_F(MapTest, SteeringAccumulatesTravelTimeAndReleaseChargesIt) {
    OpenMap(kTournament);
    g_Keyboard->keys[DIK_LEFT] = 0x80;
    Frames(8);
    EXPECT_EQ(screens_->boatCursor.x, 192);
    EXPECT_FLOAT_EQ(screens_->travelTime, 4.0f);
    Up(DIK_LEFT);
    EXPECT_FLOAT_EQ(screens_->travelTime, 0.0f);
}

// The clock is written as minutes, seconds and the charge is in seconds: {2, 3} is 123 seconds,
// less 5 is 118, which is {1, 58}.
struct ClockCase {
    const char* name;
    OcClockTime before;
    int charge;
    OcClockTime after;
};

class ClockCharge : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockCharge, WholeSecondsStoppingAtZero) {
    EXPECT_EQ(ChargedClock(GetParam().before, GetParam().charge), GetParam().after);
}

// 5:00 less 125 seconds is 175 seconds, or 2:55. A charge larger than the rest gives 0:00 and must
// not wrap round. 65535 minutes stands for no limit and comes back unchanged, where plain
// borrowing would give 65534:30.
INSTANTIATE_TEST_SUITE_P(Clock, ClockCharge,
                         ::testing::Values(ClockCase{"borrows_a_minute", {2, 3}, 5, {1, 58}},
                                           ClockCase{"stops_at_zero", {0, 3}, 5, {0, 0}},
                                           ClockCase{"many_minutes", {5, 0}, 125, {2, 55}},
                                           ClockCase{"nothing_to_charge", {4, 10}, 0, {4, 10}},
                                           ClockCase{"no_time_limit", {65535, 0}, 30, {65535, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapTest, FishMarksStayInTheirRectangle) {
    OpenMap(kTournament);
    for (int i = 0; i < 200; ++i) {
        // Even rounds steer down and odd ones up, so the map is steered in each of the 200 rounds
        // while the steps work against each other.
        g_Keyboard->keys[i % 2 ? DIK_UP : DIK_DOWN] = 0x80;
        Frame();
        g_Keyboard->keys[DIK_UP] = g_Keyboard->keys[DIK_DOWN] = 0;
        // The whole array is checked each round, not just the first fishMarksShown marks, so a
        // mark that is not drawn must keep to the rectangle too.
        for (const OcScreenPoint& mark : g_MapFishMarks) {
            ASSERT_GE(mark.x, 372);
            ASSERT_LE(mark.x, 527);
            ASSERT_GE(mark.y, 102);
            ASSERT_LE(mark.y, 162);
        }
        ASSERT_LE(screens_->fishMarksShown, 5);
    }
}

TEST_F(ScreensTest, FishBoardTakesEightAndRefusesTheNinth) {
    Start(kTournament);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(screens_->IsFishBoardFull());
        screens_->AddToFishBoard(i % 2 ? 1 : 99, 100 + i, 6.5f);  // 99: a species without a picture
        // Slots are handed out in order from 0, also for the species without a picture. The eighth
        // fish, in slot 7, still raises no message; only the ninth does.
        EXPECT_EQ(screens_->lastFishBoardSlot, i);
        EXPECT_FALSE(screens_->IsRequested(kRequestMessage));
    }
    EXPECT_TRUE(screens_->IsFishBoardFull());
    // The catch question is open when the ninth fish arrives. The refusal must close it and ask
    // message 8 instead, with no fish left pending for later.
    screens_->Request(kRequestCatch, 1, 100, 6.0f);
    screens_->AddToFishBoard(1, 1234, 7.0f);
    EXPECT_FALSE(screens_->IsRequested(kRequestCatch));
    EXPECT_TRUE(screens_->IsRequested(kRequestMessage));
    EXPECT_EQ(screens_->message, 8);
    EXPECT_EQ(screens_->boardAddPending, 0);
}

TEST_F(ScreensTest, FishBoardScrollsOnlyWithMoreThanFourFish) {
    Start(kTournament);
    screens_->Request(kRequestPlayMenu, 0, 2, 0.0f);
    Frame();
    Point(kMenuX + 494, kMenuY + 299);  // down
    // The button stays down to the end of the test. Scrolling repeats each frame while it is held,
    // so moving the pointer alone switches from down to up.
    g_Mouse->button0 = 0x80;
    Frames(5);
    EXPECT_EQ(screens_->boardScroll, 0);
    // Five fish are one more than the four that fit without scrolling. The same five frames that
    // did nothing on the empty board now scroll 5 * 10 = 50, and three frames up take back 30.
    for (int i = 0; i < 5; ++i) screens_->AddToFishBoard(2, 50, 5.0f);
    Frames(5);
    EXPECT_EQ(screens_->boardScroll, 50);
    Point(kMenuX + 494, kMenuY + 278);  // up
    Frames(3);
    EXPECT_EQ(screens_->boardScroll, 20);
}

struct KeyCase {
    int code;
    char lower, upper;
};

class KeyMap : public ::testing::TestWithParam<KeyCase> {};

// Key codes start at 1, so the maps are indexed by code - 1: DIK_1 is 2 and reads entry 1.
TEST_P(KeyMap, CodeMinusOneIndexesBothMaps) {
    EXPECT_EQ(g_KeyCharsLower[GetParam().code - 1], GetParam().lower);
    EXPECT_EQ(g_KeyCharsUpper[GetParam().code - 1], GetParam().upper);
}

// Digits and the full stop read the same in both maps, so the upper map does not turn 1 into a
// shifted sign. Tab and minus give 0, no character.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMap,
                         ::testing::Values(KeyCase{DIK_1, '1', '1'}, KeyCase{DIK_0, '0', '0'},
                                           KeyCase{DIK_Q, 'q', 'Q'}, KeyCase{DIK_P, 'p', 'P'},
                                           KeyCase{DIK_A, 'a', 'A'}, KeyCase{DIK_L, 'l', 'L'},
                                           KeyCase{DIK_Z, 'z', 'Z'}, KeyCase{DIK_M, 'm', 'M'},
                                           KeyCase{DIK_PERIOD, '.', '.'}, KeyCase{DIK_SPACE, ' ', ' '},
                                           KeyCase{DIK_BACK, '\b', '\b'}, KeyCase{DIK_RETURN, '\r', '\r'},
                                           KeyCase{DIK_APOSTROPHE, '\'', '\''}, KeyCase{DIK_TAB, 0, 0},
                                           KeyCase{DIK_MINUS, 0, 0}));

class ChatTest : public ScreensTest {
  protected:
    // The name is the prefix of each sent line, "Kai> ". The lines are cleared last, so nothing
    // written to them during Start or the first frame can be taken for a sent line.
    void OpenChat() {
        std::strcpy(g_MultiAngler, "Kai");
        Start(kNetwork);
        screens_->Request(kRequestPlayMenu, 0, 0, 0.0f);
        Frame();
        std::memset(&g_ChatLines, 0, sizeof g_ChatLines);
    }
    // The edit line ends in the cursor sign, so typing "a" reads back as "a_".
    std::string Edit() const { return screens_->chatEditLine; }
    // Lines lie 60 bytes apart in one buffer: 0, 60 and 120, with the newest at 120.
    std::string Newest() const { return g_ChatLines.text + 120; }
};

TEST_F(ChatTest, HeldKeyTypesOnceAndCapsLockTogglesCase) {
    OpenChat();
    g_Keyboard->keys[DIK_A] = 0x80;
    Frames(5);
    g_Keyboard->keys[DIK_A] = 0;
    // One frame with the key up lets the release be seen; the five held frames before it must
    // count as a single "a".
    Frame();
    EXPECT_EQ(Edit(), "a_");
    Tap(DIK_CAPITAL);
    Tap(DIK_Q);
    EXPECT_EQ(Edit(), "aQ_");
    Tap(DIK_BACK);
    // Just the two leading characters are compared, so what follows the cursor sign after a
    // Backspace is left open.
    EXPECT_EQ(Edit().substr(0, 2), "a_");
    EXPECT_EQ(screens_->chatCursor, 1);
}

TEST_F(ChatTest, ReturnSendsTheLineAndAnEmptyLineSendsNothing) {
    OpenChat();
    Tap(DIK_RETURN);
    EXPECT_EQ(Newest(), "");
    Tap(DIK_H);
    Tap(DIK_I);
    Tap(DIK_RETURN);
    EXPECT_EQ(Newest(), "Kai> hi");
    EXPECT_STREQ(screens_->chatSendCopy, "Kai> hi");
    EXPECT_EQ(screens_->chatCursor, 0);
    EXPECT_EQ(Edit(), "_");
}

TEST_F(ChatTest, TypingStopsAtFiftyCharacters) {
    OpenChat();
    // Two keys take turns, so each Tap is a new key going down.
    for (int i = 0; i < 60; ++i) Tap(i % 2 ? DIK_X : DIK_Y);
    EXPECT_EQ(screens_->chatCursor, 50);
    // Fifty characters and the cursor sign make 51.
    EXPECT_EQ(Edit().size(), 51u);
    Tap(DIK_RETURN);
    // With its terminator the line takes 56 bytes and still fits the 60 between two lines.
    EXPECT_EQ(Newest().size(), 55u);  // "Kai> " and fifty characters
}

TEST_F(ChatTest, NewsScrollsAwayAndLandingEmptiesTheLines) {
    OpenChat();
    screens_->CloseEveryRequest();
    std::strcpy(g_ChatLines.text + 120, "Kai> Marlin 1,234 lbs");
    // A timer started with 0 has run out by the next frame. That frame moves the lines up one
    // place, from 120 to 60, and leaves the newest empty.
    g_MessageTimer.Start(0);
    Frame();
    EXPECT_EQ(Newest(), "");
    EXPECT_STREQ(g_ChatLines.text + 60, "Kai> Marlin 1,234 lbs");
}

// Result boards and tournament days.
TEST_F(ScreensTest, TwoDayLocationShowsOneDayBoardThenTheFinalBoard) {
    Start(kTournament, 0);
    screens_->Request(kRequestResultBoard, 0, 0, 0.0f);
    Frame();
    EXPECT_EQ(screens_->screen, 15);
    EXPECT_EQ(screens_->day, 1);
    // Next on the day board (15) closes the request. The following request counts day 2, the last
    // at this location, and so brings the final board (12).
    Click(612, 410);  // Next
    EXPECT_FALSE(screens_->AnyRequest());
    screens_->Request(kRequestResultBoard, 0, 0, 0.0f);
    Frame();
    EXPECT_EQ(screens_->screen, 12);
    EXPECT_EQ(screens_->day, 2);
}

TEST_F(ScreensTest, DaysPerLocation) {
    // Indexed by location. The count includes the final board, so 2 means one day board and then
    // the final one.
    const int expected[13] = {2, 3, 3, 3, 3, 2, 4, 3, 3, 3, 2, 2, 2};
    for (int location = 0; location < 13; ++location) {
        Start(kTournament, location);
        int days = 0;
        do {
            screens_->Request(kRequestResultBoard, 0, 0, 0.0f);
            Frame();
            ++days;
            // Read before the requests are closed, since closing can change the screen.
            const bool final = screens_->screen == 12;
            screens_->CloseEveryRequest();
            if (final) break;
        } while (days < 10);
        EXPECT_EQ(days, expected[location]) << "location " << location;
    }
}

TEST_F(ScreensTest, ThumbStepsInFractionsOfAPixel) {
    Start(kTournament, 10);  // 15 rows: a range of 1104 pixels
    screens_->Request(kRequestResultBoard, 0, 0, 0.0f);
    Frame();
    Point(544, 405);  // down button
    g_Mouse->button0 = 0x80;
    Frames(11);
    EXPECT_EQ(screens_->boardScroll, 10);
    // The thumb has 226 pixels for a scroll range of 1104, about 0.2 per scrolled pixel. Ten
    // pixels move it 2.05, to about 158.05; rounding at each step would leave it at 156.
    EXPECT_NEAR(screens_->thumbY, 156.0f + 10 * 226.0f / 1104.0f, 1e-3);
}

TEST_F(ScreensTest, ThumbNeverMovesWithoutAScrollRange) {
    Start(kTournament, 0);  // 3 rows
    screens_->Request(kRequestResultBoard, 0, 0, 0.0f);
    Frame();
    Point(544, 405);
    g_Mouse->button0 = 0x80;
    Frames(10);
    EXPECT_EQ(screens_->boardScroll, 0);
    EXPECT_FLOAT_EQ(screens_->thumbY, 156.0f);
    Point(540, 300);
    g_Mouse->button0 = 0;
    // A frame with the button up ends the hold on the down button, so the Press that follows
    // counts as a new one on the thumb's track.
    Frame();
    Press();
    Point(540, 350);
    Frames(3);
    EXPECT_FLOAT_EQ(screens_->thumbY, 156.0f);
}

TEST_F(ScreensTest, DraggingTheThumbScrolls) {
    Start(kTournament, 11);
    screens_->Request(kRequestResultBoard, 0, 0, 0.0f);
    Frame();
    Point(543, 200);
    Press();
    Point(543, 269);
    Frame();
    // The thumb goes to the pointer, not by the distance dragged: (269 - 156) / 226 is one half,
    // so the scroll is 552. The 69 pixels dragged would give 337.
    EXPECT_EQ(screens_->boardScroll, static_cast<int>((269.0f - 156.0f) / 226.0f * 1104.0f));
    Point(543, 500);
    Frame();
    // Far below the track the thumb stops at 156 + 225 = 381. After the release it no longer
    // follows the pointer.
    EXPECT_FLOAT_EQ(screens_->thumbY, 381.0f);
    Release();
    Point(543, 200);
    Frame();
    EXPECT_FLOAT_EQ(screens_->thumbY, 381.0f);
}

TEST_F(ScreensTest, NetworkNextWaitsForEveryPlayerAndTheHostLast) {
    g_PlayerCount = 2;
    // The id picks the local player's table entry, here entry 0, and the ready flags go by that
    // index, not by the id.
    g_LocalPlayerId = 7;
    g_PlayerTable[0] = {1, 7, "Host", "Club", 0, {}, 0};
    g_PlayerTable[1] = {1, 9, "Guest", "Club", 0, {}, 0};
    g_IsHost = 1;
    Start(kNetwork, 1);
    screens_->Request(kRequestResultBoard, 0, 0, 0.0f);
    Frame();
    ASSERT_EQ(screens_->screen, 15);
    g_NextReady[1] = 1;  // the guest pressed Next
    // The guest is ready, yet the host's first click just sets its own flag and keeps the board.
    // The second click finds both flags set and closes it.
    Click(612, 410);
    EXPECT_EQ(screens_->screen, 15);
    EXPECT_TRUE(screens_->IsRequested(kRequestResultBoard));
    EXPECT_EQ(g_NextReady[0], 1u);
    EXPECT_STREQ(g_DayBoard[0].angler[0], "-");
    Click(612, 410);
    EXPECT_FALSE(screens_->IsRequested(kRequestResultBoard));
    // The flags are cleared for the next board; one left at 1 would count as a Next already
    // pressed there.
    EXPECT_EQ(g_NextReady[1], 0u);
}

TEST_F(ScreensTest, NextOnAClientKeepsTheDayBoard) {
    g_PlayerCount = 2;
    // Id 9 is entry 1, so this client's Next sets flag 1. The board stays after another frame,
    // because a client waits for the host to close it.
    g_LocalPlayerId = 9;
    g_PlayerTable[0] = {1, 7, "Host", "Club", 0, {}, 0};
    g_PlayerTable[1] = {1, 9, "Guest", "Club", 0, {}, 0};
    Start(kNetwork, 1);
    screens_->Request(kRequestResultBoard, 0, 0, 0.0f);
    Frame();
    Click(612, 410);
    Frame();
    EXPECT_EQ(screens_->screen, 15);
    EXPECT_TRUE(screens_->nextPressed);
    EXPECT_EQ(g_NextReady[1], 1u);
    EXPECT_TRUE(screens_->IsRequested(kRequestResultBoard));
    screens_->CloseRequest(kRequestResultBoard);  // the host's next-day message
    EXPECT_FALSE(screens_->AnyRequest());
}

TEST_F(ScreensTest, SessionOverClosesItselfOnlyInNetworkPlay) {
    Start(kTournament);
    screens_->Request(kRequestMessage, 0, 0, 7.0f);
    Frame();
    ASSERT_EQ(screens_->screen, 16);
    // The timer has run out in both halves. In the tournament message 7 stays until it is
    // answered; in network play the same frame closes it.
    g_MessageTimer.Start(0);
    Frame();
    EXPECT_TRUE(screens_->IsRequested(kRequestMessage));
    Start(kNetwork);
    screens_->Request(kRequestMessage, 0, 0, 7.0f);
    Frame();
    g_MessageTimer.Start(0);
    Frame();
    EXPECT_FALSE(screens_->AnyRequest());
}

struct TextCase {
    const char* text;
    int message;
    int board;
};

class TextPlaces : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextPlaces, WeightsByLength) {
    EXPECT_EQ(MessageWeightX(GetParam().text), GetParam().message);
    EXPECT_EQ(BoardWeightX(GetParam().text), GetParam().board);
}

// The length alone counts, and a comma is a character like any other: "1,234" and "12345" share
// their places. On the board each further character moves the text 7 to the left, so five give 291
// - 28 = 263.
INSTANTIATE_TEST_SUITE_P(Weights, TextPlaces,
                         ::testing::Values(TextCase{"7", 104, 291}, TextCase{"12", 96, 284},
                                           TextCase{"123", 88, 277}, TextCase{"1,234", 74, 263},
                                           TextCase{"12345", 74, 263}, TextCase{"123456", 66, 256},
                                           TextCase{"-", 104, 291}));

// Each further digit moves the hours 7 to the left: 70, 63, 56.
TEST(TravelHours, DigitsPlaceTheHours) {
    EXPECT_EQ(MessageHoursX(5), 70);
    EXPECT_EQ(MessageHoursX(12), 63);
    EXPECT_EQ(MessageHoursX(123), 56);
}

}  // namespace

namespace {

}  // namespace
