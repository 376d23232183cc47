// The world-records, location, boat and options screens as scripts of frames,
// the record boards' layout, and the boards drawn through their windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/log/LogFile.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "LIBWIN/video/AviPlayer.h"
#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcCdAudio.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/frontend/OcSetupScreens.h"
#include "oc/lobby/OcLobby.h"
#include "oc/mode/OcGameMode.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/ddraw.h"
#include "platform/testing_ddraw.h"
#include "tools/demodata/avi_writer.h"

namespace {

namespace fs = std::filesystem;

// Clears the whole field and copies at most size - 1 characters, so the text ends in a zero: a
// weight field of 8 bytes keeps 7 characters. size must be at least 1.
void SetField(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    std::memcpy(field, text, std::min(std::strlen(text), size - 1));
}

// fe is a member, so it is constructed before SetUp and destroyed after TearDown, when
// g_InstallPath is already null. Init isn't called here: the screens run on state and picture
// names, with no surfaces behind them.
class SetupScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        install = fs::path(::testing::TempDir()) /
                  (std::string("setup_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(install);
        fs::create_directories(install);
        const std::string text = install.string();
        delete[] g_InstallPath;
        g_InstallPath = new char[text.size() + 1];
        std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
        std::memset(g_SingleAngler, 0, sizeof g_SingleAngler);
        std::memset(g_SpeciesRecords, 0, sizeof g_SpeciesRecords);
        std::memset(g_LocationRecords, 0, sizeof g_LocationRecords);
        g_TournamentProgress = 0;
        g_SessionLocation = 0;
        g_SessionTime = 0;
        // Set here because the constructor of fe, which has already run, leaves kRunNone.
        g_GameMode = kRunTournament;
    }
    void TearDown() override {
        delete[] g_InstallPath;
        g_InstallPath = nullptr;
        fs::remove_all(install);
    }

    // One frame of the screen machine.
    void Frame() {
        now += 40;
        OcMenuInput input;
        input.keys = keys;
        input.x = x;
        input.y = y;
        input.button0 = button;
        input.now = now;
        fe.SetInput(input);
        fe.Update(RECT{0, 0, 640, 480});
    }
    // Unequal screen and previousScreen make this frame run the entry actions. The screen entered
    // from matters: the location screen starts afresh from screen 7 but keeps the session's
    // location when it comes from the boat screen. The frame run here counts in tests that count
    // frames.
    void Enter(int screen, int from) {
        fe.screen = screen;
        fe.previousScreen = from;
        Frame();
    }
    void PointAt(int button) {
        const OcButtonRow& r = OC_ScreenButtons(fe.screen).rows[button];
        x = (r.left + r.right) / 2;
        y = (r.top + r.bottom) / 2;
    }
    void Click(int button) {
        PointAt(button);
        this->button = 1;
        Frame();
        this->button = 0;
        Frame();
    }
    // Takes exact pixels, for the edges of a rectangle and for places outside the buttons, which
    // PointAt can't reach because it aims at a button's middle.
    void ClickAt(int atX, int atY) {
        x = atX;
        y = atY;
        button = 1;
        Frame();
        button = 0;
        Frame();
    }

    fs::path install;
    OcFrontEnd fe;
    uint8_t keys[256] = {};
    int x = 0, y = 0;
    uint32_t button = 0;
    uint32_t now = 1000;
};

// Matches the exact position, so a text that is placed wrongly shows up as missing. The result
// points into the vector and lasts no longer than it does; null means nothing stands there.
const OcBoardText* Find(const std::vector<OcBoardText>& texts, int x, int y) {
    for (const OcBoardText& t : texts)
        if (t.x == x && t.y == y) return &t;
    return nullptr;
}

// Blocks are 83 rows apart, with the first place of block i at 43 + 83 * i, the species name 20
// rows above it and the places 15 rows apart. For block 16 the first place is at 1371, the name at
// 1351 and the third place at 1401.
TEST_F(SetupScreensTest, AllSpeciesBoardPlacesEveryBlockAndPlace) {
    SetField(g_SpeciesRecords[0].species, 20, "White Shark");
    SetField(g_SpeciesRecords[0].angler[0], 9, "ann");
    SetField(g_SpeciesRecords[0].weight[0], 8, "1150");
    SetField(g_SpeciesRecords[0].date[0], 9, "12-25-92");
    SetField(g_SpeciesRecords[0].angler[1], 9, "bo");
    SetField(g_SpeciesRecords[0].weight[1], 8, "42");
    SetField(g_SpeciesRecords[16].species, 20, "Blue Shark");
    SetField(g_SpeciesRecords[16].weight[2], 8, "7");
    const std::vector<OcBoardText> board = OC_RecordBoardTexts(kAllSpeciesBoard, true);

    struct Expected {
        OcBoardFont font;
        int x, y, wrap;
        const char* text;
    };
    // Weights are right-aligned to x 112 with characters 7 wide: "1,150" starts at 112 - 35 = 77,
    // "42" at 98 and "7" at 105. The comma is added by the layout; the record holds "1150".
    const Expected expected[] = {
        {OcBoardFont::Gray, 14, 3, 8, "Name"},
        {OcBoardFont::Gray, 70, 3, 6, "Weight"},
        {OcBoardFont::Gray, 124, 3, 8, "Date"},
        {OcBoardFont::Green, 1, 23, 20, "White Shark"},
        {OcBoardFont::Small, 2, 43, 4, "1"},
        {OcBoardFont::Small, 14, 43, 9, "ann"},
        {OcBoardFont::Small, 77, 43, 8, "1,150"},
        {OcBoardFont::Small, 117, 43, 9, "12-25-92"},
        {OcBoardFont::Small, 2, 58, 4, "2"},
        {OcBoardFont::Small, 98, 58, 8, "42"},
        {OcBoardFont::Green, 1, 43 + 83 * 16 - 20, 20, "Blue Shark"},
        {OcBoardFont::Small, 105, 43 + 83 * 16 + 30, 8, "7"},
    };
    for (const Expected& e : expected) {
        const OcBoardText* t = Find(board, e.x, e.y);
        ASSERT_NE(t, nullptr) << e.text;
        EXPECT_EQ(t->font, e.font) << e.text;
        EXPECT_EQ(t->wrap, e.wrap) << e.text;
        EXPECT_STREQ(t->text, e.text);
    }
}

TEST_F(SetupScreensTest, LocationBoardLeavesUnusedSlotsEmptyAndCutsItsFields) {
    // A reference to the second location's row of the global table, so the fields set below are
    // what the board reads.
    OcLocationRecord(&cabo)[kRecordsPerLocation] = g_LocationRecords[1];
    SetField(cabo[0].species, 20, "Black Marlin");
    SetField(cabo[2].species, 20, "Sailfish");
    std::memset(cabo[2].angler[0], 'x', 9);  // no terminating zero in the file
    std::memset(cabo[2].weight[0], '9', 8);
    SetField(cabo[2].weight[1], 8, "12345");
    // With false the board has another layout: the first place stands at 35 instead of 43, the
    // date heading at 117 instead of 124, and the wraps of the place numbers and names are one
    // less.
    const std::vector<OcBoardText> board = OC_RecordBoardTexts(1, false);

    EXPECT_STREQ(Find(board, 117, 3)->text, "Date");
    EXPECT_STREQ(Find(board, 1, 15)->text, "Black Marlin");
    // An empty slot leaves its gap and the later ones don't move up: slot 2 keeps its place at 35
    // + 166 = 201.
    EXPECT_EQ(Find(board, 1, 35 + 83 - 20), nullptr);  // slot 1 has no species
    EXPECT_EQ(Find(board, 2, 35 + 83), nullptr);
    const int y2 = 35 + 83 * 2;
    EXPECT_STREQ(Find(board, 1, y2 - 20)->text, "Sailfish");
    // The nine bytes have no terminating zero, so reading has to stop at the end of the field and
    // not run on into the next.
    EXPECT_STREQ(Find(board, 14, y2)->text, "xxxxxxxxx");
    EXPECT_EQ(Find(board, 14, y2)->wrap, 8);
    // The weight is cut to 7 characters. Right-aligned it would start at 63, but weights don't
    // start further left than 77.
    EXPECT_STREQ(Find(board, 77, y2)->text, "9999999");
    EXPECT_STREQ(Find(board, 77, y2 + 15)->text, "12345");  // ends at x 112, as a 4-digit weight does
    EXPECT_EQ(Find(board, 2, y2 + 15)->wrap, 3);

    // A board outside the table has its headings only.
    EXPECT_EQ(OC_RecordBoardTexts(14, false).size(), 3u);
    EXPECT_EQ(OC_RecordBoardTexts(-1, true).size(), 3u);
}

TEST(Boats, StepWrapsAmongEight) {
    struct Case {
        int boat, step, result;
    };
    // The remainder of a negative number is negative in C++, so stepping back needs care: 0 - 1
    // has to give 7, and 1 - 9 = -8 has to give 0.
    const Case cases[] = {{0, 1, 1}, {6, 1, 7}, {7, 1, 0}, {0, -1, 7}, {5, -1, 4}, {3, 8, 3}, {1, -9, 0}};
    for (const Case& c : cases) EXPECT_EQ(OC_StepBoat(c.boat, c.step), c.result) << c.boat << c.step;
}

TEST_F(SetupScreensTest, BoatButtonsChooseAmongTheEightBoatsAndGoStartsWithThatBoat) {
    g_FrontEnd = &fe;
    g_GameMode = kRunTravel;
    // A leftover choice, which entering from the location screen sets back to 0.
    fe.boat = 5;
    Enter(kScreenBoat, kScreenLocation);
    EXPECT_EQ(fe.boat, 0);
    EXPECT_STREQ(fe.layerPicture[3], "icomtesse.bmp");
    Click(0);  // previous from the first boat: the last
    EXPECT_EQ(fe.boat, 7);
    EXPECT_EQ(fe.boatShown, 7);
    EXPECT_STREQ(fe.layerPicture[3], "iseacalt.bmp");
    // A click lasts two frames but steps one boat: from 7 the five clicks give 0, 1, 2, 3 and 4.
    for (int i = 0; i < 5; ++i) Click(1);
    EXPECT_EQ(fe.boat, 4);
    EXPECT_STREQ(fe.layerPicture[3], "itrident.bmp");
    EXPECT_EQ(fe.screen, kScreenBoat);
    Click(2);
    EXPECT_EQ(fe.screen, kScreenStartRun);
    // StartGame reaches the chosen boat through g_FrontEnd, which is why the test sets it and
    // clears it again at the end.
    StartGame();
    EXPECT_EQ(g_StartRecord.boat, 0);  // the Trident in the game's order
    g_FrontEnd = nullptr;
}

TEST_F(SetupScreensTest, WorldRecordsShowASpotsBoardAndAllSpeciesAgainFromTheMap) {
    Enter(kScreenWorldRecords, kScreenMainMenu);
    EXPECT_EQ(fe.shownLocation, kAllSpeciesBoard);
    EXPECT_FLOAT_EQ(fe.thumbY, 131);
    Click(5);  // Cape of Good Hope
    EXPECT_EQ(fe.shownLocation, 5);
    EXPECT_STREQ(fe.layerPicture[3], "worldtrecord.bmp");
    EXPECT_STREQ(fe.layerPicture[6], "cape.bmp");
    EXPECT_EQ(fe.spotX, 202);
    EXPECT_EQ(fe.spotY, 348);
    // A spot's rectangle edge is outside it: the map away from the spots.
    const OcButtonRow& cabo = OC_ScreenButtons(kScreenWorldRecords).rows[1];
    // The left edge itself is outside the spot and the next pixel is inside, so the comparison
    // with the edge is strict.
    ClickAt(cabo.left, cabo.top + 5);
    EXPECT_EQ(fe.shownLocation, kAllSpeciesBoard);
    ClickAt(cabo.left + 1, cabo.top + 5);
    EXPECT_EQ(fe.shownLocation, 1);
    ClickAt(300, 200);  // the map away from every spot
    EXPECT_EQ(fe.shownLocation, kAllSpeciesBoard);
    EXPECT_STREQ(fe.layerPicture[3], "");
    ClickAt(500, 200);  // the board's side keeps what it shows
    EXPECT_EQ(fe.shownLocation, kAllSpeciesBoard);
}

TEST_F(SetupScreensTest, WorldRecordsScrollByButtonAndThumb) {
    Enter(kScreenWorldRecords, kScreenMainMenu);
    // The board is 17 blocks of 85 rows, 1445 in all, and its window shows 260, which leaves 1185
    // rows to scroll.
    const int range = 85 * 17 - 260;
    PointAt(14);
    button = 1;
    for (int i = 0; i < 3; ++i) Frame();
    // A held scroll button moves one row a frame. The thumb covers 230 pixels for the 1185 rows,
    // so three rows move it by about 0.58.
    EXPECT_EQ(fe.scrollOffset, 3);
    EXPECT_FLOAT_EQ(fe.thumbY, 131 + 3 * 230.0f / range);
    button = 0;
    Frame();
    // A press on the track takes the thumb; it follows the mouse until the release.
    x = 626;
    y = 250;
    button = 1;
    Frame();
    // Whole-number arithmetic: 1185 * 119 / 230 gives row 613.
    EXPECT_EQ(fe.scrollOffset, range * (250 - 131) / 230);
    y = 500;
    Frame();
    // The mouse is far below the track, and the thumb stops at 360.
    EXPECT_FLOAT_EQ(fe.thumbY, 360);
    button = 0;
    Frame();
    // With the button up the thumb has been let go, so moving the mouse must not carry it along.
    y = 140;
    Frame();
    EXPECT_FLOAT_EQ(fe.thumbY, 360);
    // San Diego's board (3 species) is shorter than its window: the thumb stays.
    Click(0);
    PointAt(14);
    button = 1;
    Frame();
    EXPECT_FLOAT_EQ(fe.thumbY, 131);
    x = 626;
    y = 250;
    Frame();
    EXPECT_FLOAT_EQ(fe.thumbY, 131);
}

TEST_F(SetupScreensTest, LocationEntryByKindOfRun) {
    struct Case {
        int gameMode;
        const char* background;
        const char* picture;
        int timeLimit;
    };
    const Case cases[] = {
        {kRunTravel, "tourf.bmp", "tsan.bmp", kNoTimeLimit},
        {kRunTournament, "", "santxt.bmp", 5},
    };
    for (const Case& c : cases) {
        g_GameMode = c.gameMode;
        // Leftovers of an earlier choice. Coming from screen 7 has to put location, time and time
        // index back to 0.
        g_SessionLocation = 6;
        g_SessionTime = 4;
        // Emptied so that the result shows who sets the background: entry does so for a travel run
        // and leaves it alone in a tournament.
        fe.layerPicture[0][0] = 0;
        fe.timeIndex = 3;
        Enter(kScreenLocation, 7);  // from the mode choice: San Diego
        EXPECT_EQ(fe.location, 0);
        EXPECT_EQ(g_SessionLocation, 0u);
        EXPECT_EQ(g_SessionTime, 0u);
        EXPECT_EQ(fe.timeIndex, 0);
        EXPECT_EQ(fe.timeLimit, c.timeLimit);
        EXPECT_STREQ(fe.layerPicture[0], c.background);
        EXPECT_STREQ(fe.layerPicture[3], c.picture);
        EXPECT_STREQ(fe.layerPicture[5], "time5.bmp");
        EXPECT_STREQ(fe.layerPicture[6], "sandiego.bmp");
        EXPECT_EQ(fe.spotX, 50);
        EXPECT_EQ(fe.spotY, 247);
    }
    // From the boat screen the session's location stays; a foreign value is kept in range.
    g_SessionLocation = 9;
    Enter(kScreenLocation, kScreenBoat);
    EXPECT_EQ(fe.location, 9);
    EXPECT_STREQ(fe.layerPicture[3], "baytxt.bmp");
    // 12 is the last spot, so a value beyond the table is brought down to it.
    g_SessionLocation = 400;
    Enter(kScreenLocation, kScreenBoat);
    EXPECT_EQ(fe.location, 12);
}

TEST_F(SetupScreensTest, TournamentSpotsUnlockByRecordAndProgress) {
    struct Case {
        int progress;
        bool holdsRecord;
        int spot;
        const char* message;  // "" when the spot is chosen
    };
    // Spot 10 opens to an angler who holds a record, spot 11 from progress 1 and spot 12 from
    // progress 2. Without a record or any progress the three give the same message, so that is
    // tested first; with a record, spot 11 gives its own.
    const Case cases[] = {
        {0, false, 10, "message-7.bmp"},
        {0, false, 11, "message-7.bmp"},
        {0, false, 12, "message-7.bmp"},
        {0, true, 10, ""},
        {0, true, 11, "message-9.bmp"},
        {1, false, 11, ""},
        {1, false, 12, "message-11.bmp"},
        {2, false, 12, ""},
        {3, false, 12, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spot);
        g_TournamentProgress = static_cast<uint8_t>(c.progress);
        std::strcpy(g_SingleAngler, "ann");
        // The record counts as the angler's own when the name in it equals g_SingleAngler; "zed"
        // stands for somebody else's.
        SetField(g_SpeciesRecords[4].angler[0], 9, c.holdsRecord ? "ann" : "zed");
        // The level is kept in the front end, so it is cleared to keep one case from opening spots
        // for the next.
        fe.unlockLevel = 0;
        // Spot 3 is a marker: a refused click must leave it as it is. Entering from the boat
        // screen takes it over from the session.
        g_SessionLocation = 3;
        Enter(kScreenLocation, kScreenBoat);
        Click(c.spot);
        if (*c.message) {
            EXPECT_EQ(fe.screen, kScreenOkBox);
            EXPECT_STREQ(fe.layerPicture[11], c.message);
            EXPECT_EQ(fe.location, 3);
            EXPECT_STREQ(fe.backgroundAfterBox, "tour.bmp");
            keys[0x1C] = 0x80;  // Return closes the box
            Frame();
            keys[0x1C] = 0;
            Frame();
            EXPECT_EQ(fe.screen, kScreenLocation);
            EXPECT_EQ(fe.location, 3);
        } else {
            EXPECT_EQ(fe.screen, kScreenLocation);
            EXPECT_EQ(fe.location, c.spot);
            EXPECT_EQ(g_SessionLocation, static_cast<uint32_t>(c.spot));
        }
    }
    // A host chooses any spot, on the map drawn 14 rows lower.
    g_GameMode = kRunNetwork;
    g_TournamentProgress = 0;
    Enter(15, 13);
    Click(12);
    EXPECT_EQ(fe.screen, 15);
    EXPECT_EQ(fe.location, 12);
    EXPECT_EQ(fe.spotY, 356 + 14);
}

TEST_F(SetupScreensTest, TimeButtonsStepTheLimitAndTravelRunsHaveNone) {
    Enter(kScreenLocation, 7);
    // The steps are 5, 8, 10, 15, 20 and 30 minutes. The screen starts at 5, so the fifth click
    // reaches 30 and the sixth stays there. g_SessionTime holds the index and not the minutes: 5
    // stands for 30.
    const int expected[] = {8, 10, 15, 20, 30, 30};
    for (int minutes : expected) {
        Click(19);
        EXPECT_EQ(fe.timeLimit, minutes);
    }
    EXPECT_EQ(g_SessionTime, 5u);
    EXPECT_STREQ(fe.layerPicture[5], "time30.bmp");
    Click(20);
    EXPECT_EQ(fe.timeLimit, 20);
    EXPECT_EQ(g_SessionTime, 4u);

    g_GameMode = kRunTravel;
    Enter(kScreenLocation, 7);
    Click(19);
    // A travel run has no limit to step, so the click changes neither the index nor the session.
    EXPECT_EQ(fe.timeLimit, kNoTimeLimit);
    EXPECT_EQ(fe.timeIndex, 0);
    EXPECT_EQ(g_SessionTime, 0u);
}

TEST_F(SetupScreensTest, LocationScrollsWithoutPicturesStayAtTheTop) {
    // Without a text picture (no rows) the text never scrolls; the board does.
    g_SessionLocation = 10;
    Enter(kScreenLocation, kScreenBoat);
    PointAt(14);
    button = 1;
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(fe.scrollOffset, 0);
    button = 0;
    Frame();
    PointAt(16);
    button = 1;
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(fe.boardScrollOffset, 4);
    // This board has 15 blocks of 85 rows in a window of 77, which leaves 1198 rows for 45 pixels
    // of thumb travel.
    EXPECT_FLOAT_EQ(fe.boardThumbY, 304 + 4 * 45.0f / (85 * 15 - 77));
    button = 0;
    Frame();
    // The board thumb follows a drag, and a new spot brings both back to the top.
    x = 620;
    y = 340;
    button = 1;
    Frame();
    // 1198 * 36 / 45 is cut to row 958.
    EXPECT_EQ(fe.boardScrollOffset, (85 * 15 - 77) * (340 - 304) / 45);
    button = 0;
    Frame();
    Click(2);
    EXPECT_EQ(fe.boardScrollOffset, 0);
    EXPECT_FLOAT_EQ(fe.boardThumbY, 304);
}

TEST_F(SetupScreensTest, SliderPositionsMapToVolumes) {
    struct Case {
        int mouseX;
        int sliderByte;
        float volume;
        int directSound;
    };
    // The slider byte is the mouse's x less 309, held between -120 and 120: 269 gives -40. Volume
    // rises evenly from 0 at -120 to 1 at 40 and stays there. DirectSound counts in hundredths of
    // a decibel, so volume 0.5 becomes -2500, halfway between -5000 and 0.
    const Case cases[] = {
        {100, -120, 0.0f, -5000}, {189, -120, 0.0f, -5000}, {269, -40, 0.5f, -2500},
        {349, 40, 1.0f, 0},       {429, 120, 1.0f, 0},      {600, 120, 1.0f, 0},
    };
    Enter(kScreenOptions, kScreenMainMenu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouseX);
        PointAt(2);  // the voice slider
        button = 1;
        // This press on the slider takes hold of it. It then follows the mouse while the button is
        // down, even past its ends, as at x 100 and 600.
        Frame();
        x = c.mouseX;
        Frame();
        Frame();
        EXPECT_EQ(g_VolumeSliders[2], c.sliderByte);
        EXPECT_FLOAT_EQ(g_VoiceVolume, c.volume);
        EXPECT_EQ(OC_EffectVolume(g_VoiceVolume), c.directSound);
        button = 0;
        Frame();
    }
}

TEST_F(SetupScreensTest, MusicSliderSetsTheCdVolumeAndBytesFromTheFileAreClamped) {
    // Values a signed byte can hold but a slider can't; entering the screen brings them into
    // range.
    g_VolumeSliders[0] = 127;
    g_VolumeSliders[1] = -128;
    Enter(kScreenOptions, kScreenMainMenu);
    EXPECT_EQ(g_VolumeSliders[0], 120);
    EXPECT_EQ(g_VolumeSliders[1], -120);
    PointAt(0);
    button = 1;
    Frame();
    x = 189;
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(g_MusicVolume, 0.0f);
    // The CD volume runs from 0 to 65535 for music volumes from 0 to 1.
    EXPECT_EQ(fe.cdVolumeSet, 0);
    x = 400;
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(g_MusicVolume, 1.0f);
    EXPECT_EQ(fe.cdVolumeSet, 65535);
}

TEST_F(SetupScreensTest, ARefusedCdVolumeIsLoggedOncePerVisit) {
    const fs::path log = install / "log";
    g_Log.Open(log.c_str(), 1);
    for (int visit = 0; visit < 2; ++visit) {
        Enter(kScreenOptions, kScreenMainMenu);
        PointAt(0);
        button = 1;
        Frame();
        // The five positions give five different volumes, so the device is asked again and again
        // during one visit, yet a refusal may add a single line. The second visit has to log
        // afresh.
        for (int step = 0; step < 5; ++step) {
            x = 200 + 40 * step;
            Frame();
        }
        button = 0;
        Frame();
    }
    // Closed before it is read, so that the lines are in the file.
    g_Log.Close();
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t count = 0;
    for (size_t at = text.find(" CD Volume control Failed\n"); at != std::string::npos;
         at = text.find(" CD Volume control Failed\n", at + 1))
        ++count;
    // Whether there is a CD volume to set depends on the machine, so the test asks the device and
    // takes the expected count from its answer.
    const bool refused = SetCdVolume(0, 0) == 0;
    EXPECT_EQ(count, refused ? 2u : 0u);  // one line each visit when the device refuses
}

// The boards drawn into their layer and shown through the screens' windows.
class BoardDrawingTest : public SetupScreensTest {
  protected:
    // The base class comes first because the glyph sheet is written to its install folder.
    void SetUp() override {
        SetupScreensTest::SetUp();
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&dd)), DD_OK);
        first->Release();
        ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        back = CreateSystemMemorySurface(dd, 640, 480);
        ASSERT_NE(back, nullptr);

        // A glyph sheet of solid cells: every character draws a full cell.
        const fs::path sheet = install / "solid.bmp";
        WriteSolidBmp(sheet, 95 * 7, 13);
        fe.grayFont = new OcBitmapFont(sheet.c_str(), 7, 13, 40, dd, back);
        fe.greenFont = new OcBitmapFont(sheet.c_str(), 7, 13, 40, dd, back);
        g_SmallFont = new OcBitmapFont(sheet.c_str(), 7, 11, 40, dd, back);
        // Init isn't called, so the layers are made by hand. They pass to the front end, whose
        // Release frees them.
        fe.layers = new OcSprite[OcFrontEnd::kLayers];
        for (int i = 0; i < OcFrontEnd::kLayers; ++i) fe.layers[i].Init(dd, back, nullptr);
        OcSprite& board = fe.layers[8];
        // The size of the largest board: 17 blocks of 85 rows are 1445.
        ASSERT_EQ(board.CreateOffScreenSurface(180, 1445), 1);
        board.width = 180;
        board.height = 1445;
    }
    void TearDown() override {
        // Layers and fonts were made on dd and back, so they go before the surface and the device.
        // The base class comes last because it deletes the folder.
        fe.Release();
        delete g_SmallFont;
        g_SmallFont = nullptr;
        if (back) back->Release();
        if (dd) dd->Release();
        SetupScreensTest::TearDown();
    }
    static void WriteSolidBmp(const fs::path& path, int width, int height) {
        // A BMP row is padded to a multiple of 4 bytes: 10 pixels take 30 bytes and are stored in
        // 32. The pixels start after 54 bytes, a file header of 14 and an info header of 40.
        const int rowBytes = (width * 3 + 3) & ~3;
        const uint32_t imageSize = static_cast<uint32_t>(rowBytes * height);
        std::vector<uint8_t> file(54 + imageSize, 0xFF);
        // BMP numbers have their lowest byte first, and writing byte by byte gives that order on
        // any machine. Planes and bits per pixel are 16-bit fields with small values, so one byte
        // is enough for them.
        auto put32 = [&file](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        std::memset(file.data(), 0, 54);
        file[0] = 'B';
        file[1] = 'M';
        put32(2, static_cast<uint32_t>(file.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(width));
        put32(22, static_cast<uint32_t>(height));
        file[26] = 1;
        file[28] = 24;
        put32(34, imageSize);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    // A pixel is lit when one of its bytes isn't zero, which works at any colour depth. Rows are
    // found by the pitch, since a surface row may be longer than its pixels. Positions aren't
    // checked, so they must lie on the surface.
    bool Lit(int px, int py) {
        const platform::testing::SurfacePixels p = platform::testing::PixelsOf(back);
        const uint8_t* at =
            p.data + static_cast<size_t>(py) * p.pitch + static_cast<size_t>(px) * p.bytesPerPixel;
        for (int i = 0; i < p.bytesPerPixel; ++i)
            if (at[i]) return true;
        return false;
    }
    void ClearBack() {
        // The zeroed structure also supplies the fill colour, 0, which Lit reads as unlit.
        // DirectDraw requires dwSize to be filled in.
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }

    IDirectDraw4* dd = nullptr;
    IDirectDrawSurface4* back = nullptr;
};

TEST_F(BoardDrawingTest, TheBoardWindowShowsItsRowsFromTheScrollOffset) {
    SetField(g_SpeciesRecords[0].species, 20, "Mako");
    fe.DrawRecordBoard(kAllSpeciesBoard, true);
    // "Name" fills x 14-41, rows 3-15 of the board; its window starts at (439, 120).
    fe.DrawLayerRows(8, 439, 120, 0, 180, 260);
    EXPECT_TRUE(Lit(439 + 14, 120 + 3));
    EXPECT_TRUE(Lit(439 + 41, 120 + 15));
    EXPECT_FALSE(Lit(439 + 42, 120 + 3));
    EXPECT_FALSE(Lit(439 + 14, 120 + 2));
    EXPECT_TRUE(Lit(439 + 1, 120 + 23));  // the species name
    ClearBack();
    // Starting at row 10, the heading's last row, 15, appears at window row 5. The pixel at 119
    // would be board row 9, which is lit on the board, so the last check proves that nothing is
    // drawn above the window.
    fe.DrawLayerRows(8, 439, 120, 10, 180, 260);
    EXPECT_TRUE(Lit(439 + 14, 120 + 5));
    EXPECT_FALSE(Lit(439 + 14, 120 + 6));
    EXPECT_FALSE(Lit(439 + 14, 119));
}

TEST_F(BoardDrawingTest, WindowsBeyondThePictureDrawOnlyItsRows) {
    fe.layers[8].Fill(0xFFFF);
    // From row 1400 the picture has 45 rows left, so window rows 0 to 44 are drawn and the rest of
    // the window is left alone.
    fe.DrawLayerRows(8, 439, 120, 1400, 180, 260);
    EXPECT_TRUE(Lit(439, 120 + 44));
    EXPECT_FALSE(Lit(439, 120 + 45));
    ClearBack();
    // A negative start leaves the first five window rows empty: the picture begins at 125, and the
    // window still ends after 20 rows, at 139.
    fe.DrawLayerRows(8, 439, 120, -5, 180, 20);
    EXPECT_FALSE(Lit(439, 124));
    EXPECT_TRUE(Lit(439, 125));
    EXPECT_TRUE(Lit(439 + 179, 139));
    EXPECT_FALSE(Lit(439 + 180, 139));
    EXPECT_FALSE(Lit(439, 140));
    ClearBack();
    // A start just past the last row and a width of zero both have to draw nothing at all.
    fe.DrawLayerRows(8, 439, 120, 1445, 180, 260);
    fe.DrawLayerRows(8, 439, 120, 0, 0, 260);
    EXPECT_FALSE(Lit(439, 120));
}

TEST_F(BoardDrawingTest, ATallLocationTextScrollsWithinItsPicture) {
    // The pictures the screen loads; the text is 300 rows, its window 137.
    const fs::path folder = install / "models" / "interface";
    fs::create_directories(folder);
    WriteSolidBmp(folder / "santxt.bmp", 10, 300);
    for (const char* name : {"time5.bmp", "sandiego.bmp", "tscrollu.bmp", "tscrolld.bmp"})
        WriteSolidBmp(folder / name, 1, 1);
    OcSprite& text = fe.layers[3];
    ASSERT_EQ(text.CreateOffScreenSurface(10, 300), 1);
    text.width = 10;
    text.height = 300;
    text.Fill(0xFFFF);

    Enter(kScreenLocation, 7);
    ASSERT_EQ(fe.LayerHeight(3), 300);
    PointAt(14);
    button = 1;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(fe.scrollOffset, 5);
    EXPECT_FLOAT_EQ(fe.thumbY, 132 + 5 * 110.0f / 160);
    for (int i = 0; i < 300; ++i) Frame();
    // The held button stops at row 159, while the dragged thumb below reaches 160. The 300 further
    // frames are more than the text has rows, so the stop is certain to be reached.
    EXPECT_EQ(fe.scrollOffset, 300 - 141);
    EXPECT_LE(fe.thumbY, 241.0f + 110.0f / 160);
    button = 0;
    Frame();
    // Wiped and drawn once more, so that the pixels checked come from the final offset and not
    // from the frames on the way there.
    ClearBack();
    Frame();
    EXPECT_TRUE(Lit(437, 120));
    EXPECT_TRUE(Lit(437 + 9, 120 + 136));
    EXPECT_FALSE(Lit(437, 120 + 137));
    EXPECT_FALSE(Lit(437 + 10, 120));

    // The thumb dragged to the bottom shows the picture's last rows.
    x = 620;
    y = 241;
    button = 1;
    Frame();
    EXPECT_EQ(fe.scrollOffset, 160);
    ClearBack();
    Frame();
    EXPECT_TRUE(Lit(437, 120 + 136));
    EXPECT_FALSE(Lit(437, 120 + 137));
}

TEST_F(BoardDrawingTest, TheBoatVideoPlaysRoundInItsWindow) {
    const fs::path folder = install / "models" / "interface";
    fs::create_directories(folder);
    demodata::AviVideo video;
    video.codec = demodata::AviVideo::Codec::Rgb16;
    video.width = 4;
    video.height = 4;
    // A frame is 4 by 4 pixels of 2 bytes. The fill value only has to be non-zero for Lit to see
    // it.
    for (int f = 0; f < 3; ++f) video.frames.emplace_back(4 * 4 * 2, static_cast<uint8_t>(0x7F));
    demodata::WriteAvi(folder / "boat1.avi", demodata::AviStreams{{video}, {}});
    // Boats 0 and 1 get the videos boat1 and boat2. The third boat is left without one for the end
    // of the test.
    demodata::WriteAvi(folder / "boat2.avi", demodata::AviStreams{{video}, {}});
    for (const char* name : {"icomtesse.bmp", "isealady2.bmp", "iboatbill.bmp", "bbnextc.bmp"})
        WriteSolidBmp(folder / name, 1, 1);
    g_DirectDraw = dd;
    g_BackBuffer = back;

    Enter(kScreenBoat, kScreenLocation);
    ASSERT_NE(fe.boatVideo, nullptr);
    EXPECT_EQ(fe.boatVideo->GetFrameCount(), 3);
    EXPECT_TRUE(Lit(52, 142));
    EXPECT_TRUE(Lit(55, 145));
    EXPECT_FALSE(Lit(56, 142));
    EXPECT_FALSE(Lit(52, 146));
    // The entry frame has already shown the first picture, so the counter stands at 1. Two more
    // frames reach the count of 3, and it goes back to 0 at once, unlike the menu video, which
    // rests on its count for one update.
    EXPECT_EQ(g_MenuVideoFrame, 1);
    Frame();
    Frame();
    EXPECT_EQ(g_MenuVideoFrame, 0);  // round again after the last frame
    Frame();
    EXPECT_EQ(g_MenuVideoFrame, 1);
    // The next boat opens its own video from its first frame.
    Click(1);
    EXPECT_EQ(fe.boat, 1);
    // The click takes two frames and the counter is still 1, because the new video starts on the
    // release and not on the press.
    EXPECT_EQ(g_MenuVideoFrame, 1);
    EXPECT_EQ(fe.boatVideo->GetFrameCount(), 3);
    // A boat whose video is missing shows none and the screen goes on.
    Click(1);
    EXPECT_EQ(fe.boat, 2);
    // A missing file still leaves a video object, with no frames in it, so the pointer can be used
    // without a null check here.
    EXPECT_LE(fe.boatVideo->GetFrameCount(), 0);
    // TearDown releases both objects, so the globals must not go on pointing at them.
    g_DirectDraw = nullptr;
    g_BackBuffer = nullptr;
}

}  // namespace
