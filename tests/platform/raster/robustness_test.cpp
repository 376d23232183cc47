// Bad input: non-finite and huge coordinates, degenerate triangles, bad
// targets and textures. Nothing may be written outside the target.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "raster_test_support.h"

namespace platform::raster::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Robustness, NonFiniteOrHugeVerticesSkipThePrimitive) {
    // The last two are finite but far beyond any usable coordinate, so a check for NaN and
    // infinity alone would not be enough.
    const float bad[] = {kNaN, kInf, -kInf, 1e30f, -5e6f};
    for (float b : bad) {
        for (int field = 0; field < 4; ++field) {
            Vertex tri[3] = {V(0, 0), V(8, 0), V(0, 8)};
            // Pointers to the four fields of the second vertex let one loop spoil each in turn
            // while the other two vertices stay good.
            float* f[] = {&tri[1].sx, &tri[1].sy, &tri[1].sz, &tri[1].rhw};
            *f[field] = b;
            if (field == 3 && std::isfinite(b)) continue;  // a large rhw is a valid rhw
            Canvas canvas(8, 8);
            Draw(PlainState(), canvas.Target(), nullptr, Primitive::TriangleList, tri, 3);
            EXPECT_EQ(canvas.CountColor(0), 64) << b << " in field " << field;
            // The next triangle of the same draw is still drawn.
            const Vertex two[6] = {tri[0], tri[1], tri[2], V(0, 0), V(8, 0), V(0, 8)};
            Draw(PlainState(), canvas.Target(), nullptr, Primitive::TriangleList, two, 6);
            EXPECT_EQ(canvas.Color(1, 1), 0xFFFF);
        }
    }
}

TEST(Robustness, BadTextureCoordinatesOrRhwSkipTexturedPrimitives) {
    const TextureImage image{1, 1, {0xFFFF}};
    const Texture texture = image.Describe();
    State s = PlainState();
    s.texture = &texture;
    for (float b : {kNaN, kInf, 1e30f}) {
        Vertex tri[3] = {V(0, 0), V(8, 0), V(0, 8)};
        // One bad coordinate in one vertex is enough to drop the whole triangle.
        tri[2].tu = b;
        Canvas canvas(8, 8);
        Draw(s, canvas.Target(), nullptr, Primitive::TriangleList, tri, 3);
        EXPECT_EQ(canvas.CountColor(0), 64) << b;
    }
    // Perspective texturing divides by the interpolated rhw, so a zero or negative value at a
    // vertex cannot be used.
    for (float rhw : {0.0f, -1.0f}) {
        const Vertex tri[3] = {V(0, 0, 0.5f, 0xFFFFFFFF, 0, 0, rhw), V(8, 0), V(0, 8)};
        Canvas canvas(8, 8);
        s.perspective = true;
        Draw(s, canvas.Target(), nullptr, Primitive::TriangleList, tri, 3);
        EXPECT_EQ(canvas.CountColor(0), 64) << rhw;
        s.perspective = false;  // affine texturing does not use rhw
        // Same vertices and same canvas: the draw before left it empty, so the pixels found now
        // come from the affine one.
        Draw(s, canvas.Target(), nullptr, Primitive::TriangleList, tri, 3);
        EXPECT_NE(canvas.CountColor(0), 64) << rhw;
    }
}

TEST(Robustness, DegenerateTrianglesDrawNothing) {
    const Vertex cases[][3] = {
        {V(1, 1), V(1, 1), V(1, 1)},
        {V(0, 0), V(4, 4), V(8, 8)},           // collinear
        {V(0, 2), V(8, 2), V(3, 2)},           // flat
        {V(0, 0), V(8, 0.01f), V(16, 0.02f)},  // collinear after snapping
    };
    for (const auto& tri : cases) {
        Canvas canvas(8, 8);
        Draw(PlainState(), canvas.Target(), nullptr, Primitive::TriangleList, tri, 3);
        EXPECT_EQ(canvas.CountColor(0), 64);
    }
}

TEST(Robustness, MissingTargetsAndTexturesAreHandled) {
    const Vertex tri[3] = {V(0, 0), V(8, 0), V(0, 8)};
    ColorTarget none;
    // There is nothing to compare here; the check is that the call returns.
    Draw(PlainState(), none, nullptr, Primitive::TriangleList, tri, 3);  // no target: nothing happens
    Canvas canvas(8, 8);
    Draw(PlainState(), canvas.Target(), nullptr, Primitive::TriangleList, nullptr, 3);
    // Valid vertices with null indices, after null vertices in the line before. Both use a count
    // of 3, so the pointer itself has to be tested; the canvas is checked once for both.
    DrawIndexed(PlainState(), canvas.Target(), nullptr, Primitive::TriangleList, tri, 3, nullptr, 3);
    EXPECT_EQ(canvas.CountColor(0), 64);

    // A texture without texels draws untextured.
    Texture empty;
    State s = PlainState();
    s.texture = &empty;
    Draw(s, canvas.Target(), nullptr, Primitive::TriangleList, tri, 3);
    // The canvas was still clear, so the white is the diffuse colour of this draw.
    EXPECT_EQ(canvas.Color(1, 1), 0xFFFF);

    // A depth target without pixels: no depth test.
    State z = PlainState();
    z.zEnable = true;
    // Never would reject every pixel if the test ran, so a white pixel shows that it was skipped.
    z.zFunc = Compare::Never;
    DepthTarget noDepth;
    Canvas other(8, 8);
    Draw(z, other.Target(), &noDepth, Primitive::TriangleList, tri, 3);
    EXPECT_EQ(other.Color(1, 1), 0xFFFF);
}

// Random triangles, lines and points over a wide range in every state class:
// nothing outside the target changes.
TEST(Robustness, RandomPrimitivesStayInsideTheTarget) {
    // A fixed seed repeats the same sequence in every run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    // narrow straddles the edges of the 17 by 13 canvas, and wide puts most vertices far outside.
    // unit goes past 0..1 to reach depth clamping and texture addressing. rhw stays positive, so
    // textured primitives are not dropped for it.
    std::uniform_real_distribution<float> wide(-200.0f, 220.0f), narrow(-3.0f, 20.0f), unit(-2.0f, 3.0f),
        rhw(0.01f, 2.0f);
    TextureImage image{4, 4, std::vector<uint16_t>(16, 0x1234)};
    const Texture texture = image.Describe();
    // One canvas serves all draws: a damaged guard value is not restored, so a single check at the
    // end covers the whole run.
    Canvas canvas(17, 13);
    for (int n = 0; n < 4000; ++n) {
        State s = PlainState();
        // Texture, filter, blending and addressing depend on n modulo 3, 5, 7 and 11. These share
        // no factor, so every combination of the four comes up within 1155 rounds, well inside the
        // 4000.
        s.texture = (n % 3) ? &texture : nullptr;
        s.perspective = (n % 2) != 0;
        s.magFilter = (n % 5) < 2 ? Filter::Linear : Filter::Nearest;
        s.alphaBlend = (n % 7) < 3;
        s.srcBlend = Blend::SrcAlpha;
        // Blending is on for remainders 0 to 2: 0 adds to the target, 1 and 2 mix by source alpha.
        s.destBlend = (n % 7) == 0 ? Blend::One : Blend::InvSrcAlpha;
        s.zEnable = (n % 4) != 0;
        s.zFunc = Compare::LessEqual;
        s.specular = (n % 6) == 0;
        s.addressU = (n % 11) < 5 ? Address::Clamp : Address::Mirror;
        Vertex v[4];
        for (auto& vertex : v) {
            const bool far = (n % 8) == 0;
            vertex = V(far ? wide(random) : narrow(random), far ? wide(random) : narrow(random), unit(random),
                       random(), unit(random), unit(random), rhw(random), random());
        }
        // Four vertices make two triangles as a strip or fan, three joined lines, or four points.
        const Primitive primitives[] = {Primitive::TriangleStrip, Primitive::TriangleFan,
                                        Primitive::LineStrip, Primitive::PointList};
        DepthTarget depth = canvas.Depth();
        Draw(s, canvas.Target(), &depth, primitives[n % 4], v, 4);
    }
    EXPECT_TRUE(canvas.GuardIntact());
}

}  // namespace
}  // namespace platform::raster::testing
