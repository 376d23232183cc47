// Depth: the value written, every compare function, write enable, and the
// depth buffer left alone by discarded pixels.
#include <gtest/gtest.h>

#include "raster_test_support.h"

namespace platform::raster::testing {
namespace {

// Switches the depth test on over PlainState, which has it off. The write flag steers only the
// depth buffer: a pixel that passes is coloured either way.
State DepthState(Compare compare, bool write) {
    State s = PlainState();
    s.zEnable = true;
    s.zWrite = write;
    s.zFunc = compare;
    return s;
}

// sz whose depth value is exactly d (sz * 65535, rounded).
float DepthOf(uint16_t d) {
    // The float error is far below half a depth step, so rounding gives d back: 0x8000 becomes
    // about 0.50001 and returns as 32768.
    return static_cast<float>(d) / 65535.0f;
}

TEST(Depth, EveryCompareAgainstLessEqualAndGreaterValues) {
    struct Case {
        Compare compare;
        bool less, equal,
            greater;  // passes when the new depth is less than, equal to, greater than the stored one
    };
    const Case cases[] = {
        {Compare::Never, false, false, false},      {Compare::Less, true, false, false},
        {Compare::Equal, false, true, false},       {Compare::LessEqual, true, true, false},
        {Compare::Greater, false, false, true},     {Compare::NotEqual, true, false, true},
        {Compare::GreaterEqual, false, true, true}, {Compare::Always, true, true, true},
    };
    // A value in the middle of the range leaves room for a neighbour on both sides; the draws use
    // 0x7FFF, 0x8000 and 0x8001, so an error of one step changes a result.
    constexpr uint16_t kStored = 0x8000;
    for (const Case& c : cases) {
        const struct {
            uint16_t depth;
            bool expected;
        } draws[] = {{kStored - 1, c.less}, {kStored, c.equal}, {kStored + 1, c.greater}};
        for (const auto& d : draws) {
            for (bool write : {true, false}) {
                // A new canvas for each draw, because a depth write would change the stored value
                // that the next draw compares with.
                Canvas canvas(4, 4, 0, kStored);
                DrawRect(DepthState(c.compare, write), canvas, 0, 0, 4, 4, DepthOf(d.depth), 0xFFFFFFFF,
                         true);
                const bool drawn = canvas.Color(2, 2) == 0xFFFF;
                EXPECT_EQ(drawn, d.expected) << static_cast<int>(c.compare) << " depth " << d.depth;
                // The depth changes only if the pixel passed and writing is on. For Less with
                // 0x7FFF the buffer ends at 0x7FFF with writing and stays at 0x8000 without it,
                // though the pixel is drawn both times.
                EXPECT_EQ(canvas.DepthAt(2, 2), drawn && write ? d.depth : kStored)
                    << static_cast<int>(c.compare) << " depth " << d.depth << " write " << write;
            }
        }
    }
}

TEST(Depth, ValueIsClampedDepthTimes65535) {
    struct Case {
        float sz;
        uint16_t expected;
    };
    // 0.5 gives 32767.5 and 0.25 gives 16383.75, so both round up; -0.25 and 1.75 are clamped to
    // the ends of the range.
    for (const Case& c : {Case{0.0f, 0}, Case{1.0f, 65535}, Case{0.5f, 32768}, Case{-0.25f, 0},
                          Case{1.75f, 65535}, Case{0.25f, 16384}}) {
        // The clear value differs from every expected depth, so a draw that wrote nothing would
        // fail.
        Canvas canvas(4, 4, 0, 0x1234);
        DrawRect(DepthState(Compare::Always, true), canvas, 0, 0, 4, 4, c.sz, 0xFFFFFFFF, true);
        EXPECT_EQ(canvas.DepthAt(1, 1), c.expected) << c.sz;
    }
}

TEST(Depth, InterpolatesAcrossTheTriangle) {
    // Depth from 0 at x = 0 to 1 at x = 16: pixel x holds (x + 0.5) / 16.
    const Vertex quad[4] = {V(0, 0, 0.0f), V(16, 0, 1.0f), V(16, 2, 1.0f), V(0, 2, 0.0f)};
    Canvas canvas(16, 2, 0, 0xFFFF);
    DepthTarget depth = canvas.Depth();
    Draw(DepthState(Compare::Always, true), canvas.Target(), &depth, Primitive::TriangleFan, quad, 4);
    for (int x = 0; x < 16; ++x) {
        // The added 0.5 is the rounding offset: pixel 0 has 2047.97 and so 2048.47 before the
        // fraction is dropped, which the tolerance of 1 covers. At the centre of row 1 the fan's
        // diagonal lies at x = 12, so the loop checks pixels of both triangles.
        const double expected = (x + 0.5) / 16.0 * 65535.0 + 0.5;
        EXPECT_NEAR(canvas.DepthAt(x, 1), expected, 1.0) << x;
    }
}

TEST(Depth, NearerTriangleHidesFartherOneInEitherOrder) {
    for (bool nearFirst : {true, false}) {
        Canvas canvas(8, 8, 0, 0xFFFF);
        const State s = DepthState(Compare::LessEqual, true);
        const float nearZ = 0.25f, farZ = 0.75f;
        // With the near one first, blue must fail against the stored 0.25; with the far one first,
        // red must pass against 0.75 and paint over it.
        if (nearFirst) {
            DrawRect(s, canvas, 0, 0, 8, 8, nearZ, 0xFFFF0000, true);
            DrawRect(s, canvas, 0, 0, 8, 8, farZ, 0xFF0000FF, true);
        } else {
            DrawRect(s, canvas, 0, 0, 8, 8, farZ, 0xFF0000FF, true);
            DrawRect(s, canvas, 0, 0, 8, 8, nearZ, 0xFFFF0000, true);
        }
        EXPECT_EQ(canvas.CountColor(Rgb565(255, 0, 0)), 64);
    }
}

TEST(Depth, DisabledDepthNeitherTestsNorWrites) {
    // Never would reject every pixel and zWrite asks for writes, so a full canvas with its old
    // depth shows that zEnable overrules both.
    State s = DepthState(Compare::Never, true);
    s.zEnable = false;
    Canvas canvas(4, 4, 0, 0x1111);
    DrawRect(s, canvas, 0, 0, 4, 4, 0.9f, 0xFFFFFFFF, true);
    EXPECT_EQ(canvas.CountColor(0xFFFF), 16);
    EXPECT_EQ(canvas.DepthAt(1, 1), 0x1111);

    // No depth target: drawn without a depth test.
    Canvas noDepth(4, 4);
    DrawRect(DepthState(Compare::Never, true), noDepth, 0, 0, 4, 4, 0.5f, 0xFFFFFFFF, false);
    EXPECT_EQ(noDepth.CountColor(0xFFFF), 16);
}

TEST(Depth, AlphaTestFailureWritesNoDepth) {
    State s = DepthState(Compare::Always, true);
    s.alphaTest = true;
    s.alphaFunc = Compare::Greater;
    s.alphaRef = 0x80;
    Canvas canvas(4, 4, 0, 0x1111);
    // Alpha 0x40 is not greater than 0x80, so the pixel is dropped although its depth compare is
    // Always.
    DrawRect(s, canvas, 0, 0, 4, 4, 0.5f, 0x40FFFFFF, true);
    EXPECT_EQ(canvas.CountColor(0), 16);
    EXPECT_EQ(canvas.DepthAt(1, 1), 0x1111);
    // The same state with alpha 0xC0 does write depth, which shows that the untouched buffer
    // before came from the alpha test.
    DrawRect(s, canvas, 0, 0, 4, 4, 0.5f, 0xC0FFFFFF, true);
    EXPECT_EQ(canvas.CountColor(0xFFFF), 16);
    EXPECT_EQ(canvas.DepthAt(1, 1), 32768);
}

}  // namespace
}  // namespace platform::raster::testing
