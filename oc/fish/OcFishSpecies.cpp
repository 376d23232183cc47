// The 18 species: behaviour values, animation ranges, mouth vertex and model.
#include "oc/fish/OcFish.h"

// clang-format off
const OcFishSpecies g_FishSpecies[kFishSpeciesCount] = {
    // name               speed  res   min kg  max kg  len    range  depth  range  jbase jrange jchance  swim     tail walk  hang      mouth
    {"WHITE SHARK",       0.3f, 1000, 150.0f, 1500.0f, 3.0f,  1.5f,  -2.0f, 1.5f,  0.0f, 0.0f,  0.0f,   {0, 60,  0, 60,  100, 150},  8, 0},
    {"BLUE MARLIN",       0.3f, 1000, 100.0f, 1000.0f, 2.6f,  1.6f,  -1.5f, 0.5f,  0.5f, 0.5f,  0.35f,  {0, 60,  61, 90, 100, 150}, 87, 0},
    {"SAIL FISH",         0.3f, 1000,  20.0f,   50.0f, 1.3f,  0.3f,  -1.5f, 0.5f,  0.5f, 0.5f,  0.4f,   {0, 60,  61, 90, 100, 150}, 87, 0},
    {"SWORD FISH",        0.3f, 1000,  90.0f,  500.0f, 2.1f,  1.1f,  -1.5f, 0.5f,  0.5f, 0.5f,  0.4f,   {0, 60,  61, 90, 100, 150}, 91, 0},
    {"BLUEFIN TUNA",      0.3f, 1000,  80.0f,  600.0f, 1.9f,  1.2f,  -4.0f, 1.0f,  0.5f, 0.5f,  0.3f,   {0, 60,  0, 60,  100, 150}, 67, 0},
    {"WAHOO",             0.3f, 1000,   8.0f,   50.0f, 0.7f,  0.2f,  -1.5f, 0.5f,  0.5f, 0.5f,  0.3f,   {0, 60,  0, 60,  100, 150},  0, 0},
    {"MAHI MAHI",         0.3f, 1000,   8.0f,   40.0f, 0.65f, 0.15f, -1.5f, 0.5f,  0.5f, 0.5f,  0.2f,   {0, 60,  0, 60,  100, 150}, 73, 0},
    {"BONE FISH",         0.3f, 1000,   3.0f,    8.0f, 0.6f,  0.2f,  -1.5f, 0.5f,  0.5f, 0.5f,  0.1f,   {0, 60,  0, 60,  0, 60},     0, 0},
    {"BLUE FISH",         0.3f, 1000,   3.0f,   15.0f, 0.65f, 0.2f,  -1.5f, 0.5f,  0.5f, 0.5f,  0.15f,  {0, 60,  0, 60,  0, 60},     0, 0},
    {"TARPON",            0.3f, 1000,   5.0f,   60.0f, 0.65f, 0.2f,  -1.5f, 0.5f,  0.5f, 0.5f,  0.23f,  {0, 60,  0, 60,  100, 150},  0, 0},
    {"BLACK MARLIN",      0.3f, 1000,  50.0f,  859.0f, 2.6f,  1.6f,  -1.0f, 1.0f,  0.5f, 0.5f,  0.38f,  {0, 60,  61, 90, 100, 150}, 78, 0},
    {"STRIPED MARLIN",    0.3f, 1000,  50.0f,  120.0f, 1.4f,  0.4f,  -1.5f, 0.5f,  0.5f, 0.5f,  0.3f,   {0, 60,  61, 90, 100, 150}, 87, 0},
    {"WHITE MARLIN",      0.3f, 1000,  30.0f,   90.0f, 1.2f,  0.3f,  -1.5f, 0.5f,  0.5f, 0.5f,  0.35f,  {0, 60,  61, 90, 100, 150}, 87, 0},
    {"LONG BILL FISH",    0.3f, 1000,  15.0f,   40.0f, 1.1f,  0.4f,  -1.5f, 0.5f,  0.5f, 0.5f,  0.2f,   {0, 60,  61, 90, 100, 150}, 51, 0},
    {"SHORT BILL FISH",   0.3f, 1000,  15.0f,   50.0f, 0.95f, 0.25f, -1.5f, 0.5f,  0.5f, 0.5f,  0.2f,   {0, 60,  61, 90, 100, 150}, 51, 0},
    {"MAKO",              0.3f, 1000, 100.0f,  700.0f, 2.6f,  1.1f,  -1.5f, 0.5f,  0.5f, 0.5f,  0.1f,   {0, 60,  0, 60,  100, 150}, 16, 0},
    {"TIGER SHARK",       0.3f, 1000, 150.0f,  950.0f, 3.0f,  1.5f,  -2.0f, 1.0f,  0.0f, 0.0f,  0.0f,   {0, 60,  0, 60,  100, 150},  8, 0},
    {"BLUE SHARK",        0.3f, 1000,  80.0f,  250.0f, 1.6f,  0.6f,  -2.0f, 1.0f,  0.0f, 0.0f,  0.0f,   {0, 60,  0, 60,  100, 150}, 16, 0},
};

// The position in the list is the species id, shared with g_FishSpecies and g_FishModelFiles: id 3
// is SWORD FISH, "sword" and "swor-ani". Insert, remove or reorder entries in all three arrays
// together. One string too many fails to compile, but one too few compiles and leaves a null
// pointer in the last place. The extern declaration in the header also matters: a const array at
// namespace scope would otherwise be private to this source file, and other code could not link to
// it.
const char* const g_FishModelFolders[kFishSpeciesCount] = {
    "whiteshark", "bluemarlin", "sailfish", "sword",    "bluetuna",  "wahoo",
    "mahi",       "bonefish",   "bluefish", "tarpon",   "blackmarlin", "striped",
    "whitemarlin", "longbill",  "shortbill", "mako",    "tigershark", "blueshark",
};

// A file name is not unique by itself: "blue-ani" stands at both id 1 and id 8, and only the
// folder tells the blue marlin from the blue fish. Nor can the name be built from the folder by a
// rule, since id 14 has "short-me" and id 17 has "bs-ani", so each must be written out. The frame
// ranges and mouth vertex in the species row describe the model named here; swapping a model means
// checking those values too.
const char* const g_FishModelFiles[kFishSpeciesCount] = {
    "whit-ani", "blue-ani", "sail-ani", "swor-ani", "tuna-ani",  "waho-ani",
    "mahi-ani", "bone-ani", "blue-ani", "tar-ani",  "blak-ani",  "stri-ani",
    "whi-ani",  "long-ani", "short-me", "mako-ani", "tige-ani",  "bs-ani",
};
// clang-format on
