// Lines (one pixel wide, last pixel left out) and points.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "raster_test_support.h"

namespace platform::raster::testing {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Collects the coordinates of the pixels that are not 0, so it needs a canvas cleared to 0 and
// colours that do not pack to 0. A set hides the drawing order and pixels drawn twice.
PixelSet Drawn(const Canvas& canvas) {
    PixelSet s;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.Color(x, y) != 0) s.insert({x, y});
        }
    }
    return s;
}

TEST(Lines, PixelsAlongTheMajorAxisWithoutTheLastOne) {
    struct Case {
        float x0, y0, x1, y1;
        PixelSet expected;
    };
    // Whole numbers plus a half are pixel centres. From 0.5 to 5.5 covers columns 0 to 4;
    // reversed, it covers 5 to 1, since the end is what is left out. On the shallow line y grows
    // by a half per column: column 1 is at y = 1.0 and belongs to row 1, column 2 at 1.5 is still
    // in row 1.
    const Case cases[] = {
        {0.5f, 2.5f, 5.5f, 2.5f, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {5.5f, 2.5f, 0.5f, 2.5f, {{5, 2}, {4, 2}, {3, 2}, {2, 2}, {1, 2}}},
        {1.5f, 0.5f, 1.5f, 4.5f, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {0.5f, 0.5f, 4.5f, 4.5f, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0.5f, 0.5f, 6.5f, 3.5f, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}},
        {2.5f, 2.5f, 2.5f, 2.5f, {}},  // no length
        // Ends far outside: clipped to the target.
        {-100000.5f, 3.5f, 100000.5f, 3.5f, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},
    };
    for (const Case& c : cases) {
        const Vertex line[2] = {V(c.x0, c.y0), V(c.x1, c.y1)};
        Canvas canvas(8, 8);
        Draw(PlainState(), canvas.Target(), nullptr, Primitive::LineList, line, 2);
        EXPECT_EQ(Drawn(canvas), c.expected) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_TRUE(canvas.GuardIntact());
    }
}

TEST(Lines, StripsJoinWithoutDoublingAndListsPairVertices) {
    State s = PlainState();
    s.alphaBlend = true;
    // Additive blending makes a second pass over a pixel visible: each one adds 8 to blue, one
    // five-bit step, so a joint drawn twice would read 2.
    s.srcBlend = s.destBlend = Blend::One;
    const Vertex path[3] = {V(0.5f, 1.5f, 0.5f, 0xFF080408), V(4.5f, 1.5f, 0.5f, 0xFF080408),
                            V(4.5f, 6.5f, 0.5f, 0xFF080408)};
    Canvas strip(8, 8);
    Draw(s, strip.Target(), nullptr, Primitive::LineStrip, path, 3);
    EXPECT_EQ(strip.Color(4, 1) & 0x1F, 1);  // the joint belongs to the second segment only
    // Four pixels in row 1, columns 0 to 3, and five in column 4, rows 1 to 5; the last vertex at
    // row 6 is left out.
    EXPECT_EQ(64 - strip.CountColor(0), 9);
    Canvas list(8, 8);
    Draw(s, list.Target(), nullptr, Primitive::LineList, path, 3);  // the third vertex has no partner
    EXPECT_EQ(64 - list.CountColor(0), 4);
}

TEST(Lines, ColourInterpolatesAndDepthIsTested) {
    State s = PlainState();
    s.zEnable = true;
    s.zWrite = true;
    s.zFunc = Compare::Less;
    const Vertex line[2] = {V(0.5f, 0.5f, 0.0f, 0xFFFF0000), V(8.5f, 0.5f, 1.0f, 0xFF0000FF)};
    Canvas canvas(8, 1, 0, 0x8000);
    DepthTarget depth = canvas.Depth();
    Draw(s, canvas.Target(), &depth, Primitive::LineList, line, 2);
    for (int x = 0; x < 8; ++x) {
        // Pixel x has depth x / 8. Column 3 gives 24576 and passes; column 4 gives exactly 32768,
        // which is not less than the stored 0x8000. Columns 0 to 3 are drawn, so the colour checks
        // below compare the first and last visible pixels.
        const bool nearer = (x / 8.0) * 65535.0 + 0.5 < 0x8000;
        EXPECT_EQ(canvas.Color(x, 0) != 0, nearer) << x;
    }
    EXPECT_GT(Red8(canvas.Color(0, 0)), Red8(canvas.Color(3, 0)));
    EXPECT_LT(Blue8(canvas.Color(0, 0)), Blue8(canvas.Color(3, 0)));
    EXPECT_EQ(canvas.DepthAt(0, 0), 0);
}

TEST(Points, OnePixelEachClippedAndDepthTested) {
    // A point lands in the pixel that contains it, so 3.99 is column 3. The point at -0.5 must
    // vanish rather than be rounded into column 0, and 8.0 is the first column outside. The last
    // one has depth 58981, behind the stored 0xC000, which is 49152.
    const Vertex points[5] = {V(0.0f, 0.0f, 0.5f, 0xFFFF0000), V(3.99f, 2.2f, 0.5f, 0xFF00FF00),
                              V(-0.5f, 1.0f), V(8.0f, 1.0f), V(5.5f, 5.5f, 0.9f, 0xFF0000FF)};
    State s = PlainState();
    s.zEnable = true;
    s.zWrite = true;
    s.zFunc = Compare::LessEqual;
    Canvas canvas(8, 8, 0, 0xC000);
    DepthTarget depth = canvas.Depth();
    Draw(s, canvas.Target(), &depth, Primitive::PointList, points, 5);
    EXPECT_EQ(Drawn(canvas), (PixelSet{{0, 0}, {3, 2}}));
    EXPECT_EQ(canvas.Color(0, 0), Rgb565(255, 0, 0));
    EXPECT_EQ(canvas.Color(3, 2), Rgb565(0, 255, 0));
    EXPECT_EQ(canvas.DepthAt(3, 2), 32768);
    EXPECT_TRUE(canvas.GuardIntact());
}

TEST(Points, TexturedPointTakesItsTexel) {
    TextureImage image{2, 1, {0xF800, 0x07E0}};
    // The description points into the texels of image, which must live until the draws are done.
    const Texture texture = image.Describe();
    State s = PlainState();
    s.texture = &texture;
    s.magFilter = s.minFilter = Filter::Nearest;
    // With two texels across, u 0.25 and 0.75 are the centres of the first and second.
    const Vertex points[2] = {V(1, 1, 0.5f, 0xFFFFFFFF, 0.25f, 0), V(2, 2, 0.5f, 0xFFFFFFFF, 0.75f, 0)};
    Canvas canvas(4, 4);
    Draw(s, canvas.Target(), nullptr, Primitive::PointList, points, 2);
    EXPECT_EQ(canvas.Color(1, 1), 0xF800);
    EXPECT_EQ(canvas.Color(2, 2), 0x07E0);
}

}  // namespace
}  // namespace platform::raster::testing
