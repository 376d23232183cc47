/*
 * Supplies the constant data that drives the screens, with three lookups that check the range
 * before a button row is read. Small constexpr builders turn short calls into full button rows,
 * which are stored by screen number and, within a screen, by button number. A row's target is
 * either the screen to show next or the number of an action; a row that targets its own screen
 * leaves the work to that screen's handler. Positions are relative to the panel origin, which the
 * drawing and hit-test code adds.
 */
#include "oc/screens/ScreenTables.h"

namespace {

// One row of a button table: rectangle, target, click, hover picture, pressed
// picture, tab bar and panel.
constexpr OcScreenButton B(int l, int t, int r, int b, int target, int click, int hx, int hy,
                           const char* hover, const char* hoverSingle, int px, int py, const char* pressed,
                           const char* pressedSingle, const char* tabBar, int mapPanel, const char* panel,
                           const char* panelSingle) {
    // The list is positional, so its order has to follow the fields of OcScreenButton.
    return OcScreenButton{l,           t,  r,  b,       target,        click,  hx,       hy,    hover,
                          hoverSingle, px, py, pressed, pressedSingle, tabBar, mapPanel, panel, panelSingle};
}

constexpr const char* N = "";       // no picture
// Must be null and not the empty string: Variant takes any non-null single-play name, so an empty
// one would remove the picture in single play.
constexpr const char* S = nullptr;  // no single-play variant

// A tab of the play menu's bar.
constexpr OcScreenButton Tab(int l, int t, int r, int b, int target, const char* tabBar, int mapPanel,
                             const char* panel, const char* panelSingle) {
    return B(l, t, r, b, target, 1, 0, 0, N, S, 0, 0, N, S, tabBar, mapPanel, panel, panelSingle);
}
constexpr OcScreenButton kBaitTab = Tab(0, 2, 96, 27, 0, "bbait.bmp", 0, "bait.bmp", S);
// The panel name is empty because the mapPanel flag makes LoadNextPanel take the picture of the
// present location.
constexpr OcScreenButton kMapTab = Tab(96, 2, 184, 27, 1, "bmap.bmp", 1, N, S);
constexpr OcScreenButton kFishTab = Tab(184, 2, 267, 26, 2, "bfish.bmp", 0, "fish.bmp", S);
constexpr OcScreenButton kMenuTab = Tab(267, 2, 346, 26, 3, "bmenu.bmp", 0, "menu.bmp", "menuf.bmp");

// The index runs from 0 to 11 and gives targets 31 to 42, so bait 2 has target 33. The hover
// position stays {0, 0} because ShowHoverImage does not draw on the bait page; it only places the
// name near the pointer.
constexpr OcScreenButton Bait(int l, int t, int r, int b, int index, int px, int py) {
    constexpr const char* kNames[12] = {"baitname00.bmp", "baitname01.bmp", "baitname02.bmp",
                                        "baitname03.bmp", "baitname04.bmp", "baitname05.bmp",
                                        "baitname06.bmp", "baitname07.bmp", "baitname08.bmp",
                                        "baitname09.bmp", "baitname10.bmp", "baitname11.bmp"};
    constexpr const char* kBaits[12] = {"bait00.bmp", "bait01.bmp", "bait02.bmp", "bait03.bmp",
                                        "bait04.bmp", "bait05.bmp", "bait06.bmp", "bait07.bmp",
                                        "bait08.bmp", "bait09.bmp", "bait10.bmp", "bait11.bmp"};
    return B(l, t, r, b, 31 + index, 1, 0, 0, kNames[index], S, px, py, kBaits[index], S, N, 0, N, S);
}
// Only the picture's height varies between pages; the rectangle that takes the click is fixed.
// Target 60 closes every request.
constexpr OcScreenButton Back(int py) {
    return B(442, 344, 497, 360, 60, 1, 0, 0, N, S, 443, py, "bbackc.bmp", S, N, 0, N, S);
}
// A message button with only a pressed picture.
constexpr OcScreenButton Press(int l, int t, int r, int b, int target, int px, int py, const char* pressed,
                               const char* tabBar = N, int mapPanel = 0) {
    // Without a hover picture, ShowHoverImage puts the highlight at the pressed position, where
    // the two-button dialog then draws it.
    return B(l, t, r, b, target, 1, 0, 0, N, S, px, py, pressed, S, tabBar, mapPanel, N, S);
}
constexpr OcScreenButton Yes(int target, const char* pressed, const char* tabBar = N, int mapPanel = 0) {
    return Press(169, 121, 222, 131, target, 196, 121, pressed, tabBar, mapPanel);
}
constexpr OcScreenButton No(int target, const char* pressed, const char* tabBar = N, int mapPanel = 0) {
    // Has to follow Yes in a screen's row, since the dialogs treat button 0 as the first answer
    // and button 1 as the second. Its picture position is repeated as {239, 121} in both message
    // dialogs.
    return Press(235, 121, 290, 138, target, 239, 121, pressed, tabBar, mapPanel);
}
// A full-screen board button with its hover and pressed pictures at one place.
constexpr OcScreenButton Board(int l, int t, int r, int b, int target, int x, int y, const char* hover,
                               const char* pressed) {
    return B(l, t, r, b, target, 1, x, y, hover, S, x, y, pressed, S, N, 0, N, S);
}
constexpr OcScreenButton Arrow(int l, int t, int r, int b, int target, int x, int y, const char* pressed) {
    // The click flag is 0, so HandleMouse plays no sound for a press. The arrows below target
    // their own page, which stays on screen.
    return B(l, t, r, b, target, 0, 0, 0, N, S, x, y, pressed, S, N, 0, N, S);
}

}  // namespace

// clang-format off
const int32_t g_ScreenButtonCount[kScreenCount] = {
    16, 4, 6, 7, 2, 0, 2, 2, 2, 1, 1, 0, 5, 0, 0, 4, 1, 0, 2, 0, 2, 2, 1, 2, 2, 2, 2, 0, 0, 0,
};

// Row order is part of the meaning: HandleMouse and MenuShift pick out menu page buttons by
// number, such as 3 for the album and 4 and 5 for the shifted ones. g_ScreenButtonCount must match
// each row, because unused places are filled with zeros. The bait page, for example, has 3 tabs,
// 12 baits and Back, which makes 16.
const OcScreenButton g_ScreenButtons[kScreenCount][kMaxButtons] = {
    /* 0 bait page */ {
        kMapTab, kFishTab, kMenuTab,
        Bait( 29,  43,  89, 168,  0,  29,  38), Bait(108,  43, 158, 168,  1, 107,  38),
        Bait(187,  43, 248, 168,  2, 186,  38), Bait(266,  43, 327, 168,  3, 266,  38),
        Bait(345,  43, 406, 168,  4, 346,  38), Bait(424,  43, 485, 168,  5, 425,  38),
        Bait( 29, 182,  89, 306,  6,  29, 176), Bait(108, 182, 158, 306,  7, 108, 176),
        Bait(187, 182, 248, 306,  8, 187, 176), Bait(266, 182, 327, 306,  9, 266, 176),
        Bait(345, 182, 406, 306, 10, 346, 176), Bait(424, 182, 485, 306, 11, 425, 176),
        Back(340),
    },
    /* 1 map page */ {kBaitTab, kFishTab, kMenuTab, Back(340)},
    /* 2 fish-board page */ {
        kBaitTab, kMapTab, kMenuTab,
        Arrow(482, 269, 506, 287, 2, 482, 268, "bupc.bmp"),
        Arrow(482, 290, 506, 308, 2, 482, 289, "bdownc.bmp"),
        Back(339),
    },
    /* 3 menu page */ {
        kBaitTab, kMapTab, kFishTab,
        B(178,  87, 371, 108, 18, 1, 146,  77, "bphotor.bmp", S, 146,  77, "bphotoc.bmp", S, N, 0, "galbum.bmp", S),
        B(178, 157, 371, 178,  3, 1, 146, 147, "bquitr.bmp", "bquitfishingr.bmp",
          146, 147, "bquitc.bmp", "bquitfishingc.bmp", N, 0, N, S),
        B(178, 227, 371, 248,  3, 1, 146, 217, "bexitr.bmp", S, 146, 217, "bexitc.bmp", S, N, 0, N, S),
        Back(340),
    },
    /* 4 tag and release */ {
        B(326, 217, 389, 238, 50, 1, 326, 216, "bselgar.bmp", S, 326, 216, "nbgaffingc.bmp", S, N, 0, "tagandrel.bmp", S),
        B(395, 217, 495, 238, 51, 1, 395, 216, "bseltagr.bmp", S, 395, 216, "nbtagc.bmp", S, N, 0, "tagandrel.bmp", S),
    },
    /* 5 */ {},
    /* 6 */ {Yes(6, "bhelpc.bmp", "bselr.bmp"), No(60, "bokc.bmp", "bselr.bmp")},
    /* 7 */ {Yes(7, "bhelpc.bmp", "bselr.bmp"), No(60, "bokc.bmp", "bselr.bmp")},
    /* 8 */ {Yes(13, "byesc.bmp", "bmap.bmp", 1), No(14, "bnoc.bmp", "bmap.bmp", 1)},
    /* 9 */ {B(235, 121, 290, 138, 14, 1, 239, 121, "bselr.bmp", S, 239, 121, "bokc.bmp", S, N, 0, N, S)},
    /* 10 */ {B(235, 121, 290, 138, 60, 1, 239, 121, "bselr.bmp", S, 239, 121, "bokc.bmp", S, N, 0, N, S)},
    /* 11 */ {},
    /* 12 final board */ {
        Arrow(535, 139, 554, 164, 12, 535, 139, "fbupc.bmp"),
        Arrow(535, 398, 554, 414, 12, 535, 398, "fbdownc.bmp"),
        Board(594, 351, 630, 382, 63, 472, 343, "bnewtourr.bmp", "bnewtourc.bmp"),
        Board(594, 394, 630, 426, 62, 472, 385, "bmainmenur.bmp", "bmainmenuc.bmp"),
        Board(594, 436, 630, 468, 12, 472, 425, "rbquitr.bmp", "rbquitc.bmp"),
    },
    /* 13 */ {},
    /* 14 */ {},
    /* 15 day board */ {
        Arrow(535, 139, 554, 164, 15, 535, 139, "fbupc.bmp"),
        Arrow(535, 398, 554, 414, 15, 535, 398, "fbdownc.bmp"),
        Board(594, 394, 630, 426, 52, 472, 385, "bnextr.bmp", "bnextc.bmp"),
        Board(594, 436, 630, 468, 15, 472, 425, "bnewtourr.bmp", "bnewtourc.bmp"),
    },
    /* 16 */ {No(60, "bokc.bmp")},
    /* 17 */ {},
    /* 18 capture screen */ {
        Board(535, 348, 571, 380, 18, 423, 345, "bsaver.bmp", "bsavec.bmp"),
        Board(535, 390, 571, 422,  3, 423, 388, "rbbackr.bmp", "rbbackc.bmp"),
    },
    /* 19 */ {},
    /* 20 */ {Yes(62, "byesc.bmp", "bmenu.bmp"), No(3, "bnoc.bmp", "bmenu.bmp")},
    /* 21 */ {Yes(61, "byesc.bmp", "bmenu.bmp"), No(3, "bnoc.bmp", "bmenu.bmp")},
    /* 22 */ {Press(274, 161, 309, 176, 22, 274, 161, "bokc.bmp")},
    /* 23 */ {Yes(23, "byesc.bmp"), No(23, "bnoc.bmp")},
    /* 24 */ {Yes(24, "byesc.bmp"), No(24, "bnoc.bmp")},
    /* 25 */ {Yes(63, "byesc.bmp"), No(25, "bnoc.bmp")},
    /* 26 */ {Yes(61, "byesc.bmp"), No(26, "bnoc.bmp")},
    /* 27 */ {},
    /* 28 */ {},
    /* 29 */ {},
};

// Each entry is {left, top, right, bottom}. Stepped shapes are built from rectangles that overlap
// slightly: at location 1 the first ends at 144 and the second begins at 139, so no gap opens
// between them.
const OcLandRect g_LandRects[kLocationCount][4] = {
    /*  0 */ {{176,  27, 291, 306}},
    /*  1 */ {{176,  27, 291, 144}, {230, 139, 291, 198}},
    /*  2 */ {{ 14,  27, 127, 306}},
    /*  3 */ {{ 14, 193, 291, 306}},
    /*  4 */ {{176,  27, 291, 306}},
    /*  5 */ {{ 14,  27, 291, 144}},
    /*  6 */ {{ 14,  27, 181, 144}, { 14, 139, 127, 198}, { 14, 193,  73, 252}},
    /*  7 */ {{ 68,  85, 181, 252}},
    /*  8 */ {{ 14,  27, 181, 144}, { 14, 140, 127, 252}, { 14, 247,  73, 306}},
    /*  9 */ {{ 14, 193, 291, 306}},
    /* 10 */ {{ 14, 247,  73, 306}, {122,  85, 235, 252}},
    /* 11 */ {{ 14,  27,  73, 144}, { 14, 139, 127, 198}, { 14, 193, 181, 252}, { 14, 248, 291, 306}},
    /* 12 */ {{ 14,  27,  73,  90}, {122,  85, 235, 198}},
};
// Tells how many of the four places are filled; the others are all zero and must not be read as
// land.
const int32_t g_LandRectCounts[kLocationCount] = {1, 2, 1, 1, 1, 1, 3, 1, 3, 1, 2, 4, 2};

// Two columns, at x 30 and 260, and four rows 115 apart, filled row by row: slot 5 is the right
// column of the third row, {260, 270}.
const int32_t g_FishBoardSlots[8][2] = {
    {30, 40}, {260, 40}, {30, 155}, {260, 155}, {30, 270}, {260, 270}, {30, 385}, {260, 385},
};

const int32_t g_TournamentDays[kLocationCount] = {2, 3, 3, 3, 3, 2, 4, 3, 3, 3, 2, 2, 2};

//                                  0         1         2         3         4         5
//                                  0123456789012345678901234567890123456789012345678901234567
const char g_KeyCharsLower[58] = "#1234567890\0\0\b\0qwertyuiop\0\0\r\0asdfghjkl\0'`\0\0zxcvbnm,.\0\0\0\0 ";
// The first zero is a separate literal because "\012" would be read as one octal escape and shift
// the whole table. Places follow the DirectInput key codes less one: DIK_Q is 16 and Q stands at
// 15. A zero marks a key without a character, and both tables must keep the same layout.
const char g_KeyCharsUpper[58] = "\0" "1234567890\0\0\b\0QWERTYUIOP\0\0\r\0ASDFGHJKL\0'`\0\0ZXCVBNM,.\0\0\0\0 ";

// Each entry gives a screen and whether it has two buttons, in agreement with the button counts
// above: entry 5 is screen 9 with one button, entry 13 is screen 23 with two. A screen of -1 marks
// a number without a message screen.
const OcMessageInfo g_Messages[17] = {
    {-1, 0}, {-1, 0}, {6, 1},  {7, 1},  {8, 1},  {9, 0},  {-1, 0}, {16, 0}, {10, 0},
    {7, 1},  {20, 1}, {20, 1}, {21, 1}, {23, 1}, {24, 1}, {25, 1}, {26, 1},
};
// clang-format on

int ScreenButtonCount(int32_t screen) {
    return IsTableScreen(screen) ? g_ScreenButtonCount[screen] : 0;
}

const OcScreenButton* ScreenButton(int32_t screen, int button) {
    // One test covers both arguments, since a screen outside the table has a count of 0. Callers
    // must expect null.
    if (button < 0 || button >= ScreenButtonCount(screen)) return nullptr;
    return &g_ScreenButtons[screen][button];
}

bool IsTableScreen(int32_t screen) {
    // HandleMouse also uses this to tell screens from actions, so action targets must stay at or
    // above kScreenCount.
    return screen >= 0 && screen < kScreenCount;
}
