// The software rasteriser's span writers and tables: a clipped, projected
// polygon is set up into the edge tables, whose rows become spans that a
// writer draws into a SoftRenderTarget.
#pragma once

#include <array>
#include <cstdint>

#include "LIBWIN/engine/soft/SoftRenderTarget.h"
#include "LIBWIN/engine/soft/Span.h"

// For colour index c and light level k (0 darkest, 15 brightest), the colour
// index to draw. The game fills it from its palette picture.
extern uint8_t g_LightMap[256][16];

// The light-map row of every untextured face drawn with depth testing.
inline constexpr int kUntexturedLightRow = 150;
inline constexpr int kLightLevels = 16;

// Depth and light scales: edge depth z' = rhw x 10000; writers keep depth and
// light in 16.16, light as l x 15 x 65536 so that l' >> 16 is the level.
inline constexpr float kEdgeDepthScale = 10000.0f;
inline constexpr double kFixedOne = 65536.0;
inline constexpr double kLightFixedScale = 983040.0;

// Longest run of a perspective span between two exact divisions.
inline constexpr int kPerspectiveRun = 32;

// Entry n = 65536 / n for n from 1 to 32; entry 0 = 0: the step of a short
// perspective run without a division.
constexpr std::array<uint32_t, kPerspectiveRun + 1> MakeSpanReciprocals() {
    std::array<uint32_t, kPerspectiveRun + 1> table{};
    for (uint32_t n = 1; n <= kPerspectiveRun; ++n) table[n] = 65536u / n;
    return table;
}
inline constexpr std::array<uint32_t, kPerspectiveRun + 1> kSpanReciprocal = MakeSpanReciprocals();

// The row a fill is drawing: its colour row (colour buffer + y x pitch) and
// depth row (one depth per viewport column, the first at the viewport's left).
struct SpanRow {
    uint8_t* colour = nullptr;
    uint16_t* depth = nullptr;
};
extern SpanRow g_SpanRow;

// Span writers: pixels x0 to x1 - 1 of the current row. DepthTest writes a
// pixel only where it is nearer than the stored depth; DepthWrite always.
void DrawSpanFlatDepthTest(Span* span);
void DrawSpanFlatDepthWrite(Span* span);
void DrawSpanAffineDepthTest(Span* span);
void DrawSpanAffineDepthWrite(Span* span);
void DrawSpanPerspectiveDepthTest(Span* span);
void DrawSpanPerspectiveDepthWrite(Span* span);
void DrawSpanPerspectiveLitDepthTest(Span* span);
void DrawSpanPerspectiveLitDepthWrite(Span* span);
