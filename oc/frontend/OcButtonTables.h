// The front end's buttons: constant rows per screen, each with its hit
// rectangle, target screen, click flag, pictures and the background that an
// accepted release loads.
#pragma once

#include <cstdint>

inline constexpr int kFrontEndScreens = 36;
inline constexpr int kButtonsPerScreen = 23;

struct OcButtonRow {
    int left = 0, top = 0, right = 0, bottom = 0;  // hit rectangle, all edges outside
    int target = 0;
    int click = 0;
    const char* rollover = "";
    int rolloverX = 0, rolloverY = 0;
    const char* pressed = "";
    int pressedX = 0, pressedY = 0;
    const char* nextBackground = "";

    // A pointer on an edge is outside.
    bool Contains(int x, int y) const { return left < x && x < right && top < y && y < bottom; }
};

struct OcScreenButtons {
    int count = 0;
    OcButtonRow rows[kButtonsPerScreen];
};

// The rows of a screen 0 to 35; any other number has no rows.
const OcScreenButtons& OC_ScreenButtons(int screen);
