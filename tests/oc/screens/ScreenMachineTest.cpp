// The button machine, the requests, the keyboard of the question screens and
// every way out of game mode.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "oc/angler/OcAngler.h"
#include "oc/game/OcGame.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/mode/OcGameMode.h"
#include "oc/screens/ScreenTables.h"
#include "platform/dinput.h"
#include "tests/oc/screens/ScreensFixture.h"

namespace {

namespace fs = std::filesystem;

// The play menu's panel origin: the centred corner of the 520 x 380 blend picture.
constexpr int kMenuX = 60, kMenuY = 50;
// A message's origin: the centred corner of the 320 x 160 message picture.
constexpr int kMessageX = 160, kMessageY = 160;

constexpr int kTravel = 0, kTournament = 1, kNetwork = 2;

struct EdgeCase {
    const char* name;
    int x, y;  // relative to the panel origin
    bool over;
};

// ScreensTest is already a test fixture, so only the parameter interface is added to it.
class HitTest : public ScreensTest, public ::testing::WithParamInterface<EdgeCase> {};

// The map tab of the bait page: 96, 2, 184, 27; inside means strictly between.
TEST_P(HitTest, PointerOnAnEdgeIsOutside) {
    Start(kTournament);
    screens_->Request(kRequestPlayMenu, 0, 0, 0.0f);
    Frame();
    ASSERT_EQ(screens_->screen, 0);
    Point(kMenuX + GetParam().x, kMenuY + GetParam().y);
    Frame();
    // State 3 together with button 0 means the pointer rests on the map tab. Both are compared, so
    // another button under the pointer does not count as a hit.
    EXPECT_EQ(screens_->buttonState == 3 && screens_->hoveredButton == 0, GetParam().over);
}

// The limits come in pairs one pixel apart: x 96 is outside and 97 inside, y 26 inside and 27
// outside.
INSTANTIATE_TEST_SUITE_P(
    MapTab, HitTest,
    ::testing::Values(EdgeCase{"left_edge", 96, 10, false}, EdgeCase{"inside_left", 97, 10, true},
                      EdgeCase{"top_edge", 120, 2, false}, EdgeCase{"inside_top", 120, 3, true},
                      EdgeCase{"inside_bottom", 120, 26, true}, EdgeCase{"bottom_edge", 120, 27, false},
                      EdgeCase{"inside_right", 183, 10, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, ReleaseOverAnotherButtonPerformsThatButtonsTarget) {
    Start(kTournament);
    screens_->Request(kRequestPlayMenu, 0, 0, 0.0f);
    Frame();
    Point(kMenuX + 50, kMenuY + 100);  // bait 0
    Press();
    // The press alone already sets the bait. The release then acts on the button under the pointer
    // at that moment, so 11 replaces 0 and the menu closes.
    EXPECT_EQ(screens_->bait, 0);
    Point(kMenuX + 450, kMenuY + 250);  // bait 11
    Release();
    EXPECT_EQ(screens_->GetBait(), 11);
    EXPECT_FALSE(screens_->AnyRequest());
    EXPECT_EQ(screens_->screen, -1);
    // The log shows the bait's ID, not its place on the page: place 11 has ID 14.
    EXPECT_NE(Log().find("  Bait ID: 14\n"), std::string::npos) << Log();
}

TEST_F(ScreensTest, LockedMenuIgnoresItsBaitMapAndFishTabs) {
    Start(kTournament);
    // The 1 locks the menu: page 0 is asked for, yet screen 3 opens.
    screens_->Request(kRequestPlayMenu, 1, 0, 0.0f);
    Frame();
    ASSERT_EQ(screens_->screen, 3);
    // One point in each tab; 140, for example, lies in the map tab's 96..184. The screen and the
    // request must both survive each click.
    for (int x : {50, 140, 220}) {
        Click(kMenuX + x, kMenuY + 10);
        EXPECT_EQ(screens_->screen, 3);
        EXPECT_TRUE(screens_->IsRequested(kRequestPlayMenu));
    }
    Click(kMenuX + 470, kMenuY + 352);  // Back still closes it
    EXPECT_FALSE(screens_->AnyRequest());
}

// All three clicks share x 250 and differ in y: 170 and 100 ask nothing, 125 asks message 10.
TEST_F(ScreensTest, SinglePlayMenuPageAnswersHigherAndHasNoPhotoButton) {
    Start(kTravel);
    screens_->Request(kRequestPlayMenu, 0, 3, 0.0f);
    Frame();
    ASSERT_EQ(screens_->screen, 3);
    // Where the quit button stands in the other runs: nothing.
    Click(kMenuX + 250, kMenuY + 170);
    EXPECT_FALSE(screens_->IsRequested(kRequestMessage));
    // The shifted quit button overlaps the photo button, which ends the handling first.
    Click(kMenuX + 250, kMenuY + 100);
    EXPECT_FALSE(screens_->IsRequested(kRequestMessage));
    EXPECT_EQ(screens_->screen, 3);
    // Above the photo button the shifted quit button asks message 10.
    Click(kMenuX + 250, kMenuY + 125);
    EXPECT_TRUE(screens_->IsRequested(kRequestMessage));
    EXPECT_EQ(screens_->message, 10);
}

TEST_F(ScreensTest, OtherRunsAskToReturnToTheMainMenu) {
    Start(kTournament);
    screens_->Request(kRequestPlayMenu, 0, 3, 0.0f);
    Frame();
    // The same point that is empty in a travel run asks here, and with message 11 instead of 10.
    // The next frame shows it as screen 20; message and screen numbers are separate.
    Click(kMenuX + 250, kMenuY + 170);
    EXPECT_EQ(screens_->message, 11);
    Frame();
    EXPECT_EQ(screens_->screen, 20);
}

TEST_F(ScreensTest, RequestsKeepTheFirstAndOpenMessagesInTheirOrder) {
    Start(kTournament);
    screens_->Request(kRequestPlayMenu, 0, 2, 0.0f);
    // While a request is open, a second one of the same kind is dropped, so page 2 stays and page
    // 1 is not shown.
    screens_->Request(kRequestPlayMenu, 0, 1, 0.0f);
    Frame();
    EXPECT_EQ(screens_->screen, 2);

    std::strcpy(g_ChatLines.text, "hello");
    // For this request the last argument is the number of the message, passed as a float.
    screens_->Request(kRequestMessage, 0, 0, 7.0f);
    EXPECT_FALSE(screens_->opened[kRequestMessage]);  // the session-over message waits for the frame
    // The chat lines are emptied by the request itself, before the message is opened.
    EXPECT_EQ(g_ChatLines.text[0], '\0');
    // Serves the waiting request without running a whole frame.
    screens_->ServiceRequests();
    EXPECT_TRUE(screens_->opened[kRequestMessage]);
    screens_->CloseEveryRequest();

    screens_->Request(kRequestMessage, 0, 0, 5.0f);
    EXPECT_TRUE(screens_->opened[kRequestMessage]);  // every other message opens at once

    screens_->CloseEveryRequest();
    // Numbers outside the known requests, above or below, are ignored and leave nothing open.
    screens_->Request(7, 0, 0, 0.0f);
    screens_->Request(-1, 0, 0, 0.0f);
    EXPECT_FALSE(screens_->AnyRequest());
    // A message no screen shows closes instead of holding the simulation.
    screens_->Request(kRequestMessage, 0, 0, 42.0f);
    // This holds straight after the request, with no Frame in between.
    EXPECT_FALSE(screens_->IsRequested(kRequestMessage));
}

TEST_F(ScreensTest, CutLineQuestionByKeyboard) {
    Start(kTournament);
    OcAngler angler(0);
    // The global points at a local object, so the test sets it back to null before the object goes
    // out of scope.
    g_Angler = &angler;
    angler.state = 5;
    screens_->Request(kRequestMessage, 0, 0, 13.0f);
    Frame();
    ASSERT_EQ(screens_->screen, 23);
    EXPECT_EQ(screens_->hoveredButton, 1);  // No has the focus
    Tap(DIK_TAB);
    EXPECT_EQ(screens_->hoveredButton, 0);
    // Tab and Right each move the focus between the two buttons: from 1 to 0, then back to 1.
    Tap(DIK_RIGHT);
    EXPECT_EQ(screens_->hoveredButton, 1);
    Tap(DIK_RETURN);
    EXPECT_FALSE(screens_->IsRequested(kRequestMessage));
    // No closes the question and leaves the angler's state as it was.
    EXPECT_EQ(angler.state, 5);

    screens_->Request(kRequestMessage, 0, 0, 13.0f);
    Frame();
    // The keypad's 4 and Enter stand in for Left and Return. The new question starts on No again,
    // so one step left reaches Yes, which puts the angler in the silent reset.
    Tap(DIK_NUMPAD4);
    Tap(DIK_NUMPADENTER);
    EXPECT_FALSE(screens_->IsRequested(kRequestMessage));
    EXPECT_EQ(angler.state, kAnglerSilentReset);
    g_Angler = nullptr;
}

TEST_F(ScreensTest, KeyCCutsOnlyWhileFightingWithTheLureOut) {
    Start(kTournament);
    OcAngler angler(0);
    g_Angler = &angler;
    angler.state = 5;
    // State 5 alone is not enough: with no lure in the water the key does nothing. With the lure
    // out it does not cut at once either but asks message 13.
    angler.lureInWater = 0;
    Tap(DIK_C);
    EXPECT_FALSE(screens_->AnyRequest());
    angler.lureInWater = 1;
    Tap(DIK_C);
    EXPECT_TRUE(screens_->IsRequested(kRequestMessage));
    EXPECT_EQ(screens_->message, 13);
    g_Angler = nullptr;
}

TEST_F(ScreensTest, OneButtonMessagesAnswerEnter) {
    Start(kTournament);
    screens_->Request(kRequestPlayMenu, 0, 1, 0.0f);
    Frame();
    // The message opens over the map while the play menu's own request stays open. That request is
    // what brings the map back after OK.
    screens_->Request(kRequestMessage, 0, 0, 5.0f);  // land in the way
    Frame();
    ASSERT_EQ(screens_->screen, 9);
    Tap(DIK_RETURN);
    Frame();
    EXPECT_EQ(screens_->screen, 1);  // back on the map
    EXPECT_FALSE(screens_->IsRequested(kRequestMessage));
    EXPECT_TRUE(screens_->IsRequested(kRequestPlayMenu));

    screens_->Request(kRequestMessage, 0, 0, 8.0f);  // board full
    Frame();
    ASSERT_EQ(screens_->screen, 10);
    Tap(DIK_RETURN);
    // The play menu's request was still open here, so OK on the full board message closes that as
    // well, unlike OK on the land message.
    EXPECT_FALSE(screens_->AnyRequest());
}

TEST_F(ScreensTest, TagOrGaffQuestion) {
    Start(kTournament);
    screens_->Request(kRequestCatch, 10, 1234, 12.5f);
    Frame();
    ASSERT_EQ(screens_->screen, 4);
    EXPECT_EQ(screens_->hoveredButton, 1);  // Tag and Release first
    Tap(DIK_RETURN);
    EXPECT_FALSE(screens_->IsRequested(kRequestCatch));
    EXPECT_TRUE(screens_->IsTagged());

    screens_->Request(kRequestCatch, 10, 500, 8.0f);
    Frame();
    Tap(DIK_LEFT);
    Tap(DIK_RETURN);
    // The fish before was tagged, so this shows that the new answer replaces the old one. Left
    // moves from Tag and Release to Gaffing.
    EXPECT_FALSE(screens_->IsTagged());

    // By mouse: Gaffing at 326..389 x 217..238 from the question's origin.
    screens_->Request(kRequestCatch, 10, 500, 8.0f);
    Frame();
    // x 450 lies to the right of the Gaffing area's 326..389, so the click takes Tag and Release.
    // The origin is read from the open question and not from a constant.
    Click(screens_->panelOrigin.x + 450, screens_->panelOrigin.y + 225);
    EXPECT_TRUE(screens_->IsTagged());
    EXPECT_FALSE(screens_->AnyRequest());
}

TEST_F(ScreensTest, HelpThenOkClosesEverything) {
    Start(kTournament);
    screens_->SetFailReason(3);
    screens_->Request(kRequestMessage, 4, 1234, 2.0f);
    Frame();
    ASSERT_EQ(screens_->screen, 6);
    // Help stands where the questions have their Yes, at 360, 286 on the screen, and changes the
    // page within the click.
    Click(kMessageX + 200, kMessageY + 126);  // Help
    EXPECT_EQ(screens_->screen, 22);
    EXPECT_TRUE(screens_->helpShown);
    // The message's request is still open, so this frame could bring back screen 6; the help page
    // has to stay.
    Frame();
    EXPECT_EQ(screens_->screen, 22);
    Tap(DIK_RETURN);
    EXPECT_FALSE(screens_->AnyRequest());
    // The flag goes back with the close, or the next message could start on its help page.
    EXPECT_FALSE(screens_->helpShown);
}

// Which answer posts what, by kind of run.
struct WayOut {
    const char* name;
    int gameMode;
    float message;  // asked with request b = 1 where the day board asks it
    bool keyboard;  // Left and Enter instead of a click on Yes
    long selector;  // lParam of user message 2
    bool recordsSaved;
};

// One body serves both ways to answer and all kinds of run; each row of the table becomes a test
// of its own.
class WaysOut : public ScreensTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WaysOut, OneActionPerButton) {
    const WayOut& c = GetParam();
    Start(c.gameMode);
    screens_->Request(kRequestMessage, 0, 1, c.message);
    Frame();
    if (c.keyboard) {
        // The focus starts on No, so Left goes to Yes before Enter.
        Tap(DIK_LEFT);
        Tap(DIK_RETURN);
    } else {
        Click(kMessageX + 200, kMessageY + 126);
    }
    // More frames run before the checks, so they see what the answer leaves behind and not just
    // its first frame.
    Frames(3);
    EXPECT_EQ(PostedMenuSelector(), c.selector);
    // The first file is written on each of these ways out; the second only where the row expects
    // the records to be saved.
    EXPECT_TRUE(fs::exists(Install() / "fn.tbx"));
    EXPECT_EQ(fs::exists(Install() / "wd.tbx"), c.recordsSaved);
    // The way out may leave no screen at all, -1, or one of the table screens, but not the
    // question itself.
    EXPECT_TRUE(screens_->screen == -1 || IsTableScreen(screens_->screen)) << screens_->screen;
    EXPECT_NE(Log().find("go! MAIN Menu\n"), std::string::npos);
}

// Selector 1 stands for the main menu and answers messages 10 and 11. Message 15 starts a new run,
// and the kind of run decides the number: 2 in a tournament, 3 in network play. The travel rows
// alone leave the records unsaved.
INSTANTIATE_TEST_SUITE_P(Answers, WaysOut,
                         ::testing::Values(WayOut{"travel_quit_mouse", kTravel, 10.0f, false, 1, false},
                                           WayOut{"travel_quit_keys", kTravel, 10.0f, true, 1, false},
                                           WayOut{"tournament_menu_mouse", kTournament, 11.0f, false, 1,
                                                  true},
                                           WayOut{"tournament_menu_keys", kTournament, 11.0f, true, 1, true},
                                           WayOut{"new_tournament_mouse", kTournament, 15.0f, false, 2, true},
                                           WayOut{"new_tournament_keys", kTournament, 15.0f, true, 2, true},
                                           WayOut{"network_new_run_mouse", kNetwork, 15.0f, false, 3, true},
                                           WayOut{"network_new_run_keys", kNetwork, 15.0f, true, 3, true},
                                           WayOut{"network_menu_keys", kNetwork, 11.0f, true, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, AlbumPictureSavedInATravelRunSavesTheRecordFile) {
    Start(kTravel);
    screens_->Request(kRequestMessage, 0, 0, 14.0f);  // save the photo?
    Frame();
    // Yes saves the photo and leads to screen 18, whose panel starts at x 59.
    Click(kMessageX + 200, kMessageY + 126);
    EXPECT_EQ(screens_->screen, 18);
    EXPECT_EQ(screens_->panelOrigin.x, 59);
    screens_->CloseEveryRequest();
    screens_->Request(kRequestMessage, 0, 0, 10.0f);
    Frame();
    Click(kMessageX + 200, kMessageY + 126);
    EXPECT_EQ(PostedMenuSelector(), 1);
    // The plain travel rows above end without this file. Here the same Yes to message 10 writes
    // it, because a photo was saved earlier in the run.
    EXPECT_TRUE(fs::exists(Install() / "wd.tbx"));
}

TEST_F(ScreensTest, NetworkNewRunClosesTheSessionAndClearsThePlayerTable) {
    // The entry is marked as used before the start, so the zero at the end shows that the way out
    // cleared it.
    g_PlayerTable[0].used = 1;
    Start(kNetwork);
    screens_->Request(kRequestMessage, 0, 1, 15.0f);
    Frame();
    Click(kMessageX + 200, kMessageY + 126);
    EXPECT_EQ(PostedMenuSelector(), 3);
    EXPECT_EQ(g_PlayerTable[0].used, 0u);
}

TEST_F(ScreensTest, QuitGoesThroughBothGoodbyePages) {
    Start(kTournament);
    screens_->Request(kRequestPlayMenu, 0, 3, 0.0f);
    Frame();
    // The way runs from the exit button to message 12, its screen 21, and on Yes to the first
    // goodbye page, 28. By then the hotkeys are off and the records written; the program has not
    // been asked to quit.
    Click(kMenuX + 250, kMenuY + 237);  // exit
    ASSERT_EQ(screens_->message, 12);
    Frame();
    ASSERT_EQ(screens_->screen, 21);
    Click(kMessageX + 200, kMessageY + 126);  // Yes
    EXPECT_EQ(screens_->screen, 28);
    EXPECT_TRUE(g_HotkeysOff);
    EXPECT_NE(Log().find(" Game quit\n "), std::string::npos);
    EXPECT_TRUE(fs::exists(Install() / "wd.tbx"));
    Click(320, 240);
    EXPECT_EQ(screens_->screen, 28);
    // The first click on page 28 is only remembered in this flag; it takes a second one to reach
    // page 29.
    EXPECT_TRUE(screens_->goodbyeClick);
    Click(320, 240);
    EXPECT_EQ(screens_->screen, 29);
    EXPECT_FALSE(QuitPosted());
    Click(320, 240);
    EXPECT_TRUE(QuitPosted());
    Click(320, 240);
    // Asking takes the quit message out of the queue, so this finds none left and shows that the
    // extra click posted no second one.
    EXPECT_FALSE(QuitPosted());  // once
}

TEST_F(ScreensTest, EscapeOnTheFirstGoodbyePageJumpsToTheSecond) {
    Start(kTournament);
    screens_->Request(kRequestMessage, 0, 0, 12.0f);
    Frame();
    Tap(DIK_LEFT);
    Tap(DIK_RETURN);
    ASSERT_EQ(screens_->screen, 28);
    // One Escape is enough where the mouse needs two clicks on this page; a second Escape then
    // quits from page 29.
    Tap(DIK_ESCAPE);
    EXPECT_EQ(screens_->screen, 29);
    Tap(DIK_ESCAPE);
    EXPECT_TRUE(QuitPosted());
}

TEST_F(ScreensTest, OtherBoatsFillAtMostEightSlots) {
    // Cleared first, so the values checked below can only come from Start.
    for (auto& boat : g_OtherBoats) boat[0] = boat[1] = 0;
    // Start must limit this count to the table's eight slots; taken as it stands, it would write
    // far past the end.
    g_PlayerCount = 40;  // a count no table holds
    Start(kNetwork, 7);
    for (const auto& boat : g_OtherBoats) {
        EXPECT_EQ(boat[0], 229);
        EXPECT_EQ(boat[1], 89);
    }
    // The own boat and the others share the start point of the location: 229, 89 at location 7.
    EXPECT_EQ(screens_->boatCursor, (OcScreenPoint{229, 89}));
    Start(kNetwork, 3);
    // Slot 7 is the last of the eight and must be filled too, now with the start point of location
    // 3.
    EXPECT_EQ(g_OtherBoats[7][0], 200);
    EXPECT_EQ(screens_->boatCursor, (OcScreenPoint{200, 225}));
}

}  // namespace
