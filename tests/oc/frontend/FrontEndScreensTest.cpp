// The front end's screens as scripts of frames: buttons, the message box,
// registration, the sliders and the location choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/dinput.h"

namespace {

namespace fs = std::filesystem;

// Fixture for tests that play a front end through frames. A test sets the simulated pointer, mouse
// button and keys in the fields below, and Frame hands them to the front end. They keep their
// values from frame to frame, so a button or key stays held until the test releases it.
class FrontEndTest : public ::testing::Test {
  protected:
    // Points the global install path at a fresh directory and clears the chosen single-player
    // names. The registered name lists are globals too, but they are left alone here;
    // RegistrationTest clears them in its own SetUp.
    void SetUp() override {
        const char* tmp = std::getenv("TEST_TMPDIR");
        // The directory carries the test's name, for example frontend_ScrollMaths, so tests run
        // side by side do not share saved files.
        install =
            fs::path(tmp ? tmp : "/tmp/") /
            (std::string("frontend_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run never reaches TearDown and can leave files behind. They would upset
        // checks such as the one that wd.tbx does not exist.
        fs::remove_all(install);
        fs::create_directories(install);
        const std::string text = install.string();
        // g_InstallPath is an owned new[] array, so the old one is freed before it is replaced.
        // TearDown frees this one and sets the pointer to null, which keeps the next delete[] here
        // harmless.
        delete[] g_InstallPath;
        g_InstallPath = new char[text.size() + 1];
        std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
        std::memset(g_SingleAngler, 0, sizeof g_SingleAngler);
        std::memset(g_SingleClub, 0, sizeof g_SingleClub);
        // A new front end starts with both fields at 99. Setting both to 0 puts the test on the
        // main menu as if it had already been there for a frame.
        fe.screen = 0;
        fe.previousScreen = 0;
    }
    void TearDown() override {
        delete[] g_InstallPath;
        g_InstallPath = nullptr;
        fs::remove_all(install);
    }

    // One frame as the screen machine runs it: scan, track, the screen's code.
    void Frame(const std::function<void()>& screenCode = nullptr) {
        // Time moves by 40 per frame, so the first frame runs at 1040.
        now += 40;
        OcMenuInput input;
        input.keys = keys;
        input.x = x;
        input.y = y;
        input.button0 = button;
        input.doubleClick = doubleClick;
        input.now = now;
        fe.SetInput(input);
        fe.ScanKeyboard();
        // Both results are cleared before tracking, so what a test reads after Frame belongs to
        // that frame alone. A press that is still held has to report its event again.
        fe.buttonEvent = 0;
        fe.releasedButton = -1;
        fe.TrackButtons();
        // The branch is chosen after TrackButtons, which may already have changed the screen. A
        // click on button 0 of the main menu therefore runs the registration code in the release
        // frame, while previousScreen is still 0. A caller's own screenCode replaces this choice
        // altogether.
        if (screenCode) {
            screenCode();
        } else if (fe.screen == kScreenOkBox || fe.screen == kScreenYesNoBox) {
            fe.ShowMessage(0);
        } else if (fe.screen == 1) {
            fe.RegistrationScreen(fe.singleAnglerEdit, g_SingleAnglers, g_SingleAngler, fe.singleClubEdit,
                                  g_SingleClubs, g_SingleClub);
        } else if (fe.screen == kScreenOptions) {
            fe.OptionScreen();
        }
        // A screen set by the screen's own code is already the previous one when the next frame
        // starts. To make a frame count as an arrival, a test has to set previousScreen to
        // something else by hand.
        fe.previousScreen = fe.screen;
    }
    // Moves the pointer to the middle of the button's rectangle in that screen's table. It presses
    // nothing and runs no frame.
    void PointAt(int screen, int button) {
        const OcButtonRow& r = OC_ScreenButtons(screen).rows[button];
        x = (r.left + r.right) / 2;
        y = (r.top + r.bottom) / 2;
    }
    // Press and release over a button of the current screen.
    void Click(int button) {
        // The target is looked up once, on the screen shown before the press, and the pointer
        // stays there for the release. The field needs this-> because the parameter has the same
        // name.
        PointAt(fe.screen, button);
        this->button = 0x80;
        Frame();
        this->button = 0;
        Frame();
    }
    // Takes two frames, one with the key down and one with it up, so code that answers on either
    // edge gets its chance.
    void TapKey(int code) {
        keys[code] = 0x80;
        Frame();
        keys[code] = 0;
        Frame();
    }
    // Scan codes run along the keyboard's rows, not through the alphabet: 'e' is at index 2 of the
    // first row, which gives DIK_Q + 2, or DIK_E. Lower-case letters alone are covered. Another
    // character fails the assertion, which leaves Type but not the calling test.
    void Type(const char* text) {
        for (const char* c = text; *c; ++c) {
            static const char* const kRow1 = "qwertyuiop";
            static const char* const kRow2 = "asdfghjkl";
            static const char* const kRow3 = "zxcvbnm";
            int code = 0;
            if (const char* p = std::strchr(kRow1, *c)) code = DIK_Q + static_cast<int>(p - kRow1);
            if (const char* p = std::strchr(kRow2, *c)) code = DIK_A + static_cast<int>(p - kRow2);
            if (const char* p = std::strchr(kRow3, *c)) code = DIK_Z + static_cast<int>(p - kRow3);
            ASSERT_NE(code, 0) << *c;
            TapKey(code);
        }
    }

    fs::path install;
    OcFrontEnd fe;
    // Indexed by DIK code; 0x80 means the key is down and 0 that it is up.
    uint8_t keys[256] = {};
    int x = 0, y = 0;
    uint32_t button = 0;
    bool doubleClick = false;
    uint32_t now = 1000;
};

TEST_F(FrontEndTest, ConstructionSetsTheStartValues) {
    // A second object is needed because SetUp has already overwritten the screen fields of fe.
    OcFrontEnd fresh;
    EXPECT_EQ(fresh.screen, 99);
    EXPECT_EQ(fresh.previousScreen, 99);
    EXPECT_EQ(fresh.cdTrack, 2);
    EXPECT_EQ(fresh.timeLimit, 5);
    EXPECT_EQ(g_GameMode, kRunNone);
}

// Frame has no screen code for the main menu, so the change to screen 1 comes from the tracker.
TEST_F(FrontEndTest, AcceptedReleaseLoadsTheNextBackgroundAndEntersTheTarget) {
    Click(0);
    EXPECT_EQ(fe.screen, 1);
    EXPECT_STREQ(fe.layerPicture[0], "regist.bmp");
    EXPECT_STREQ(fe.layerPicture[2], "bsinglec.bmp");
}

// Ten held frames start one click sound and report event 1 without leaving the screen; the release
// does that. The second press shows that the release made the sound ready again.
TEST_F(FrontEndTest, ClickPlaysOncePerPressHoweverLongHeld) {
    PointAt(0, 3);
    button = 0x80;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(fe.clicksStarted, 1);
    EXPECT_EQ(fe.buttonEvent, 1);
    EXPECT_EQ(fe.screen, 0);
    button = 0;
    Frame();
    EXPECT_EQ(fe.screen, 4);
    fe.screen = 0;
    Click(3);
    EXPECT_EQ(fe.clicksStarted, 2);
}

// The button under the pointer at release decides. Button 0 would lead to screen 1, but letting go
// over button 4 leads to screen 5.
TEST_F(FrontEndTest, ReleaseOverAButtonThatWasNotPressedCounts) {
    PointAt(0, 0);
    button = 0x80;
    Frame();
    PointAt(0, 4);  // moved off with the button held
    Frame();
    button = 0;
    Frame();
    EXPECT_EQ(fe.screen, 5);
}

TEST_F(FrontEndTest, RegistrationNextIsRefusedWithoutChosenNames) {
    fe.screen = fe.previousScreen = 1;
    Click(21);
    // Refused by the tracker; the screen's own code asked for a name.
    EXPECT_EQ(fe.screen, kScreenOkBox);
    EXPECT_STREQ(fe.layerPicture[11], "message-17.bmp");
}

// Frame runs no code of its own for screens 7 and 8, so the kind of run is set by the tracker as
// it accepts the release.
TEST_F(FrontEndTest, ModeButtonsSetTheKindOfRun) {
    fe.screen = fe.previousScreen = 7;
    Click(0);
    EXPECT_EQ(g_GameMode, kRunTravel);
    EXPECT_EQ(fe.screen, 9);
    EXPECT_STREQ(fe.layerPicture[0], "tourf.bmp");
    fe.screen = 7;
    Click(1);
    EXPECT_EQ(g_GameMode, kRunTournament);
    fe.screen = 8;
    Click(4);
    EXPECT_EQ(g_GameMode, kRunNetwork);
}

// The mouse stays down across both frames and nothing but the kind of run changes. A refused press
// is thus judged again on the next frame, not remembered as refused.
TEST_F(FrontEndTest, TravelRunsRefuseTheTimeButtons) {
    g_GameMode = kRunTravel;
    fe.screen = fe.previousScreen = kScreenLocation;
    PointAt(9, 19);
    button = 0x80;
    Frame();
    EXPECT_EQ(fe.buttonEvent, 0);
    EXPECT_STREQ(fe.layerPicture[2], "");
    g_GameMode = kRunTournament;
    Frame();
    EXPECT_EQ(fe.buttonEvent, 1);
    EXPECT_STREQ(fe.layerPicture[2], "btimeupc.bmp");
}

TEST_F(FrontEndTest, CanReleaseButtonByScreen) {
    struct Case {
        int screen, button;
        bool accepted;
    };
    const Case cases[] = {{11, 4, false}, {11, 5, true},  {12, 5, false}, {12, 6, false}, {12, 7, true},
                          {13, 5, false}, {18, 0, false}, {18, 1, true},  {3, 15, true}};
    for (const Case& c : cases) {
        fe.screen = c.screen;
        EXPECT_EQ(fe.CanReleaseButton(c.button), c.accepted ? 1 : 0) << c.screen << "/" << c.button;
    }
    // Button 5 of screen 12 was refused in the table above; a connection name of one character is
    // enough to have it accepted.
    fe.connectionName[0] = 'M';
    fe.screen = 12;
    EXPECT_EQ(fe.CanReleaseButton(5), 1);
    fe.screen = 1;
    // SetUp left the angler's name empty, so a chosen club alone lets button 21 through.
    std::strcpy(g_SingleClub, "Reef");
    EXPECT_EQ(fe.CanReleaseButton(21), 1);
}

TEST_F(FrontEndTest, AnImageUnderThePointerIsLoadedOnce) {
    PointAt(0, 2);
    Frame();
    // cachedImage holds the name of the picture last loaded for the pointer. While the name stays
    // the same, the next frame skips the load.
    EXPECT_STREQ(fe.cachedImage, "bworldr.bmp");
    EXPECT_STREQ(fe.layerPicture[1], "bworldr.bmp");
    fe.layerPicture[1][0] = 0;  // a reload would write the name again
    Frame();
    EXPECT_STREQ(fe.layerPicture[1], "");
}

// The Yes/No box over the main menu's quit question.
class MessageBoxTest : public FrontEndTest {
  protected:
    // Message 7 shows message-15.bmp. The 0 and main.bmp are the screen and background that come
    // back when the answer is No. Making the box the previous screen as well lets the first frame
    // treat it as already open.
    void AskQuit() {
        fe.AskYesNo(7, 0, "main.bmp");
        fe.previousScreen = fe.screen;
    }
};

// Button 1 is No and is marked when the box opens, so Return without any choice does not quit.
TEST_F(MessageBoxTest, ReturnAloneAnswersNo) {
    AskQuit();
    EXPECT_EQ(fe.buttonUnderPress, 1);
    EXPECT_STREQ(fe.layerPicture[11], "message-15.bmp");
    TapKey(DIK_RETURN);
    EXPECT_EQ(fe.screen, 0);
    EXPECT_FALSE(fe.yesNoPending);
    EXPECT_STREQ(fe.layerPicture[0], "main.bmp");
}

// The numeric pad's Enter counts as Return. Two frames with it held give one click sound and leave
// the box open; the answer comes when the key goes up.
TEST_F(MessageBoxTest, OkBoxAnswersOnReturnRelease) {
    fe.AskOk(9, 1, "regist.bmp");
    fe.previousScreen = fe.screen;
    keys[DIK_NUMPADENTER] = 0x80;
    Frame();
    Frame();
    EXPECT_EQ(fe.screen, kScreenOkBox);
    EXPECT_EQ(fe.clicksStarted, 1);
    keys[DIK_NUMPADENTER] = 0;
    Frame();
    EXPECT_EQ(fe.screen, 1);
    EXPECT_STREQ(fe.layerPicture[0], "regist.bmp");
}

TEST_F(MessageBoxTest, TabAndArrowsChooseAndQuitSavesAndLeavesToTheQuitPage) {
    AskQuit();
    // Button 0 is Yes and 1 is No. The mark goes 1, 0, 1 with Tab, then 0 with Left, 1 with keypad
    // 6 and 0 again with keypad 4, so Return below answers Yes.
    TapKey(DIK_TAB);
    EXPECT_EQ(fe.buttonUnderPress, 0);
    TapKey(DIK_TAB);
    EXPECT_EQ(fe.buttonUnderPress, 1);
    TapKey(DIK_LEFT);
    EXPECT_EQ(fe.buttonUnderPress, 0);
    TapKey(DIK_NUMPAD6);
    EXPECT_EQ(fe.buttonUnderPress, 1);
    TapKey(DIK_NUMPAD4);
    // What gets saved depends on the kind of run, so this must be set before Return gives the
    // answer.
    g_GameMode = kRunTravel;
    TapKey(DIK_RETURN);
    EXPECT_EQ(fe.screen, kScreenQuitFirst);
    EXPECT_STREQ(fe.layerPicture[0], "gaming/web-1.bmp");
    EXPECT_TRUE(fs::exists(install / "fn.tbx"));
    EXPECT_FALSE(fs::exists(install / "wd.tbx"));  // a travel run saves the names only
}

TEST_F(MessageBoxTest, MouseReleaseOverYesAnswersYes) {
    fe.AskYesNo(6, 1, "regist.bmp");
    fe.previousScreen = fe.screen;
    Click(0);
    EXPECT_EQ(fe.screen, 1);
    // Yes merely marks the deletion. The registration screen carries it out in a later frame,
    // since Frame runs either the box's code or the registration code, not both.
    EXPECT_TRUE(fe.deletePending);
}

// The background passed in is deliberately a different one: for this question No brings back
// regist.bmp and not the name given to AskYesNo.
TEST_F(MessageBoxTest, NoOnTheRegistrationQuestionRestoresItsBackground) {
    fe.AskYesNo(6, 1, "somewhere.bmp");
    fe.previousScreen = fe.screen;
    Click(1);
    EXPECT_EQ(fe.screen, 1);
    EXPECT_FALSE(fe.deletePending);
    EXPECT_STREQ(fe.layerPicture[0], "regist.bmp");
}

// Starts on the registration screen with empty lists. The single frame in SetUp, with
// previousScreen at 0, counts as the arrival and leaves the angler field ready for typing.
class RegistrationTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        std::memset(&g_SingleAnglers, 0, sizeof g_SingleAnglers);
        std::memset(&g_SingleClubs, 0, sizeof g_SingleClubs);
        fe.screen = 1;
        fe.previousScreen = 0;
        Frame();  // entry
    }
    // Relies on the angler field having the keyboard first. Tab moves to the club field, and
    // Return registers both names.
    void Register(const char* angler, const char* club) {
        Type(angler);
        TapKey(DIK_TAB);
        Type(club);
        TapKey(DIK_RETURN);
    }
};

TEST_F(RegistrationTest, TypingAPairAndReturnRegistersItAndGoesToTheModeChoice) {
    Register("ann", "reef");
    EXPECT_STREQ(g_SingleAnglers.entries[0], "ann");
    EXPECT_STREQ(g_SingleClubs.entries[0], "reef");
    EXPECT_STREQ(g_SingleAngler, "ann");
    EXPECT_STREQ(g_SingleClub, "reef");
    EXPECT_EQ(fe.screen, 7);
    EXPECT_STREQ(fe.layerPicture[0], "single.bmp");
}

// The ninth letter, 'j', is dropped and the cursor stops at 8. Nine bytes are compared so that the
// place of the '_' mark is checked too: it holds a space once the field is full.
TEST_F(RegistrationTest, NineCharactersKeepEightAndTheMarkTurnsIntoASpace) {
    Type("abcdefghj");
    EXPECT_EQ(fe.cursor, 8);
    EXPECT_EQ(std::string(fe.singleAnglerEdit, 9), std::string("abcdefgh ", 9));
    TapKey(DIK_BACK);
    EXPECT_EQ(fe.cursor, 7);
}

TEST_F(RegistrationTest, BackspaceAtTheStartDoesNothing) {
    TapKey(DIK_BACK);
    EXPECT_EQ(fe.cursor, 0);
    EXPECT_EQ(fe.singleAnglerEdit[0], '_');
}

// The untouched club field still shows its '_' mark, which must not end up in the list as a name.
TEST_F(RegistrationTest, AnEmptyClubIsRegisteredEmpty) {
    Type("bo");
    TapKey(DIK_TAB);
    TapKey(DIK_RETURN);
    EXPECT_STREQ(g_SingleAnglers.entries[0], "bo");
    EXPECT_STREQ(g_SingleClubs.entries[0], "");
    EXPECT_EQ(fe.screen, 7);
}

// With no free entry the new name is refused with a message, and entry 8 still reading "a8" shows
// that it was not overwritten.
TEST_F(RegistrationTest, AFullListAsksMessageEight) {
    for (int i = 0; i < kNameEntries; ++i) std::snprintf(g_SingleAnglers.entries[i], 10, "a%d", i);
    Type("zed");
    TapKey(DIK_RETURN);
    EXPECT_EQ(fe.screen, kScreenOkBox);
    EXPECT_STREQ(fe.layerPicture[11], "message-16.bmp");
    EXPECT_STREQ(g_SingleAnglers.entries[8], "a8");
}

TEST_F(RegistrationTest, DeletingTheChosenPairMovesTheLaterOnesUp) {
    for (int i = 0; i < 5; ++i) {
        std::snprintf(g_SingleAnglers.entries[i], 10, "a%d", i);
        std::snprintf(g_SingleClubs.entries[i], 10, "c%d", i);
    }
    // Angler row i is button 2 + i, so button 4 picks entry 2.
    Click(2 + 2);  // the third pair
    EXPECT_STREQ(g_SingleAngler, "a2");
    Click(2 + 7);  // an empty row: the choice stays
    EXPECT_STREQ(g_SingleAngler, "a2");
    Click(20);
    ASSERT_EQ(fe.screen, kScreenYesNoBox);
    Click(0);  // Yes
    EXPECT_EQ(fe.screen, 1);
    // Yes has only set deletePending so far; this frame performs the deletion. Entries 3 and 4
    // move to 2 and 3, entry 4 becomes empty, and the chosen name is cleared.
    Frame();
    EXPECT_STREQ(g_SingleAnglers.entries[2], "a3");
    EXPECT_STREQ(g_SingleClubs.entries[3], "c4");
    EXPECT_STREQ(g_SingleAnglers.entries[4], "");
    EXPECT_STREQ(g_SingleAnglers.entries[8], "");
    EXPECT_STREQ(g_SingleAngler, "");
}

// One frame with the button down is enough: a double click picks the row and moves on without
// waiting for the release. The pair's club is empty, which does not stop it.
TEST_F(RegistrationTest, DoubleClickOnARegisteredRowGoesOn) {
    std::strcpy(g_SingleAnglers.entries[0], "kim");
    PointAt(1, 2);
    button = 0x80;
    doubleClick = true;
    Frame();
    EXPECT_EQ(fe.screen, 7);
    EXPECT_STREQ(g_SingleAngler, "kim");
}

TEST_F(RegistrationTest, NextWithTypedNamesRegistersThem) {
    Type("lu");
    Click(21);
    EXPECT_EQ(fe.screen, 7);
    EXPECT_STREQ(g_SingleAnglers.entries[0], "lu");
}

TEST(NameLists, FreeEntriesIncludeHighBytes) {
    OcNameList list{};
    list.entries[0][0] = 'a';
    // 0xC0 is negative where char is signed. An entry starting with such a byte counts as free,
    // just like one starting with zero, so it is also the first free entry here.
    list.entries[1][0] = static_cast<char>(0xC0);
    EXPECT_FALSE(OC_NameEntryFree(list, 0));
    EXPECT_TRUE(OC_NameEntryFree(list, 1));
    EXPECT_EQ(OC_FirstFreeNameEntry(list), 1);
}

// The name takes 8 characters, "> " takes 2 and the text at most 25, which makes 35 plus the
// terminator: exactly the 36 bytes of a line.
TEST_F(FrontEndTest, ChatLineOfTwentyFiveCharactersFillsThirtySixBytes) {
    std::strcpy(g_MultiAngler, "abcdefgh");
    char lines[3][36] = {"one", "two", "three"};
    char input[36] = {};
    for (int i = 0; i < 30; ++i) {
        // The key goes down on even frames and up on odd ones, so 30 frames type 15 letters. The
        // second 30 would bring the total to 30, but the cursor stops at 25.
        keys[DIK_W] = (i % 2) ? 0 : 0x80;
        Frame([&] { fe.EditChatLine(fe.keys.characterDue, input, lines, 0, 0); });
    }
    EXPECT_EQ(fe.cursor, 15);
    for (int i = 0; i < 30; ++i) {
        keys[DIK_W] = (i % 2) ? 0 : 0x80;
        Frame([&] { fe.EditChatLine(fe.keys.characterDue, input, lines, 0, 0); });
    }
    EXPECT_EQ(fe.cursor, 25);
    keys[DIK_RETURN] = 0x80;
    // Return sends on the press. The oldest line drops out, the others move up, the new one goes
    // last and is copied to chatMessage, and the cursor returns to 0.
    Frame([&] { fe.EditChatLine(fe.keys.characterDue, input, lines, 0, 0); });
    EXPECT_STREQ(lines[0], "two");
    EXPECT_STREQ(lines[1], "three");
    EXPECT_EQ(std::strlen(lines[2]), 35u);
    EXPECT_EQ(std::string(lines[2], 11), "abcdefgh> w");
    EXPECT_EQ(0, std::memcmp(fe.chatMessage, lines[2], 36));
    EXPECT_EQ(fe.cursor, 0);
}

// The slider runs from -120 to 120, which maps to a volume of 0 to 1. Once grabbed, it follows the
// pointer even outside its rectangle, and positions beyond either end are held at that end.
TEST_F(FrontEndTest, EffectsSliderDraggedToItsEndsGivesZeroAndFullVolume) {
    fe.screen = kScreenOptions;
    fe.previousScreen = 0;
    Frame();
    EXPECT_STREQ(fe.layerPicture[6], "optionbut.bmp");
    PointAt(5, 1);
    button = 0x80;
    Frame();
    x = 100;  // dragged far left of the slider
    Frame();
    Frame();
    EXPECT_EQ(g_VolumeSliders[1], -120);
    EXPECT_FLOAT_EQ(g_EffectsVolume, 0.0f);
    EXPECT_EQ(OC_EffectVolume(g_EffectsVolume), -5000);
    x = 600;
    Frame();
    Frame();
    EXPECT_EQ(g_VolumeSliders[1], 120);
    EXPECT_FLOAT_EQ(g_EffectsVolume, 1.0f);
    button = 0;
    Frame();
    x = 200;
    Frame();
    EXPECT_EQ(g_VolumeSliders[1], 120);  // not dragging any more
}

// Each character takes 7 pixels and the right edge stays put: one digit starts at 105, two at 98,
// three at 91. "1150" shows five characters with its comma, so it starts at 105 - 4 * 7 = 77.
// OC_WeightX gets the length without the comma.
TEST(Weights, FourDigitsGetACommaAndShorterOnesStay) {
    struct Case {
        const char* text;
        const char* shown;
        int x;
    };
    const Case cases[] = {{"1150", "1,150", 77}, {"7", "7", 105}, {"42", "42", 98}, {"999", "999", 91}};
    for (const Case& c : cases) {
        char buffer[8];
        OC_FormatWeight(c.text, buffer);
        EXPECT_STREQ(buffer, c.shown);
        EXPECT_EQ(OC_WeightX(static_cast<int>(std::strlen(c.text))), c.x);
    }
    char buffer[8];
    // Nine digits do not fit the 8-byte buffer, so seven are kept plus the terminator, and no
    // comma is added.
    OC_FormatWeight("123456789", buffer);
    EXPECT_STREQ(buffer, "1234567");
}

// A message of -1 means the location is open. Level 1 opens location 10, level 2 opens 11 and
// level 3 opens 12; the message for a closed one depends on the level reached.
TEST(Locks, TournamentSpotsUnlockByLevel) {
    struct Case {
        int level;
        int location;
        int message;
    };
    const Case cases[] = {{0, 9, -1}, {0, 10, 0},  {0, 11, 0}, {0, 12, 0},  {1, 10, -1}, {1, 11, 1},
                          {1, 12, 1}, {2, 11, -1}, {2, 12, 5}, {3, 12, -1}, {3, 10, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(OC_LockedLocationMessage(c.location, c.level), c.message) << c.level << "/" << c.location;
}

TEST(Locks, UnlockLevelFromRecordsAndProgress) {
    std::memset(g_SpeciesRecords, 0, sizeof g_SpeciesRecords);
    std::strcpy(g_SpeciesRecords[15].angler[0], "joe");
    EXPECT_EQ(OC_UnlockLevel(0, "joe", 0), 0);  // records 15 and 16 do not count
    std::strcpy(g_SpeciesRecords[3].angler[0], "joe");
    EXPECT_EQ(OC_UnlockLevel(0, "joe", 0), 1);
    // The cleared records hold empty names, so an empty angler would match them if it were not
    // ruled out.
    EXPECT_EQ(OC_UnlockLevel(0, "", 0), 0);
    // "ann" holds no record, so the last argument decides alone: 1 gives level 2, 2 gives 3, and 3
    // stays at 3. In the last case a first argument of 3 is kept without any record or progress.
    EXPECT_EQ(OC_UnlockLevel(0, "ann", 1), 2);
    EXPECT_EQ(OC_UnlockLevel(0, "ann", 2), 3);
    EXPECT_EQ(OC_UnlockLevel(0, "ann", 3), 3);
    EXPECT_EQ(OC_UnlockLevel(3, "ann", 0), 3);
}

TEST_F(FrontEndTest, LockedSpotOpensTheMessageAndKeepsTheLocation) {
    g_GameMode = kRunTournament;
    fe.screen = fe.previousScreen = kScreenLocation;
    fe.location = 4;
    fe.unlockLevel = 0;
    fe.ChooseLocation(11);
    EXPECT_EQ(fe.screen, kScreenOkBox);
    EXPECT_TRUE(fe.refused);
    EXPECT_EQ(fe.location, 4);
    EXPECT_STREQ(fe.layerPicture[11], "message-7.bmp");
    // The message box has taken over the screen, so the location screen is put back before the
    // second try. At level 2 location 11 is open and the choice goes through.
    fe.screen = fe.previousScreen = kScreenLocation;
    fe.unlockLevel = 2;
    fe.ChooseLocation(11);
    EXPECT_EQ(fe.location, 11);
}

TEST_F(FrontEndTest, TimeLimitStepsAndStopsAtBothEnds) {
    g_GameMode = kRunTournament;
    // No frame runs in this test, so the event that StepTimeLimit looks at is set by hand.
    fe.buttonEvent = 2;
    const int expectedUp[] = {8, 10, 15, 20, 30, 30};
    for (int minutes : expectedUp) {
        fe.StepTimeLimit(19);
        EXPECT_EQ(fe.timeLimit, minutes);
    }
    EXPECT_STREQ(fe.layerPicture[5], "time30.bmp");
    // Five steps lead from 30 down to 5 by way of 20, 15, 10 and 8; the other two press against
    // the lower end.
    for (int i = 0; i < 7; ++i) fe.StepTimeLimit(20);
    EXPECT_EQ(fe.timeLimit, 5);
    g_GameMode = kRunTravel;
    fe.StepTimeLimit(19);
    EXPECT_EQ(fe.timeLimit, kNoTimeLimit);
}

TEST_F(FrontEndTest, ScrollMaths) {
    // A board of three species: its thumb moves 45 / 178 per row.
    fe.shownLocation = 0;
    fe.boardThumbY = 304;
    fe.buttonEvent = 1;
    fe.ScrollLocation(16, 300);
    EXPECT_EQ(fe.boardScrollOffset, 1);
    EXPECT_FLOAT_EQ(fe.boardThumbY, 304 + 45.0f / 178.0f);
    // A text picture of 140 rows or fewer does not scroll.
    fe.thumbY = 131;
    fe.ScrollLocation(14, 140);
    fe.ScrollLocation(14, 90);
    EXPECT_EQ(fe.scrollOffset, 0);
    // Stands in for a held press, as the drag code is called here without a frame.
    fe.armedClick = true;
    fe.DragLocationThumbs(200, 140);
    EXPECT_EQ(fe.scrollOffset, 0);
    fe.DragLocationThumbs(241, 250);
    EXPECT_EQ(fe.scrollOffset, 110);  // (250 - 140) * 110 / 110
    // The world records of all species: R = 85 * 17 - 260.
    fe.shownLocation = kAllSpeciesBoard;
    fe.thumbY = 131;
    fe.DragWorldRecordThumb(360);
    // The thumb's travel starts at 131, so the pointer at 360 is 229 of 230 along: 1185 * 229 /
    // 230 gives 1179 in whole numbers. The pointer at 10 lies above the start and is held at 131.
    EXPECT_EQ(fe.scrollOffset, (85 * 17 - 260) * 229 / 230);
    fe.DragWorldRecordThumb(10);
    EXPECT_EQ(fe.scrollOffset, 0);
    EXPECT_FLOAT_EQ(fe.thumbY, 131);
}

TEST_F(FrontEndTest, StartGameFillsTheRecordOncePerRun) {
    // StartGame takes its values from this global. It is cleared at the end because fe is
    // destroyed with the test.
    g_FrontEnd = &fe;
    fe.timeLimit = kNoTimeLimit;
    fe.location = 7;
    fe.boat = 0;
    StartGame();
    // No time limit is recorded as 65535, the largest 16-bit value, and boat 0 is recorded as 4.
    EXPECT_EQ(g_StartRecord.minutes, 65535);
    EXPECT_EQ(g_StartRecord.location, 7);
    EXPECT_EQ(g_StartRecord.boat, 4);
    fe.location = 3;
    StartGame();
    EXPECT_EQ(g_StartRecord.location, 7);
    g_FrontEnd = nullptr;
}

TEST_F(RegistrationTest, NextReleasesByWhatWasTypedAndTheRoomLeft) {
    struct Case {
        const char* angler;
        bool listFull;
        int screen;
        const char* message;
    };
    const Case cases[] = {
        {"", false, kScreenOkBox, "message-17.bmp"},
        {"max", true, kScreenOkBox, "message-16.bmp"},
        {"max", false, 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angler);
        std::memset(&g_SingleAnglers, 0, sizeof g_SingleAnglers);
        if (c.listFull)
            for (int i = 0; i < kNameEntries; ++i) std::snprintf(g_SingleAnglers.entries[i], 10, "a%d", i);
        fe.screen = 1;
        // Arriving anew resets the edit fields. Otherwise the third case would add its letters to
        // the "max" left by the second.
        fe.previousScreen = 0;
        Frame();
        Type(c.angler);
        Click(21);
        EXPECT_EQ(fe.screen, c.screen);
        // An empty message means no box is expected. Layer 11 is not checked then, as it may still
        // hold the picture of an earlier case.
        if (*c.message) {
            EXPECT_STREQ(fe.layerPicture[11], c.message);
        }
        EXPECT_STREQ(g_SingleAnglers.entries[8], c.listFull ? "a8" : "");
        EXPECT_STREQ(g_SingleAnglers.entries[0], c.listFull ? "a0" : c.angler);
    }
}

TEST_F(RegistrationTest, AClubRowChoosesItsPairAndHighlightsBothNames) {
    std::strcpy(g_SingleAnglers.entries[3], "rey");
    std::strcpy(g_SingleClubs.entries[3], "gulf");
    // Club rows start at button 11, so this is entry 3. The highlight is set for both columns at
    // the same height, although just the club was clicked.
    Click(11 + 3);
    EXPECT_STREQ(g_SingleAngler, "rey");
    EXPECT_STREQ(g_SingleClub, "gulf");
    EXPECT_EQ(fe.anglerHighlightX, 129);
    EXPECT_EQ(fe.clubHighlightX, 332);
    EXPECT_EQ(fe.anglerHighlightY, 299);
    EXPECT_EQ(fe.clubHighlightY, 299);
    Click(21);  // next is accepted now that a pair is chosen
    EXPECT_EQ(fe.screen, 7);
    EXPECT_STREQ(g_SingleAnglers.entries[0], "");  // nothing new was registered
}

TEST_F(RegistrationTest, TabKeepsEachFieldsCursor) {
    Type("ab");
    TapKey(DIK_TAB);
    Type("c");
    TapKey(DIK_TAB);
    // Back in the angler field the cursor is at 2 again, so 'd' is appended and gives "abd"
    // instead of overwriting the start.
    EXPECT_EQ(fe.cursor, 2);
    Type("d");
    TapKey(DIK_TAB);
    TapKey(DIK_RETURN);
    EXPECT_STREQ(g_SingleAnglers.entries[0], "abd");
    EXPECT_STREQ(g_SingleClubs.entries[0], "c");
}

}  // namespace
