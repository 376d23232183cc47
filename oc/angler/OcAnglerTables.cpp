// The boats, their decks and chair pivots, and the angler's animation ranges.
#include "oc/angler/OcAngler.h"

// clang-format off
const OcBoatSpec g_BoatSpecs[kBoatCount] = {
    // model      accel  max fwd  max rev  turn step  max turn
    {"1sm.lmo",   0.013f, 0.182f, 0.1995f, 0.055f,    1.1f},
    {"2sm.lmo",   0.011f, 0.154f, 0.1365f, 0.095f,    1.9f},
    {"3sm.lmo",   0.019f, 0.266f, 0.1365f, 0.055f,    1.1f},
    {"4sm.lmo",   0.013f, 0.182f, 0.1155f, 0.095f,    1.9f},
    {"5sm.lmo",   0.011f, 0.154f, 0.1995f, 0.065f,    1.3f},
    {"6sm.lmo",   0.018f, 0.252f, 0.1155f, 0.07f,     1.4f},
    {"7sm.lmo",   0.012f, 0.168f, 0.1995f, 0.06f,     1.2f},
    {"8sm.lmo",   0.017f, 0.238f, 0.168f,  0.05f,     1.0f},
};

const float g_DeckHeights[kBoatCount] = {-0.15f, 0.0f, -0.1f, -0.15f, 0.0f, 0.3f, 0.0f, 0.0f};

const Vec3 g_ChairPivots[kBoatCount] = {
    {0.06f, 1.33f, -2.79f},
    {0.06f, 1.06f, -3.89f},
    {0.06f, 0.91f, -3.48f},
    {0.06f, 0.63f, -3.45f},
    {0.06f, 1.67f, -5.81f},
    {0.06f, 1.54f, -4.01f},
    {0.06f, 1.22f, -3.21f},
    {0.06f, 1.27f, -3.85f},
};

const OcAnimationRange g_AnglerAnimations[kAnglerAnimationCount] = {
    {0, 0},       // 0 rest pose
    {3, 80},      // 1 cranking the reel
    {110, 190},   // 2 pumping the rod back
    {81, 110},    // 3 continued cranking, looped
    {200, 230},   // 4
    {700, 760},   // 5
    {250, 295},   // 6
    {980, 1000},  // 7 tag and release, astern right
    {1010, 1030}, // 8 tag and release, astern left
    {1050, 1070}, // 9 tag and release, alongside or ahead left
    {1090, 1110}, // 10 tag and release, alongside or ahead right
    {300, 413},   // 11 idle while trolling
    {1280, 1390}, // 12 idle while trolling
    {1150, 1275}, // 13 idle while trolling
    {570, 634},   // 14 idle while trolling
    {640, 685},   // 15 the cast
    {780, 845},   // 16 hoisting a large fish
    {870, 950},   // 17 the captain holds up a small fish
    {1130, 1134}, // 18
    {3, 3},       // 19 fish on
};

const char* const g_BodyPartNames[kBodyPartCount] = {
    "ARM",     "ARM11",    "ARM2",     "ARM22",     "ARM3",      "ARM33",     "HAND",     "HAND2",
    "MANARM11","MANARM22", "MANBODY",  "MANBODY1",  "MANFACE",   "MANFOOT1",  "MANFOOT2", "MANHAND2",
    "MANLEG1", "MANLEG2",  "MANLEG3",  "MANLEG4",   "MANPANTS1", "MANPANTS2", "MANPANTS3","ANGLE1",
    "ANGLE2",  "ANGLE3",   "ANGLE4",   "ANGLERIL",  "ANGLESET2", "CHAIR",
};
// clang-format on
