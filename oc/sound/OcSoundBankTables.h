// The three banks' files: folder, entry names, loop and 3D flags.
#pragma once

#include <cstdint>

struct OcBgmEntry {
    const char* file;
    bool loop;
};
struct OcEffectEntry {
    const char* file;
    bool loop;
    bool placed;  // played in 3D
};

inline constexpr int kBgmCount = 2;
inline constexpr int kEffectCount = 8;
inline constexpr int kVoiceCount = 36;

// clang-format off
inline constexpr OcBgmEntry kBgmTable[kBgmCount] = {
    {"B10", true },   // fight music
    {"B16", false},   // a large kept fish hoisted aboard
};

inline constexpr OcEffectEntry kEffectTable[kEffectCount] = {
    {"S06",   true,  false},  // boat engine, view above water
    {"S07",   false, false},  // seagull cry
    {"S08-1", true,  true },  // loaded; not played
    {"S08-2", true,  true },  // boat engine placed at the boat
    {"S13",   true,  false},  // reel
    {"S14",   false, false},  // line over-strain
    {"S18",   true,  false},  // underwater ambience
    {"S21",   false, false},  // splash
};

inline constexpr const char* kVoiceTable[kVoiceCount] = {
    "M02-1", "M02-2", "M02-3", "W02-1", "W02-2", "W02-3", "M03-1", "M03-2", "W03-1", "W03-2",
    "M04",   "W04",   "M05",   "W05",   "M06",   "W06",   "M07",   "W07",   "M08",   "W08",
    "M09-1", "M09-2", "M09-3", "M09-4", "W09-1", "W09-2", "W09-3", "W09-4", "M10",   "W10",
    "M11",   "W11",   "M12",   "W12",   "M13",   "W13",
};
// clang-format on
