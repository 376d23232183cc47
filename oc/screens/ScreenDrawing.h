// Drawing helpers of the in-game screens that the sprite class lacks, and the
// text placements that depend on a text's length.
#pragma once

#include "LIBWIN/sprite/OcSprite.h"

// Rows top .. top + h and columns 0 .. w of the sprite's bitmap, colour-keyed,
// at (x, y) of its destination; cut to what the bitmap holds.
void DrawSpriteRows(OcSprite& sprite, int x, int y, int top, int w, int h);

// x offset from the message's origin of a weight text (with its comma):
// 104, 96, 88, 74 for 1, 2, 3 and 4 digits, and on leftward for longer ones.
int MessageWeightX(const char* weightText);
// x offset of the hours of the travel question: 70 for one digit, 63 for two.
int MessageHoursX(int hours);
// x of a board's weight text, right-aligned on the column that ends at 297.
int BoardWeightX(const char* weightText);

struct OcClockTime {
    int minutes;
    int seconds;
    bool operator==(const OcClockTime&) const = default;
};
// The clock less whole seconds, stopping at 0:00; a clock above 60 minutes has no limit and stays.
OcClockTime ChargedClock(OcClockTime clock, int seconds);
// Charges the session clock of the drag panel.
void ChargeSessionClock(int seconds);
