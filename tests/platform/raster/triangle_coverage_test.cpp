// Which pixels a triangle covers: the top-left rule, shared edges, culling,
// primitive assembly and clipping.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "raster_test_support.h"

namespace platform::raster::testing {
namespace {

// Each draw adds one step of red, green and blue, so a pixel's low five bits
// count how often it was drawn.
constexpr uint32_t kOneStep = 0xFF080408;

// Source and destination are both taken at full weight, so overlaps add up instead of hiding each
// other: a pixel drawn twice holds two steps. The canvas must start black for the sum to be a
// count.
State AdditiveState() {
    State s = PlainState();
    s.alphaBlend = true;
    s.srcBlend = Blend::One;
    s.destBlend = Blend::One;
    return s;
}

// Reads the five blue bits, so the count holds up to 31 draws.
int DrawCount(const Canvas& canvas, int x, int y) {
    return canvas.Color(x, y) & 0x1F;
}

// Independent coverage reference: edge functions on the 1/16 grid with the
// top-left tie rule, pixel centres at (x + 0.5, y + 0.5).
bool ReferenceCovers(const std::array<Vertex, 3>& tri, int px, int py) {
    int64_t x[3], y[3];
    for (int i = 0; i < 3; ++i) x[i] = std::llround(tri[i].sx * 16.0), y[i] = std::llround(tri[i].sy * 16.0);
    const int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0) return false;
    // A negative area means the opposite winding. Swapping two vertices makes the area positive,
    // so inside has e >= 0 for the three edges and the top-left test below sees edges in one
    // direction.
    if (area < 0) std::swap(x[1], x[2]), std::swap(y[1], y[2]);
    // In sixteenths a pixel centre is 8 past its corner, so ties are exact integer comparisons.
    const int64_t cx = px * 16 + 8, cy = py * 16 + 8;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int64_t dx = x[j] - x[i], dy = y[j] - y[i];
        const int64_t e = dx * (cy - y[i]) - dy * (cx - x[i]);
        // With this winding and y down, top edges run right and left edges run up. For (0,0),
        // (8,0), (0,8), the centre of pixel (0,7) is (8,120) in sixteenths and gives e = 0 on the
        // slanted edge, which runs down-left, so it is out; the same tie on the left edge would be
        // in.
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        if (e < 0 || (e == 0 && !topLeft)) return false;
    }
    return true;
}

TEST(TriangleCoverage, MatchesEdgeFunctionReferenceForRandomTriangles) {
    // The fixed seed keeps a failing triangle number repeatable with the same build.
    std::mt19937 random(1234);
    // Coordinates on the 1/16 grid, often exactly on pixel centres and edges.
    std::uniform_int_distribution<int> coordinate(-64, 20 * 16);
    std::uniform_int_distribution<int> coarse(-2, 20);
    for (int n = 0; n < 3000; ++n) {
        std::array<Vertex, 3> tri;
        for (auto& v : tri) {
            // Even n uses the whole 1/16 grid from -4 to 20. Odd n uses whole pixels, and n % 4 ==
            // 1 adds half a pixel so vertices land on pixel centres and the tie rule decides
            // often. Sixteenths and halves are exact in float, so the reference rounds nothing
            // away.
            if (n % 2 == 0) {
                v = V(coordinate(random) / 16.0f, coordinate(random) / 16.0f, 0.5f, kOneStep);
            } else {
                v = V(coarse(random) + 0.5f * (n % 4 == 1), coarse(random) + 0.5f * (n % 4 == 1), 0.5f,
                      kOneStep);
            }
        }
        Canvas canvas(16, 16);
        Draw(AdditiveState(), canvas.Target(), nullptr, Primitive::TriangleList, tri.data(), 3);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                ASSERT_EQ(DrawCount(canvas, x, y), ReferenceCovers(tri, x, y) ? 1 : 0)
                    << "triangle " << n << " (" << tri[0].sx << "," << tri[0].sy << ") (" << tri[1].sx << ","
                    << tri[1].sy << ") (" << tri[2].sx << "," << tri[2].sy << ") pixel " << x << "," << y;
            }
        }
        ASSERT_TRUE(canvas.GuardIntact());
    }
}

TEST(TriangleCoverage, RectangleEdgesOnPixelCentresFollowTopLeftRule) {
    struct Case {
        float x0, y0, x1, y1;
        int left, top, right, bottom;  // covered pixels [left, right) x [top, bottom)
    };
    // Third row: columns 0 to 4 have centres 0.5 to 4.5 within 0.4 to 4.6, but row 0's centre 0.5
    // lies above the top edge 0.6 and row 4's centre 4.5 lies below 4.4, leaving rows 1 to 3.
    const Case cases[] = {
        {0, 0, 4, 4, 0, 0, 4, 4},
        {0.5f, 0.5f, 4.5f, 4.5f, 0, 0, 4, 4},  // centres on the left/top edges are in, right/bottom out
        {0.4f, 0.6f, 4.6f, 4.4f, 0, 1, 5, 4},
        {2.5f, 1.5f, 2.5f, 6.5f, 0, 0, 0, 0},  // zero width
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        DrawRect(AdditiveState(), canvas, c.x0, c.y0, c.x1, c.y1, 0.5f, kOneStep);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                EXPECT_EQ(DrawCount(canvas, x, y), inside ? 1 : 0)
                    << c.x0 << "," << c.y0 << " pixel " << x << "," << y;
            }
        }
    }
}

// A jittered grid of triangles covers the region under it exactly once.
TEST(TriangleCoverage, SharedEdgesOfAMeshDrawEveryPixelOnce) {
    constexpr int kCells = 4;
    std::mt19937 random(99);
    std::uniform_int_distribution<int> jitter(-20, 20);
    std::vector<Vertex> grid;
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i) {
            // Fixed border vertices keep the outline an exact 16 x 16 square. Inner ones move by
            // up to 20/16 = 1.25 pixels; more movement risks turning a triangle inside out, which
            // would cover pixels more than once.
            const bool border = i == 0 || j == 0 || i == kCells || j == kCells;
            const float x = i * 4.0f + (border ? 0 : jitter(random) / 16.0f);
            const float y = j * 4.0f + (border ? 0 : jitter(random) / 16.0f);
            grid.push_back(V(x, y, 0.5f, kOneStep));
        }
    }
    std::vector<uint16_t> indices;
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            // Corners a, b are the upper pair and c, d the lower, with kCells + 1 vertices per
            // row: for i = 1, j = 2 they are 11, 12, 16, 17.
            const uint16_t a = static_cast<uint16_t>(j * (kCells + 1) + i), b = a + 1;
            const uint16_t c = static_cast<uint16_t>(a + kCells + 1), d = c + 1;
            if ((i + j) % 2 == 0) {
                indices.insert(indices.end(), {a, b, d, a, d, c});
            } else {
                indices.insert(indices.end(), {a, b, c, b, d, c});
            }
        }
    }
    Canvas canvas(20, 20);
    DrawIndexed(AdditiveState(), canvas.Target(), nullptr, Primitive::TriangleList, grid.data(),
                static_cast<int>(grid.size()), indices.data(), static_cast<int>(indices.size()));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The four-pixel band beyond the mesh must stay empty, which checks the outer right
            // and bottom edges.
            EXPECT_EQ(DrawCount(canvas, x, y), (x < 16 && y < 16) ? 1 : 0) << x << "," << y;
        }
    }
}

TEST(TriangleCoverage, FanAroundACentrePointDrawsEachPixelOnce) {
    std::vector<Vertex> fan = {V(8.25f, 7.5f, 0.5f, kOneStep)};
    // The ring repeats its first point so the eighth triangle closes the fan.
    const float ring[][2] = {{0, 0}, {8, 0}, {16, 0}, {16, 8}, {16, 16}, {8, 16}, {0, 16}, {0, 8}, {0, 0}};
    for (const auto& p : ring) fan.push_back(V(p[0], p[1], 0.5f, kOneStep));
    Canvas canvas(16, 16);
    Draw(AdditiveState(), canvas.Target(), nullptr, Primitive::TriangleFan, fan.data(),
         static_cast<int>(fan.size()));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) EXPECT_EQ(DrawCount(canvas, x, y), 1) << x << "," << y;
    }
}

TEST(TriangleCoverage, CullModesUseScreenWinding) {
    // Clockwise on screen (y down): top-left, top-right, bottom-left.
    const Vertex clockwise[3] = {V(0, 0), V(8, 0), V(0, 8)};
    const Vertex counterClockwise[3] = {V(0, 0), V(0, 8), V(8, 0)};
    struct Case {
        Cull cull;
        bool drawsClockwise, drawsCounterClockwise;
    };
    // The mode names the winding that is removed, so CCW keeps clockwise triangles.
    for (const Case& c :
         {Case{Cull::None, true, true}, Case{Cull::CW, false, true}, Case{Cull::CCW, true, false}}) {
        State s = PlainState();
        s.cull = c.cull;
        Canvas a(8, 8), b(8, 8);
        Draw(s, a.Target(), nullptr, Primitive::TriangleList, clockwise, 3);
        Draw(s, b.Target(), nullptr, Primitive::TriangleList, counterClockwise, 3);
        EXPECT_EQ(a.Color(1, 1) == 0xFFFF, c.drawsClockwise) << static_cast<int>(c.cull);
        EXPECT_EQ(b.Color(1, 1) == 0xFFFF, c.drawsCounterClockwise) << static_cast<int>(c.cull);
    }
}

TEST(TriangleCoverage, StripTrianglesAlternateOrderButKeepOneWinding) {
    // A clockwise strip over a 4 x 8 band: both triangles survive CCW culling.
    const Vertex strip[4] = {V(0, 0), V(4, 0), V(0, 8), V(4, 8)};
    State s = AdditiveState();
    s.cull = Cull::CCW;
    Canvas canvas(8, 8);
    Draw(s, canvas.Target(), nullptr, Primitive::TriangleStrip, strip, 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.Color(x, y) != 0, x < 4) << x << "," << y;
    }
    s.cull = Cull::CW;
    Canvas culled(8, 8);
    Draw(s, culled.Target(), nullptr, Primitive::TriangleStrip, strip, 4);
    EXPECT_EQ(culled.CountColor(0), 64);
}

TEST(TriangleCoverage, TooFewVerticesDrawNothing) {
    const Vertex v[3] = {V(0, 0), V(8, 0), V(0, 8)};
    // A count below one primitive, including a negative one, must leave the canvas untouched.
    const struct {
        Primitive primitive;
        int count;
    } cases[] = {{Primitive::TriangleList, 2}, {Primitive::TriangleStrip, 2}, {Primitive::TriangleFan, 2},
                 {Primitive::LineList, 1},     {Primitive::LineStrip, 1},     {Primitive::PointList, 0},
                 {Primitive::TriangleList, -3}};
    for (const auto& c : cases) {
        Canvas canvas(8, 8);
        Draw(PlainState(), canvas.Target(), nullptr, c.primitive, v, c.count);
        EXPECT_EQ(canvas.CountColor(0), 64) << static_cast<int>(c.primitive);
    }
}

TEST(TriangleCoverage, OutOfRangeIndexSkipsOnlyItsPrimitive) {
    const Vertex v[4] = {V(0, 0), V(4, 0), V(0, 4), V(8, 8)};
    const uint16_t listIndices[6] = {0, 1, 2, 1, 3, 7};
    Canvas canvas(8, 8);
    DrawIndexed(PlainState(), canvas.Target(), nullptr, Primitive::TriangleList, v, 4, listIndices, 6);
    EXPECT_EQ(canvas.Color(0, 0), 0xFFFF);
    EXPECT_EQ(canvas.Color(6, 6), 0);
    // The slanted edge is x + y = 4 and centres on it are out, so pixel indices need x + y < 3: 3
    // + 2 + 1 = 6.
    EXPECT_EQ(canvas.CountColor(0xFFFF), 6);  // the triangle 0, 1, 2 alone

    // In a strip the bad index removes the triangles that use it.
    const Vertex s[5] = {V(0, 0), V(2, 0), V(0, 8), V(2, 8), V(4, 0)};
    const uint16_t stripIndices[5] = {0, 1, 2, 9, 4};
    Canvas strip(8, 8);
    DrawIndexed(PlainState(), strip.Target(), nullptr, Primitive::TriangleStrip, s, 5, stripIndices, 5);
    EXPECT_EQ(strip.Color(0, 0), 0xFFFF);
    // This pixel lies in triangle 1, 2, 3 of s, which would be drawn if the bad index 9 were
    // replaced by 3.
    EXPECT_EQ(strip.Color(1, 6), 0);
    EXPECT_EQ(strip.Color(3, 0), 0);
}

TEST(TriangleCoverage, ClipsToTheTargetAtEdgesAndFarOutside) {
    struct Case {
        std::array<Vertex, 3> tri;
        int expectedCovered;
    };
    // First row: centres on the diagonal are out, leaving x + y <= 6 in pixel indices, 7 + 6 + ...
    // + 1 = 28. The large coordinates make edge products far beyond 32 bits: 6000000 * 3000000 is
    // 1.8e13 even in whole pixels.
    const Case cases[] = {
        {{V(-4, -4), V(12, -4), V(-4, 12)}, 28},  // up to the diagonal x + y = 8, which is a right edge
        {{V(-100000, -100000), V(100000, -100000), V(-100000, 300000)}, 64},
        {{V(-3000000, 4), V(3000000, 4), V(0, 3000000)}, 32},  // rows 4..7
        {{V(9, 0), V(20, 0), V(9, 8)}, 0},                     // right of the target
        {{V(0, -9), V(8, -9), V(0, -1)}, 0},                   // above it
        {{V(8, 0), V(16, 0), V(8, 8)}, 0},                     // touching the right edge only
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        Draw(AdditiveState(), canvas.Target(), nullptr, Primitive::TriangleList, c.tri.data(), 3);
        EXPECT_EQ(64 - canvas.CountColor(0), c.expectedCovered) << c.tri[0].sx << "," << c.tri[0].sy;
        EXPECT_TRUE(canvas.GuardIntact());
    }
}

}  // namespace
}  // namespace platform::raster::testing
