// The constant tables of the in-game screens: the buttons of the 30 screens,
// the click targets, the land areas of the maps, the fish-board slots, the
// tournament days and the chat key maps.
#pragma once

#include <cstdint>

#include "oc/names/OcNames.h"

constexpr int kScreenCount = 30;
constexpr int kMaxButtons = 16;

// Targets of a click beyond "go to screen 0 to 29".
enum ScreenTarget : int32_t {
    kTargetFirstBait = 31,
    kTargetLastBait = 42,
    kTargetGaff = 50,
    kTargetTag = 51,
    kTargetNext = 52,
    kTargetCloseAll = 60,
    kTargetQuit = 61,
    kTargetMainMenu = 62,
    kTargetNewRun = 63,
};

struct OcScreenButton {
    int32_t left, top, right, bottom;  // relative to the panel origin, a point inside lies strictly between
    int32_t target;
    int32_t click;  // pressing plays the click
    int32_t hoverX, hoverY;
    const char* hover;
    const char* hoverSingle;  // used in single play when hover is not empty; null: same as hover
    int32_t pressedX, pressedY;
    const char* pressed;
    const char* pressedSingle;
    const char* tabBar;
    // The panel loaded on a click: the location's map, or one picture for every location.
    int32_t mapPanel;
    const char* panel;
    const char* panelSingle;
};

extern const int32_t g_ScreenButtonCount[kScreenCount];
extern const OcScreenButton g_ScreenButtons[kScreenCount][kMaxButtons];

// Live buttons of a screen; 0 for a screen outside the tables.
int ScreenButtonCount(int32_t screen);
// The button, or null outside the tables.
const OcScreenButton* ScreenButton(int32_t screen, int button);
// Screens of the tables the play menu's panel draws over.
bool IsTableScreen(int32_t screen);

// The menu page's quit and exit buttons answer this much higher in single play.
constexpr int kSinglePlayMenuShift = 35;

struct OcLandRect {
    int32_t left, top, right, bottom;
};
extern const OcLandRect g_LandRects[kLocationCount][4];
extern const int32_t g_LandRectCounts[kLocationCount];

extern const int32_t g_FishBoardSlots[8][2];
extern const int32_t g_TournamentDays[kLocationCount];

// Characters typed by DirectInput key code minus 1; 0 for none.
extern const char g_KeyCharsLower[58];
extern const char g_KeyCharsUpper[58];

// Messages: the screen each one shows, and whether it has two buttons.
struct OcMessageInfo {
    int32_t screen;
    int32_t twoButtons;
};
// By message number 0 to 16; screen -1 for numbers no one asks.
extern const OcMessageInfo g_Messages[17];
