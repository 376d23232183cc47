// Exact pixels and depths of every span writer, in both depth modes.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/LIBWIN/softraster/SoftRasterFixture.h"

namespace softraster_test {
namespace {

using FlatWriterTest = SoftTargetTest;

TEST_F(FlatWriterTest, LightLevelAndRampByMode) {
    Material material;
    material.paletteIndex = 42;
    struct Case {
        float light;
        uint8_t writeOnly;
        int level;
        int ramp;
    };
    const Case cases[] = {
        {1.0f, 0, 15, kUntexturedLightRow},  // depth-tested faces ignore the material's colour
        {0.5f, 0, 7, kUntexturedLightRow},
        {0.0f, 0, 0, kUntexturedLightRow},
        {1.0f, 1, 15, 42},  // write-only faces are drawn in the material's colour
        {0.5f, 1, 7, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "light " << c.light << " writeOnly " << int{c.writeOnly});
        SetUp();
        ScreenFace f(Rect(2.0f, 2.0f, 10.0f, 6.0f, 0.5f, c.light), &material);
        DrawFlat(f, c.writeOnly);
        for (int y = 3; y <= 6; ++y) {
            for (int x = 2; x < 10; ++x) {
                ASSERT_EQ(Pixel(x, y), LightMapValue(c.ramp, c.level)) << x << "," << y;
                ASSERT_EQ(Depth(x, y), 5000);  // rhw 0.5 x 10000
            }
        }
        EXPECT_EQ(DrawnCount(), 8 * 4);
    }
}

TEST_F(FlatWriterTest, LightIsInterpolatedAcrossTheRow) {
    // Light 0 on the left edge, 1 on the right, over 16 pixels.
    ScreenFace f({{0.0f, 0.0f, 0.5f, 0, 0, 0.0f},
                  {16.0f, 0.0f, 0.5f, 0, 0, 1.0f},
                  {16.0f, 4.0f, 0.5f, 0, 0, 1.0f},
                  {0.0f, 4.0f, 0.5f, 0, 0, 0.0f}});
    DrawFlat(f);
    for (int x = 0; x < 16; ++x) {
        // 16.16 light starting at 0 and stepping by 15 x 65536 / 16.
        EXPECT_EQ(Pixel(x, 2), LightMapValue(kUntexturedLightRow, (61440 * x) >> 16)) << x;
    }
    EXPECT_EQ(Pixel(16, 2), kBackground);
}

TEST_F(FlatWriterTest, DepthIsInterpolatedAcrossTheRow) {
    ScreenFace f({{0.0f, 0.0f, 0.1f}, {10.0f, 0.0f, 0.6f}, {10.0f, 3.0f, 0.6f}, {0.0f, 3.0f, 0.1f}});
    DrawFlat(f);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Depth(x, 1), 1000 + 500 * x) << x;
}

// Two faces over the same pixels, the first at full light and the second at
// half light so that the winner shows.
TEST_F(FlatWriterTest, DepthCompareByMode) {
    struct Case {
        const char* name;
        float firstRhw, secondRhw;
        uint8_t writeOnly;
        bool secondWins;
    };
    const Case cases[] = {
        {"same depth, test: the first keeps the pixels", 0.5f, 0.5f, 0, false},
        {"same depth, write-only: the later wins", 0.5f, 0.5f, 1, true},
        {"nearer second face, test", 0.25f, 0.5f, 0, true},
        {"farther second face, test", 0.5f, 0.25f, 0, false},
        {"farther second face, write-only", 0.5f, 0.25f, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ScreenFace first(Rect(0.0f, 0.0f, 8.0f, 4.0f, c.firstRhw, 1.0f));
        ScreenFace second(Rect(4.0f, 0.0f, 12.0f, 4.0f, c.secondRhw, 0.5f));
        DrawFlat(first, c.writeOnly);
        DrawFlat(second, c.writeOnly);
        const int ramp = c.writeOnly ? 0 : kUntexturedLightRow;  // a face without material: index 0
        const uint8_t winner = LightMapValue(ramp, c.secondWins ? 7 : 15);
        const float winnerRhw = c.secondWins ? c.secondRhw : c.firstRhw;
        for (int x = 4; x < 8; ++x) {
            EXPECT_EQ(Pixel(x, 2), winner) << x;
            EXPECT_EQ(Depth(x, 2), static_cast<uint16_t>(std::lround(winnerRhw * 10000.0f))) << x;
        }
        EXPECT_EQ(Pixel(2, 2), LightMapValue(ramp, 15));
        EXPECT_EQ(Pixel(10, 2), LightMapValue(ramp, 7));
    }
}

// An 8 x 8 texture whose texels name their own position.
uint8_t GridTexel(int x, int y) {
    return static_cast<uint8_t>(10 + y * 8 + x);
}

using AffineWriterTest = SoftTargetTest;

TEST_F(AffineWriterTest, TexelsFollowTheTextureCoordinates) {
    auto material = TexturedMaterial(8, 8, 3, GridTexel);
    for (uint8_t writeOnly : {0, 1}) {
        SetUp();
        ScreenFace f(Rect(0.0f, 0.0f, 8.0f, 8.0f), material.get());
        DrawAffine(f, writeOnly);
        for (int y = 1; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) ASSERT_EQ(Pixel(x, y), GridTexel(x, y)) << x << "," << y;
        }
        // Row 8 samples v = 1, which wraps to the first texel row.
        EXPECT_EQ(Pixel(3, 8), GridTexel(3, 0));
    }
}

TEST_F(AffineWriterTest, CoordinatesPastTheWidthRunOnIntoTheNextRow) {
    auto material = TexturedMaterial(8, 8, 3, GridTexel);
    // u from 0 to 2 over 16 pixels, v from 0 to 1 over 8 rows.
    ScreenFace f({{0.0f, 0.0f, 0.5f, 0.0f, 0.0f},
                  {16.0f, 0.0f, 0.5f, 2.0f, 0.0f},
                  {16.0f, 8.0f, 0.5f, 2.0f, 1.0f},
                  {0.0f, 8.0f, 0.5f, 0.0f, 1.0f}},
                 material.get());
    DrawAffine(f);
    for (int y = 1; y < 7; ++y) {
        for (int x = 8; x < 16; ++x) ASSERT_EQ(Pixel(x, y), GridTexel(x - 8, y + 1)) << x << "," << y;
    }
}

TEST_F(AffineWriterTest, DepthTestModeKeepsNearerPixels) {
    auto near = TexturedMaterial(8, 8, 3, [](int, int) { return uint8_t{77}; });
    auto far = TexturedMaterial(8, 8, 3, [](int, int) { return uint8_t{88}; });
    ScreenFace a(Rect(0.0f, 0.0f, 8.0f, 4.0f, 0.5f), near.get());
    ScreenFace b(Rect(0.0f, 0.0f, 8.0f, 4.0f, 0.2f), far.get());
    if (a.face().SetupAffineEdges(&target_)) a.face().FillAffine(&target_, 0);
    if (b.face().SetupAffineEdges(&target_)) b.face().FillAffine(&target_, 0);
    EXPECT_EQ(Pixel(3, 2), 77);
    EXPECT_EQ(Depth(3, 2), 5000);
}

using PerspectiveWriterTest = SoftTargetTest;

TEST_F(PerspectiveWriterTest, ConstantDepthMapsLikeAffine) {
    auto material = TexturedMaterial(8, 8, 3, GridTexel);
    for (uint8_t writeOnly : {0, 1}) {
        SetUp();
        ScreenFace f(Rect(0.0f, 0.0f, 8.0f, 8.0f), material.get());
        DrawPerspective(f, writeOnly);
        for (int y = 1; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) ASSERT_EQ(Pixel(x, y), GridTexel(x, y)) << x << "," << y;
        }
        EXPECT_EQ(Depth(4, 4), 5000);
    }
}

// A 256 x 1 texture whose texel is its own column: a pixel shows the integer
// part of its texture coordinate.
std::unique_ptr<Material> RampMaterial() {
    return TexturedMaterial(256, 1, 8, [](int x, int) { return static_cast<uint8_t>(x); });
}

TEST_F(PerspectiveWriterTest, ShortSpanStepsByTheReciprocalTable) {
    EXPECT_EQ(kSpanReciprocal[10], 6553u);
    EXPECT_EQ(kSpanReciprocal[0], 0u);
    EXPECT_EQ(kSpanReciprocal[1], 65536u);
    EXPECT_EQ(kSpanReciprocal[32], 2048u);
    // 10 pixels over 10 texels: 2560 in 24.8, stepped by 2560 x 6553 >> 16 = 255.
    auto material = RampMaterial();
    const float uEnd = 10.0f / 256.0f;
    ScreenFace f({{0.0f, 0.0f, 0.5f, 0.0f, 0.0f},
                  {10.0f, 0.0f, 0.5f, uEnd, 0.0f},
                  {10.0f, 4.0f, 0.5f, uEnd, 0.0f},
                  {0.0f, 4.0f, 0.5f, 0.0f, 0.0f}},
                 material.get());
    DrawPerspective(f);
    const int expected[10] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Pixel(x, 2), expected[x]) << x;
}

// u in 24.8 at pixel x of a span whose depth falls from rhw 1 to 0.1 over
// 40 pixels while u runs over the whole ramp.
double ExactU(double x) {
    const double z = 10000.0 * (1.0 + (0.1 - 1.0) * x / 40.0);
    const double bigU = (1000.0 * 256.0 * 256.0) * x / 40.0;  // z' x u x width x 256, linear on screen
    return bigU / z;
}

TEST_F(PerspectiveWriterTest, LongSpanIsOneExactRunThenAStraightTail) {
    auto material = RampMaterial();
    ScreenFace f({{0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
                  {40.0f, 0.0f, 0.1f, 1.0f, 0.0f},
                  {40.0f, 4.0f, 0.1f, 1.0f, 0.0f},
                  {0.0f, 4.0f, 1.0f, 0.0f, 0.0f}},
                 material.get());
    DrawPerspective(f, 1);
    const double u0 = ExactU(0), u32 = ExactU(32), u33 = ExactU(33);
    for (int x = 0; x < 40; ++x) {
        // The first 32 pixels step linearly between the exact ends of the
        // run; the last 8 go on from pixel 32 with its one-pixel step.
        const double modelled = x < 32 ? u0 + (u32 - u0) * x / 32.0 : u32 + (u33 - u32) * (x - 32);
        EXPECT_LE(std::abs(Pixel(x, 2) - static_cast<int>(modelled / 256.0)), 1) << x;
    }
    // Where the tail's straight line departs from the true perspective.
    EXPECT_GT(ExactU(39) / 256.0 - Pixel(39, 2), 50.0);
    EXPECT_EQ(Pixel(32, 2), static_cast<int>(u32 / 256.0));
    EXPECT_EQ(Pixel(40, 2), kBackground);
}

TEST_F(PerspectiveWriterTest, RunsOfThirtyTwoRestartFromExactValues) {
    // 64 pixels: two runs, the second drawn as a straight tail of 32.
    auto material = RampMaterial();
    ScreenFace f({{0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
                  {64.0f, 0.0f, 0.25f, 1.0f, 0.0f},
                  {64.0f, 4.0f, 0.25f, 1.0f, 0.0f},
                  {0.0f, 4.0f, 1.0f, 0.0f, 0.0f}},
                 material.get());
    DrawPerspective(f, 1);
    auto exact = [](double x) {
        const double z = 1.0 + (0.25 - 1.0) * x / 64.0;  // rhw
        return (0.25 * 256.0 * x / 64.0) / z;            // texels
    };
    // The run boundary at 32 is exact, not carried over from the first run's steps.
    EXPECT_NEAR(Pixel(32, 2), exact(32), 1.0);
    EXPECT_EQ(Pixel(0, 2), 0);
    EXPECT_NEAR(Pixel(16, 2), (exact(0) + exact(32)) / 2.0, 1.0);
}

TEST_F(PerspectiveWriterTest, LitWriterShadesTexelsThroughTheLightMap) {
    auto material = TexturedMaterial(8, 8, 3, GridTexel);
    struct Case {
        float light;
        int level;
    };
    for (const Case& c : {Case{1.0f, 15}, Case{0.5f, 7}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.light);
        SetUp();
        ScreenFace f(Rect(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, c.light), material.get());
        DrawPerspectiveLit(f);
        for (int y = 1; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                ASSERT_EQ(Pixel(x, y), LightMapValue(GridTexel(x, y), c.level)) << x << "," << y;
            }
        }
    }
}

TEST_F(PerspectiveWriterTest, LitLevelStaysInsideTheLightMapWhenLightOvershoots) {
    // Lights a little past the range still pick the end levels.
    auto material = TexturedMaterial(8, 8, 3, GridTexel);
    ScreenFace bright(Rect(0.0f, 0.0f, 8.0f, 4.0f, 0.5f, 1.2f), material.get());
    DrawPerspectiveLit(bright);
    EXPECT_EQ(Pixel(2, 2), LightMapValue(GridTexel(2, 4), 15));
    ScreenFace dark(Rect(0.0f, 10.0f, 8.0f, 14.0f, 0.5f, -0.3f), material.get());
    DrawPerspectiveLit(dark);
    EXPECT_EQ(Pixel(2, 12), LightMapValue(GridTexel(2, 4), 0));
}

// Depth runs from rhw 0.1 to 0.5 over 40 pixels: 100 a pixel, in both the
// plain and the lit writers and in both modes.
TEST_F(PerspectiveWriterTest, DepthIsSteppedAcrossTheRow) {
    auto material = TexturedMaterial(8, 8, 3, GridTexel);
    for (bool lit : {false, true}) {
        for (uint8_t writeOnly : {0, 1}) {
            SCOPED_TRACE(lit ? "lit" : "plain");
            SCOPED_TRACE(writeOnly);
            SetUp();
            ScreenFace f({{0.0f, 0.0f, 0.1f, 0.0f, 0.0f},
                          {40.0f, 0.0f, 0.5f, 1.0f, 0.0f},
                          {40.0f, 4.0f, 0.5f, 1.0f, 0.0f},
                          {0.0f, 4.0f, 0.1f, 0.0f, 0.0f}},
                         material.get());
            if (lit) {
                DrawPerspectiveLit(f, writeOnly);
            } else {
                DrawPerspective(f, writeOnly);
            }
            for (int x = 0; x < 40; ++x) EXPECT_NEAR(Depth(x, 2), 1000 + 100 * x, 2) << x;
        }
    }
}

TEST_F(PerspectiveWriterTest, DepthCompareByMode) {
    auto a = TexturedMaterial(8, 8, 3, [](int, int) { return uint8_t{61}; });
    auto b = TexturedMaterial(8, 8, 3, [](int, int) { return uint8_t{62}; });
    for (uint8_t writeOnly : {0, 1}) {
        SetUp();
        ScreenFace first(Rect(0.0f, 0.0f, 8.0f, 4.0f, 0.5f), a.get());
        ScreenFace second(Rect(0.0f, 0.0f, 8.0f, 4.0f, 0.5f), b.get());
        DrawPerspective(first, writeOnly);
        DrawPerspective(second, writeOnly);
        EXPECT_EQ(Pixel(3, 2), writeOnly ? 62 : 61);
        SetUp();
        DrawPerspectiveLit(first, writeOnly);
        DrawPerspectiveLit(second, writeOnly);
        EXPECT_EQ(Pixel(3, 2), LightMapValue(writeOnly ? 62 : 61, 15));
    }
}

TEST(SpanWriterTest, EmptyOrReversedSpansWriteNothing) {
    FillTestLightMap();
    std::vector<uint8_t> colour(16, 0);
    std::vector<uint16_t> depth(16, 0);
    SoftRenderTarget target;
    target.SetViewport(0, 0, 15, 0);
    g_SpanRow = SpanRow{colour.data(), depth.data()};
    const uint8_t texels[4] = {9, 9, 9, 9};
    for (auto [x0, x1] : {std::pair{5, 5}, std::pair{9, 3}}) {
        Span span;
        span.x0 = x0;
        span.x1 = x1;
        span.z = 5000.0f;
        span.light = 1.0f;
        span.texels = texels;
        span.textureMask = 3;
        span.target = &target;
        for (auto writer :
             {DrawSpanFlatDepthTest, DrawSpanFlatDepthWrite, DrawSpanAffineDepthTest,
              DrawSpanAffineDepthWrite, DrawSpanPerspectiveDepthTest, DrawSpanPerspectiveDepthWrite,
              DrawSpanPerspectiveLitDepthTest, DrawSpanPerspectiveLitDepthWrite}) {
            writer(&span);
        }
    }
    for (uint8_t c : colour) EXPECT_EQ(c, 0);
    for (uint16_t d : depth) EXPECT_EQ(d, 0);
}

}  // namespace
}  // namespace softraster_test
