// Vertex colours: Gouraud interpolation, flat shading's leading vertex per
// primitive type, and the specular colour.
#include <gtest/gtest.h>

#include <cstdlib>

#include "raster_test_support.h"

namespace platform::raster::testing {
namespace {

// Renders small shapes into a fresh Canvas and compares the 16-bit pixels read back with colours
// worked out by hand from the vertices. The state starts from PlainState, and a test changes just
// the shading fields it needs before calling Draw or DrawRect. Interpolated colours go through
// ExpectNear565, which allows for rounding, while flat and constant colours must match exactly.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// The tolerances are about one quantisation step: five-bit red and blue move by 255/31 = 8.2,
// six-bit green by 255/63 = 4.0.
void ExpectNear565(uint16_t actual, double r, double g, double b, const char* what, int x) {
    EXPECT_NEAR(Red8(actual), r, 8.5) << what << " x=" << x;
    EXPECT_NEAR(Green8(actual), g, 4.5) << what << " x=" << x;
    EXPECT_NEAR(Blue8(actual), b, 8.5) << what << " x=" << x;
}

TEST(Shading, GouraudInterpolatesBetweenVertexColours) {
    // Red on the left edge, blue on the right.
    const Vertex quad[4] = {V(0, 0, 0.5f, kRed), V(16, 0, 0.5f, kBlue), V(16, 2, 0.5f, kBlue),
                            V(0, 2, 0.5f, kRed)};
    Canvas canvas(16, 2);
    Draw(PlainState(), canvas.Target(), nullptr, Primitive::TriangleFan, quad, 4);
    for (int x = 0; x < 16; ++x) {
        // Colour is sampled at the pixel centre, so x = 0 gives t = 0.03125 and an expected red of
        // 247, not 255.
        const double t = (x + 0.5) / 16.0;
        ExpectNear565(canvas.Color(x, 1), 255 * (1 - t), 0, 255 * t, "gouraud", x);
    }
    // Monotonic: red falls and blue rises along the row.
    for (int x = 1; x < 16; ++x) {
        EXPECT_LE(Red8(canvas.Color(x, 0)), Red8(canvas.Color(x - 1, 0)));
        EXPECT_GE(Blue8(canvas.Color(x, 0)), Blue8(canvas.Color(x - 1, 0)));
    }
}

TEST(Shading, FlatUsesTheFirstVertexOfEachTriangle) {
    State s = PlainState();
    s.shade = Shade::Flat;
    // White vertex 3 leads none of the triangles, so it must not appear.
    const Vertex v[4] = {V(0, 0, 0.5f, kRed), V(8, 0, 0.5f, kGreen), V(8, 8, 0.5f, kBlue),
                         V(0, 8, 0.5f, 0xFFFFFFFF)};
    struct Case {
        Primitive primitive;
        uint16_t upperRight, lowerLeft;  // colours of the triangles (0,1,2) side and (0,2,3) side
    };
    const Case cases[] = {
        // Strip triangles 0,1,2 and 1,2,3 lead with vertices 0 and 1.
        {Primitive::TriangleStrip, Rgb565(255, 0, 0), Rgb565(0, 255, 0)},
        // Fan triangles 0,1,2 and 0,2,3 lead with vertices 1 and 2.
        {Primitive::TriangleFan, Rgb565(0, 255, 0), Rgb565(0, 0, 255)},
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        Draw(s, canvas.Target(), nullptr, c.primitive, v, 4);
        if (c.primitive == Primitive::TriangleFan) {
            EXPECT_EQ(canvas.Color(6, 1), c.upperRight);
            EXPECT_EQ(canvas.Color(1, 6), c.lowerLeft);
        } else {
            // The strip's triangles are (0,0)(8,0)(8,8) and (8,0)(8,8)(0,8).
            EXPECT_EQ(canvas.Color(4, 1), c.upperRight);
            EXPECT_EQ(canvas.Color(6, 7), c.lowerLeft);
        }
    }
    Canvas list(8, 8);
    Draw(s, list.Target(), nullptr, Primitive::TriangleList, v, 3);
    // These pixels sit near the green and blue vertices, so a wrong leading vertex or
    // interpolation would show.
    EXPECT_EQ(list.Color(6, 1), Rgb565(255, 0, 0));
    EXPECT_EQ(list.Color(7, 6), Rgb565(255, 0, 0));
}

TEST(Shading, SpecularAddsSaturatingWhenEnabled) {
    struct Case {
        bool enabled;
        uint32_t diffuse, specular;
        uint16_t expected;
    };
    // In the first row red is 200 + 100 = 300, clamped to 255, and green is 0 + 50; with specular
    // off the diffuse 200 stays.
    const Case cases[] = {
        {true, 0xFFC80000, 0xFF643200, Rgb565(255, 50, 0)},
        {true, 0xFF102030, 0x00000000, Rgb565(0x10, 0x20, 0x30)},
        {false, 0xFFC80000, 0xFF643200, Rgb565(200, 0, 0)},
    };
    for (const Case& c : cases) {
        State s = PlainState();
        s.specular = c.enabled;
        const Vertex tri[3] = {V(0, 0, 0.5f, c.diffuse, 0, 0, 1, c.specular),
                               V(16, 0, 0.5f, c.diffuse, 0, 0, 1, c.specular),
                               V(0, 16, 0.5f, c.diffuse, 0, 0, 1, c.specular)};
        Canvas canvas(8, 8);
        Draw(s, canvas.Target(), nullptr, Primitive::TriangleList, tri, 3);
        EXPECT_EQ(canvas.Color(2, 2), c.expected) << c.enabled << " " << std::hex << c.diffuse;
    }
}

TEST(Shading, ConstantColourIsExact) {
    for (uint32_t colour : {0xFF000000u, 0xFFFFFFFFu, 0xFF7F3F1Fu, 0xFF080808u}) {
        // The non-zero fill lets the black case fail if a pixel is left undrawn.
        Canvas canvas(8, 8, 0x1234);
        DrawRect(PlainState(), canvas, 0, 0, 8, 8, 0.5f, colour);
        EXPECT_EQ(canvas.CountColor(Rgb565((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF)), 64);
    }
}

}  // namespace
}  // namespace platform::raster::testing
