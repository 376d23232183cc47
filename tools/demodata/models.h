// What the game asks of its models: folders, files, frame ranges and the
// vertices it reads.
#pragma once

#include <cstdint>
#include <filesystem>

namespace demodata {

inline constexpr int kBoatCount = 8;
// Last frame of the boat-and-angler animations (1390) lies inside the segment.
inline constexpr uint32_t kBoatEndFrame = 1400;
// Rod vertices that carry the line, the tip first.
inline constexpr int kRodGuideVertices[7] = {51, 48, 45, 42, 39, 36, 28};

struct FishModelInfo {
    const char* folder;
    const char* file;  // without ".lmo"
    uint16_t mouthVertex;
};

inline constexpr int kFishSpeciesCount = 18;
// By species id.
inline constexpr FishModelInfo kFishModels[kFishSpeciesCount] = {
    {"whiteshark", "whit-ani", 8},  {"bluemarlin", "blue-ani", 87},  {"sailfish", "sail-ani", 87},
    {"sword", "swor-ani", 91},      {"bluetuna", "tuna-ani", 67},    {"wahoo", "waho-ani", 0},
    {"mahi", "mahi-ani", 73},       {"bonefish", "bone-ani", 0},     {"bluefish", "blue-ani", 0},
    {"tarpon", "tar-ani", 0},       {"blackmarlin", "blak-ani", 78}, {"striped", "stri-ani", 87},
    {"whitemarlin", "whi-ani", 87}, {"longbill", "long-ani", 51},    {"shortbill", "short-me", 51},
    {"mako", "mako-ani", 16},       {"tigershark", "tige-ani", 8},   {"blueshark", "bs-ani", 16},
};
// Swim 0-60, tail walk 61-90, hanging 100-150.
inline constexpr uint32_t kFishEndFrame = 160;
// The seagull flaps from the first frame to the last and glides on the last.
inline constexpr uint32_t kBirdEndFrame = 20;

// The writers of these files (each also registered with the generator).
void WriteBoatModels(const std::filesystem::path& install);
void WriteFishModels(const std::filesystem::path& install);
void WriteSeagullModel(const std::filesystem::path& install);
void WriteSkyAndSea(const std::filesystem::path& install);

}  // namespace demodata
