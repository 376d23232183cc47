// The front end's constant data: default records, the start record, the
// button tables, the keyboard scan and the volume mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/frontend/OcKeyboardScan.h"
#include "oc/settings/OcSettings.h"
#include "platform/dinput.h"
#include "platform/testing.h"

namespace {

// Both DefaultRecords tests check only that a record's date is one of these twenty, not which
// record gets which date.
const std::set<std::string> kDates = {"12-25-92", "12-20-94", "12-12-96", "12-03-88", "11-30-86",
                                      "12-20-65", "01-14-75", "01-30-70", "01-03-88", "12-30-92",
                                      "02-27-94", "02-01-95", "12-30-98", "02-10-98", "04-30-97",
                                      "03-24-91", "12-30-90", "01-10-88", "01-30-89", "12-20-78"};

TEST(DefaultRecords, EveryUsedSlotHasThreeEntriesWithClubComAndAListedDate) {
    // The table is global, so it is cleared first. Otherwise a species name left by an earlier
    // test could sit in a slot past the location's count and fail the empty check below.
    std::memset(g_LocationRecords, 0, sizeof g_LocationRecords);
    // With a fixed seed, whatever is drawn at random while the defaults are filled in comes out
    // the same on every run.
    platform::testing::SeedRandom(7);
    OC_SetDefaultRecords();
    for (int l = 0; l < kRecordLocations; ++l) {
        for (int i = 0; i < kRecordsPerLocation; ++i) {
            const OcLocationRecord& r = g_LocationRecords[l][i];
            // A location uses its first kBoardSpeciesCounts[l] slots. The ones after that must
            // keep an empty species name, and nothing else in them is looked at.
            if (i >= kBoardSpeciesCounts[l]) {
                EXPECT_EQ(r.species[0], 0) << l << "/" << i;
                continue;
            }
            EXPECT_NE(r.species[0], 0) << l << "/" << i;
            for (int k = 0; k < 3; ++k) {
                EXPECT_STREQ(r.club[k], "Com");
                EXPECT_NE(r.angler[k][0], 0);
                EXPECT_TRUE(kDates.count(r.date[k])) << r.date[k];
                // Weights are stored as text. atoi gives 0 for text that does not start with a
                // number, so this also catches an empty or garbled weight.
                EXPECT_GT(std::atoi(r.weight[k]), 0);
            }
            // The three entries run from heaviest to lightest, and equal weights are allowed.
            EXPECT_GE(std::atoi(r.weight[0]), std::atoi(r.weight[1]));
            EXPECT_GE(std::atoi(r.weight[1]), std::atoi(r.weight[2]));
        }
    }
    // The same call also resets the volume sliders. 120 lies in the range that maps to full
    // volume, as the Volumes test shows.
    for (int8_t slider : g_VolumeSliders) EXPECT_EQ(slider, 120);
    EXPECT_STREQ(g_LocationRecords[5][1].species, "Mako");
    EXPECT_STREQ(g_LocationRecords[5][1].weight[0], "1150");
}

// Works out the expected result independently: gathers the weights of one species from every
// location that lists it, sorts them and compares the top three with the species table. Both
// tables are filled by the same call, so they have to agree.
TEST(DefaultRecords, EachSpeciesHoldsTheThreeHeaviestOfItsLocationDefaults) {
    OC_SetDefaultRecords();
    for (int s = 0; s < kSpeciesRecords; ++s) {
        const OcSpeciesRecord& species = g_SpeciesRecords[s];
        std::vector<int> all;
        for (int l = 0; l < kRecordLocations; ++l)
            for (int i = 0; i < kBoardSpeciesCounts[l]; ++i)
                if (std::strcmp(g_LocationRecords[l][i].species, species.species) == 0)
                    for (int k = 0; k < 3; ++k) all.push_back(std::atoi(g_LocationRecords[l][i].weight[k]));
        // Has to stop the test on failure, because the loop below reads all[0] to all[2].
        ASSERT_GE(all.size(), 3u) << species.species;
        // Sorting through reverse iterators puts the largest weight first.
        std::sort(all.rbegin(), all.rend());
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(std::atoi(species.weight[k]), all[k]) << species.species << " place " << k;
            EXPECT_TRUE(kDates.count(species.date[k]));
            EXPECT_NE(species.angler[k][0], 0);
        }
    }
}

TEST(StartRecord, TravelRunsHaveNoLimitAndBoatsZeroAndFourAreExchanged) {
    // Set before the first call and never again, so the value 3 must survive both calls and show
    // up in the byte check at the end.
    g_StartRecord.fishSet = 3;
    // Boat 0 goes in and 4 comes out; the second call passes 4 and gets 0. The other boat numbers
    // pass through OC_GameBoat unchanged.
    OC_FillStartRecord(kNoTimeLimit, 11, 0);
    EXPECT_EQ(g_StartRecord.minutes, 65535);
    EXPECT_EQ(g_StartRecord.location, 11);
    EXPECT_EQ(g_StartRecord.boat, 4);
    EXPECT_EQ(g_StartRecord.fishSet, 3);  // the front end never writes it
    OC_FillStartRecord(20, 2, 4);
    EXPECT_EQ(g_StartRecord.minutes, 20);
    EXPECT_EQ(g_StartRecord.boat, 0);
    for (int boat : {1, 2, 3, 5, 6, 7}) EXPECT_EQ(OC_GameBoat(boat), boat);
    uint8_t bytes[8];
    std::memcpy(bytes, &g_StartRecord, 8);
    // Fixes the memory layout as well as the values: minutes 20 at byte 0, location 2 at byte 2
    // and fishSet 3 at byte 4, low byte first, with zeros elsewhere, boat 0 among them. Reordering
    // or widening a field breaks this even when the checks by name still pass.
    const uint8_t expected[8] = {20, 0, 2, 0, 3, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 8));
}

TEST(Volumes, SliderBytesMapToClampedVolumes) {
    struct Case {
        int slider;
        float volume;
        int directSound;
    };
    // The volumes follow (slider + 120) / 160, clamped to 0..1: slider -40 gives 80 / 160 = 0.5,
    // and from 40 upwards the result stays 1. The DirectSound value then runs in a straight line
    // from -5000 at 0 to 0 at 1, so 0.5 gives -2500.
    const Case cases[] = {{-120, 0.0f, -5000}, {-127, 0.0f, -5000}, {-40, 0.5f, -2500},
                          {40, 1.0f, 0},       {120, 1.0f, 0},      {127, 1.0f, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(OC_SliderVolume(c.slider), c.volume) << c.slider;
        EXPECT_EQ(OC_EffectVolume(OC_SliderVolume(c.slider)), c.directSound) << c.slider;
    }
    // OC_EffectVolume clamps its own input too, so a volume outside 0..1 does not leave the range
    // -5000..0.
    EXPECT_EQ(OC_EffectVolume(2.0f), 0);
    EXPECT_EQ(OC_EffectVolume(-1.0f), -5000);
    EXPECT_EQ(OC_MusicSliderFromCd(0xFFFF), 40);  // full volume: the slider's first full position
    EXPECT_EQ(OC_MusicSliderFromCd(0x0000), -120);
    // The CD volume the options screen writes reads back as the same slider,
    // so the music slider does not move between starts.
    for (int slider = -120; slider <= 40; ++slider) {
        // The cast drops the fraction: slider -40 gives 32767.5, which is written as 32767.
        // Reading back must absorb that loss and still return -40. The loop ends at 40 because
        // higher sliders write the same 65535.
        const auto written = static_cast<uint16_t>(OC_SliderVolume(slider) * 65535.0f);
        EXPECT_EQ(OC_MusicSliderFromCd(written), slider) << slider;
    }
    // Slider 120 is written as 65535 and comes back as 40, not 120. The position changes but the
    // volume is still 1, which is what matters here.
    const auto loudest = static_cast<uint16_t>(OC_SliderVolume(120) * 65535.0f);
    EXPECT_EQ(OC_SliderVolume(OC_MusicSliderFromCd(loudest)), 1.0f);
}

TEST(ButtonTables, RowsAsWritten) {
    const OcButtonRow& single = OC_ScreenButtons(0).rows[0];
    EXPECT_EQ(OC_ScreenButtons(0).count, 7);
    EXPECT_EQ(single.target, 1);
    EXPECT_STREQ(single.nextBackground, "regist.bmp");
    EXPECT_STREQ(single.rollover, "bsingler.bmp");
    EXPECT_STREQ(single.pressed, "bsinglec.bmp");
    EXPECT_EQ(single.click, 1);
    const OcButtonRow& options = OC_ScreenButtons(0).rows[4];
    EXPECT_EQ(options.top, 307);
    EXPECT_EQ(options.bottom, 328);
    EXPECT_EQ(options.rolloverY, 302);
    // An empty name means that the button brings no new background with it.
    EXPECT_STREQ(options.nextBackground, "");

    EXPECT_EQ(OC_ScreenButtons(1).count, 23);
    EXPECT_EQ(OC_ScreenButtons(1).rows[21].target, 7);
    EXPECT_STREQ(OC_ScreenButtons(2).rows[21].nextBackground, "multi.bmp");
    EXPECT_EQ(OC_ScreenButtons(1).rows[10].top, 378);
    EXPECT_EQ(OC_ScreenButtons(1).rows[19].pressedX, 332);
    EXPECT_EQ(OC_ScreenButtons(1).rows[19].pressedY, 384);

    EXPECT_STREQ(OC_ScreenButtons(3).rows[11].pressed, "carns.bmp");
    EXPECT_EQ(OC_ScreenButtons(9).count, 21);
    EXPECT_STREQ(OC_ScreenButtons(9).rows[20].pressed, "btimedownc.bmp");
    // The host location screens move the map 1 right and 14 down, the pictures 14 down.
    const OcButtonRow& spot = OC_ScreenButtons(9).rows[0];
    const OcButtonRow& hostSpot = OC_ScreenButtons(19).rows[0];
    EXPECT_EQ(hostSpot.left, spot.left + 1);
    EXPECT_EQ(hostSpot.top, spot.top + 14);
    EXPECT_EQ(hostSpot.pressedX, spot.pressedX);
    EXPECT_EQ(hostSpot.pressedY, spot.pressedY + 14);
    EXPECT_EQ(OC_ScreenButtons(29).rows[17].target, 30);
    EXPECT_STREQ(OC_ScreenButtons(24).rows[18].nextBackground, "modem.bmp");

    // A target of -1 marks a button that leads to no screen. The next test accepts it beside the
    // real screen numbers.
    EXPECT_EQ(OC_ScreenButtons(10).rows[2].target, -1);
    EXPECT_EQ(OC_ScreenButtons(16).count, 21);
    // This row does not click although others in its column do; the next test has to make an
    // exception for it.
    EXPECT_EQ(OC_ScreenButtons(16).rows[18].click, 0);
    EXPECT_EQ(OC_ScreenButtons(25).count, 12);
    EXPECT_EQ(OC_ScreenButtons(31).rows[10].target, 11);
    EXPECT_EQ(OC_ScreenButtons(33).rows[0].rolloverX, 369);
    EXPECT_STREQ(OC_ScreenButtons(33).rows[1].pressed, "bnoc.bmp");
    // Screens without buttons and numbers outside the table, such as -1 and 99, both give a count
    // of 0, so callers can loop over the rows without checking the screen number first.
    for (int unused : {6, 22, 27, 28, 34, 35, -1, 36, 99})
        EXPECT_EQ(OC_ScreenButtons(unused).count, 0) << unused;
}

TEST(ButtonTables, EveryTargetIsAScreenAndSideSlotsClick) {
    for (int s = 0; s < kFrontEndScreens; ++s) {
        const OcScreenButtons& b = OC_ScreenButtons(s);
        for (int i = 0; i < b.count; ++i) {
            const OcButtonRow& r = b.rows[i];
            EXPECT_LT(r.left, r.right) << s << "/" << i;
            EXPECT_LT(r.top, r.bottom) << s << "/" << i;
            EXPECT_TRUE(r.target == -1 || (r.target >= 0 && r.target < kFrontEndScreens)) << s << "/" << i;
            // These three numbers pass the range check above, but RowsAsWritten shows that their
            // screens have no buttons, so no button may lead there.
            EXPECT_NE(r.target, 22);
            EXPECT_NE(r.target, 27);
            EXPECT_NE(r.target, 28);
            // Row 18 of screens 16 and 20 stands in the side column, yet is exempt from the click
            // rule.
            const bool eject = (s == 16 || s == 20) && i == 18;
            // The side slots are recognised by their left edge alone. If that column moves, this
            // condition matches nothing and the check quietly stops testing.
            if (r.left == 594 && !eject) {
                EXPECT_EQ(r.click, 1) << s << "/" << i;
            }
        }
    }
}

TEST(ButtonTables, HitTestingIsStrictAtEveryEdge) {
    const OcButtonRow& ok = OC_ScreenButtons(32).rows[0];  // (412, 275, 445, 288)
    struct Case {
        int x, y;
        bool inside;
    };
    // With edges 412, 275, 445 and 288, the inside runs from x 413 to 444 and from y 276 to 287. A
    // point on an edge belongs to no button, so two buttons that share an edge cannot both be hit.
    const Case cases[] = {{413, 276, true},  {444, 287, true},  {412, 280, false}, {445, 280, false},
                          {420, 275, false}, {420, 288, false}, {411, 280, false}, {420, 289, false}};
    for (const Case& c : cases) EXPECT_EQ(ok.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

// Drives OcKeyScan one frame at a time with a made-up keyboard, mouse and clock. The key array
// keeps its state between frames, so a key stays down until Up is called, and the scan object
// carries what it remembers from one frame to the next.
class KeyScanTest : public ::testing::Test {
  protected:
    // DirectInput marks a held key with the high bit of its byte.
    void Hold(int code) { keys[code] = 0x80; }
    void Up(int code) { keys[code] = 0; }
    // The clock moves before the scan, so each frame sees a later time than the one before, by 40
    // ms unless told otherwise.
    void Frame(uint32_t advance = 40) {
        now += advance;
        scan.Scan(keys, mouse, now, timer);
    }
    uint8_t keys[256] = {};
    uint32_t mouse = 0;
    uint32_t now = 100000;
    Timer timer;
    OcKeyScan scan;
};

TEST_F(KeyScanTest, HoldingALetterGivesOneCharacter) {
    Hold(DIK_A);
    Frame();
    EXPECT_TRUE(scan.characterDue);
    EXPECT_EQ(scan.Character(), 'a');
    // Fifty more frames are two seconds with the key down, and still no second character. Only a
    // change of keys makes a letter due, unlike Backspace below.
    for (int i = 0; i < 50; ++i) {
        Frame();
        EXPECT_FALSE(scan.characterDue);
    }
}

TEST_F(KeyScanTest, ShiftInvertsCapsLockAndAThirdKeyReplacesKeyTwo) {
    Hold(DIK_LSHIFT);
    Frame();
    // Shift alone takes up a key position but has no character of its own.
    EXPECT_EQ(scan.Character(), 0);
    Hold(DIK_Q);  // code 0x10, lower than shift: key 1 is Q, key 2 shift
    Frame();
    EXPECT_TRUE(scan.characterDue);
    EXPECT_EQ(scan.Character(), 'Q');
    Up(DIK_Q);
    Hold(DIK_Z);  // 0x2C is above shift (0x2A): key 1 shift, key 2 Z
    Frame();
    EXPECT_TRUE(scan.characterDue);
    EXPECT_EQ(scan.Character(), 'Z');
    Hold(DIK_M);  // a third key: the highest other held key becomes key 2
    Frame();
    // Key positions hold the scan code minus one, the same numbering that OC_KeyCharacter takes. Z
    // is still held here, but M has the higher code (0x32 against 0x2C) and takes its place.
    EXPECT_EQ(scan.key2, DIK_M - 1);
    EXPECT_EQ(scan.Character(), 'M');
    Up(DIK_M);
    Up(DIK_Z);
    Up(DIK_LSHIFT);
    // All other keys are up by now, so Caps Lock is pressed on its own. The lock stays on after
    // the key is released.
    Hold(DIK_CAPITAL);
    Frame();
    Up(DIK_CAPITAL);
    Frame();
    EXPECT_TRUE(scan.capsLock);
    Hold(DIK_A);
    Frame();
    EXPECT_EQ(scan.Character(), 'A');
    // A has been held since the last frame, yet adding shift makes a character due again. Shift
    // reverses the lock, so the letter is now small.
    Hold(DIK_RSHIFT);
    Frame();
    EXPECT_TRUE(scan.characterDue);
    EXPECT_EQ(scan.Character(), 'a');
}

TEST_F(KeyScanTest, BackspaceRepeatsEverySecondOnTheClock) {
    Hold(DIK_BACK);
    Frame();
    EXPECT_TRUE(scan.characterDue);
    EXPECT_EQ(scan.Character(), 8);
    // The press itself has already given its character and is not counted. The 100 frames make
    // 4000 ms, so repeats fall due after 1, 2, 3 and 4 seconds.
    int repeats = 0;
    for (int i = 0; i < 100; ++i) {  // 4 s in 40 ms frames
        Frame();
        if (scan.characterDue) ++repeats;
    }
    EXPECT_EQ(repeats, 4);
}

TEST_F(KeyScanTest, EscapeAndKeysOutsideTheMainBlockGiveNoCharacter) {
    // Escape has scan code 1, so its key number would be 0, which is also the value for no key.
    // The scan therefore cannot report it.
    Hold(DIK_ESCAPE);
    Frame();
    EXPECT_EQ(scan.key1, 0);
    EXPECT_FALSE(scan.characterDue);
    Up(DIK_ESCAPE);
    Hold(DIK_NUMPAD4);  // code 75: not scanned
    // Code 0 belongs to no key. A set byte there must not be taken for one, as its key number
    // would be -1.
    Hold(0);
    Frame();
    EXPECT_EQ(scan.key1, 0);
    EXPECT_EQ(scan.key2, 0);
}

// The delta marks changes, not the state: 1 in the frame of the press, 0 while the button stays
// down and -1 in the frame of the release.
TEST_F(KeyScanTest, MouseDeltaIsSignedOnPressAndRelease) {
    mouse = 0x80;
    Frame();
    EXPECT_EQ(scan.mouseDelta, 1);
    Frame();
    EXPECT_EQ(scan.mouseDelta, 0);
    mouse = 0;
    Frame();
    EXPECT_EQ(scan.mouseDelta, -1);
}

// The first argument is a scan code minus one and the second asks for the capital. Keys without a
// character in the chosen case give 0, as Backslash does when small.
TEST(KeyTables, CharactersAsWritten) {
    EXPECT_EQ(OC_KeyCharacter(DIK_1 - 1, false), '1');
    EXPECT_EQ(OC_KeyCharacter(DIK_0 - 1, true), '0');
    EXPECT_EQ(OC_KeyCharacter(DIK_P - 1, false), 'p');
    EXPECT_EQ(OC_KeyCharacter(DIK_RETURN - 1, false), 13);
    EXPECT_EQ(OC_KeyCharacter(DIK_BACKSLASH - 1, true), '/');
    EXPECT_EQ(OC_KeyCharacter(DIK_BACKSLASH - 1, false), 0);
    EXPECT_EQ(OC_KeyCharacter(DIK_MULTIPLY - 1, false), '*');
    EXPECT_EQ(OC_KeyCharacter(DIK_SPACE - 1, true), ' ');
    EXPECT_EQ(OC_KeyCharacter(DIK_SEMICOLON - 1, true), 0);
    // Space is key number 56, so 57 is the next one up. Numbers past the last character and
    // negative ones give 0.
    EXPECT_EQ(OC_KeyCharacter(57, true), 0);
    EXPECT_EQ(OC_KeyCharacter(-1, true), 0);
    EXPECT_EQ(OC_KeyCharacter(200, true), 0);
}

TEST(EscapeTable, ScreensLeadToTheirParents) {
    struct Case {
        int screen, gameMode, target;
        const char* background;
    };
    // Screen 10 appears twice because its background depends on the mode, tour.bmp in mode 1 and
    // tourf.bmp in mode 0, while the target stays 9.
    const Case cases[] = {{0, 1, 0, "main.bmp"},     {6, 1, 0, "main.bmp"},    {7, 1, 1, "regist.bmp"},
                          {8, 2, 2, "regist.bmp"},   {9, 0, 7, "single.bmp"},  {10, 1, 9, "tour.bmp"},
                          {10, 0, 9, "tourf.bmp"},   {11, 2, 8, "multi.bmp"},  {14, 2, 8, "multi.bmp"},
                          {15, 2, 13, "ipx.bmp"},    {17, 2, 13, "ipx.bmp"},   {18, 2, 14, "tcp.bmp"},
                          {21, 2, 14, "tcp.bmp"},    {22, 2, 12, "modem.bmp"}, {26, 2, 12, "modem.bmp"},
                          {27, 2, 11, "serial.bmp"}, {31, 2, 11, "serial.bmp"}};
    for (const Case& c : cases) {
        // Neither starting value can pass for a result, so a call that returns true without
        // filling in both outputs fails the checks below.
        int target = -5;
        const char* background = nullptr;
        ASSERT_TRUE(OC_EscapeTarget(c.screen, c.gameMode, target, background)) << c.screen;
        EXPECT_EQ(target, c.target) << c.screen;
        EXPECT_STREQ(background, c.background) << c.screen;
    }
    int target = 0;
    const char* background = nullptr;
    // Screens 32 and up and negative numbers have no parent. Only the false return is checked, not
    // what happens to the outputs.
    for (int screen : {-1, 32, 33, 34, 35, 99}) EXPECT_FALSE(OC_EscapeTarget(screen, 1, target, background));
}

}  // namespace
