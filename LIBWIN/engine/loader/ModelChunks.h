// Chunk identifiers of the model file format.
#pragma once

#include <cstdint>

namespace model_chunk {

// The loader does not list this identifier, so it steps over such a chunk by its length.
inline constexpr uint16_t kVersion = 0x0002;
// Holds three floats; the byte form that follows holds three values from 0 to 255, which the
// loader divides by 255.
inline constexpr uint16_t kColourFloat = 0x0010;
inline constexpr uint16_t kColourBytes = 0x0011;
inline constexpr uint16_t kPercent = 0x0030;
inline constexpr uint16_t kBackground = 0x1200;
inline constexpr uint16_t kAmbientLight = 0x2100;
inline constexpr uint16_t kEditor = 0x3D3D;
inline constexpr uint16_t kMeshVersion = 0x3DAA;
inline constexpr uint16_t kNamedObject = 0x4000;
inline constexpr uint16_t kTriangleObject = 0x4100;
inline constexpr uint16_t kVertices = 0x4110;
// A 16-bit count, then 8 bytes per face (three vertex indices and a flag word), then nested chunks
// such as the face materials.
inline constexpr uint16_t kFaces = 0x4120;
inline constexpr uint16_t kIgnored412E = 0x412E;
inline constexpr uint16_t kIgnored412F = 0x412F;
inline constexpr uint16_t kFaceMaterial = 0x4130;
inline constexpr uint16_t kTexCoords = 0x4140;
inline constexpr uint16_t kSmoothing = 0x4150;
inline constexpr uint16_t kMeshMatrix = 0x4160;
inline constexpr uint16_t kIgnored41FF = 0x41FF;
inline constexpr uint16_t kLight = 0x4600;
inline constexpr uint16_t kSpotlight = 0x4610;
inline constexpr uint16_t kCamera = 0x4700;
inline constexpr uint16_t kIgnored4F00 = 0x4F00;
inline constexpr uint16_t kViewportLayout = 0x7001;
inline constexpr uint16_t kMain = 0x4D4D;
inline constexpr uint16_t kMaterialName = 0xA000;
inline constexpr uint16_t kAmbientColour = 0xA010;
inline constexpr uint16_t kDiffuseColour = 0xA020;
inline constexpr uint16_t kSpecularColour = 0xA030;
inline constexpr uint16_t kTwoSided = 0xA081;
inline constexpr uint16_t kTextureMap = 0xA200;
inline constexpr uint16_t kBumpMap = 0xA230;
inline constexpr uint16_t kMapFile = 0xA300;
inline constexpr uint16_t kMapTiling = 0xA351;
inline constexpr uint16_t kMaterialEntry = 0xAFFF;
// The order of the numbers matters: when no keyframes are wanted, the loader ends a level at the
// first identifier above this one.
inline constexpr uint16_t kKeyframes = 0xB000;
// The loader treats the whole range from here to kLastNode as containers, including the values in
// between that have no name here.
inline constexpr uint16_t kAmbientNode = 0xB001;
inline constexpr uint16_t kObjectNode = 0xB002;
inline constexpr uint16_t kLastNode = 0xB007;
inline constexpr uint16_t kSegment = 0xB008;
inline constexpr uint16_t kNodeHeader = 0xB010;
inline constexpr uint16_t kInstanceName = 0xB011;
inline constexpr uint16_t kPivot = 0xB013;
inline constexpr uint16_t kPositionTrack = 0xB020;
inline constexpr uint16_t kRotationTrack = 0xB021;
inline constexpr uint16_t kScaleTrack = 0xB022;
inline constexpr uint16_t kFovTrack = 0xB023;
inline constexpr uint16_t kRollTrack = 0xB024;
inline constexpr uint16_t kMorphTrack = 0xB026;
inline constexpr uint16_t kHideTrack = 0xB029;
// Gives the number for the node header that follows; a header without one takes the previous
// number plus one.
inline constexpr uint16_t kNodeId = 0xB030;
inline constexpr uint16_t kMainAlternate = 0xC23D;

}  // namespace model_chunk
