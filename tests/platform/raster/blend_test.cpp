// Frame-buffer blending with the factor pairs the game uses and the others
// of the set, and the alpha test.
#include <gtest/gtest.h>

#include <algorithm>

#include "raster_test_support.h"

namespace platform::raster::testing {
namespace {

struct Rgba {
    double r, g, b, a;
};

// Reference factor in 0..1 for a channel (c: that channel's value, 0..1).
double Factor(Blend f, double src, double srcA, double dest, double destA) {
    // src and dest hold one channel of the two pixels, so the colour factors differ from channel
    // to channel, while the alpha factors are the same for red, green and blue.
    switch (f) {
        case Blend::Zero:
            return 0;
        case Blend::One:
            return 1;
        case Blend::SrcColor:
            return src;
        case Blend::InvSrcColor:
            return 1 - src;
        case Blend::SrcAlpha:
            return srcA;
        case Blend::InvSrcAlpha:
            return 1 - srcA;
        case Blend::DestAlpha:
            return destA;
        case Blend::InvDestAlpha:
            return 1 - destA;
        case Blend::DestColor:
            return dest;
        case Blend::InvDestColor:
            return 1 - dest;
        default:
            return 0;
    }
}

double Blended(Blend sf, Blend df, double src, double srcA, double dest) {
    const double destA = 1.0;  // RGB565 has no alpha: reads as opaque
    const double v = src * Factor(sf, src, srcA, dest, destA) + dest * Factor(df, src, srcA, dest, destA);
    return std::min(1.0, v) * 255.0;
}

TEST(Blend, FactorPairsAgainstReference) {
    const struct {
        Blend src, dest;
    } pairs[] = {
        {Blend::One, Blend::Zero},
        {Blend::One, Blend::One},
        {Blend::SrcAlpha, Blend::One},
        {Blend::SrcAlpha, Blend::InvSrcAlpha},
        {Blend::Zero, Blend::One},
        {Blend::Zero, Blend::SrcColor},
        {Blend::DestColor, Blend::Zero},
        {Blend::SrcColor, Blend::InvSrcColor},
        {Blend::InvDestColor, Blend::One},
        {Blend::DestAlpha, Blend::InvDestAlpha},
        {Blend::InvSrcAlpha, Blend::SrcAlpha},
        {Blend::One, Blend::InvSrcAlpha},
    };
    // ARGB values with alpha about a half, full, zero and a quarter. Most have unequal channels,
    // so swapped channels show up; the one with alpha 0 still has strong colour, which the
    // SrcAlpha factor must cancel.
    const uint32_t sources[] = {0x80C04020, 0xFFFFFFFF, 0x00FF8000, 0x40102030};
    // A mixed colour, white to force saturation, and black.
    const uint16_t dests[] = {Rgb565(96, 160, 224), Rgb565(255, 255, 255), 0};
    for (const auto& pair : pairs) {
        for (uint32_t src : sources) {
            for (uint16_t dest : dests) {
                State s = PlainState();
                s.alphaBlend = true;
                s.srcBlend = pair.src;
                s.destBlend = pair.dest;
                Canvas canvas(4, 4, dest);
                DrawRect(s, canvas, 0, 0, 4, 4, 0.5f, src);
                const uint16_t p = canvas.Color(1, 1);
                const double sa = (src >> 24) / 255.0;
                // The destination enters the reference as the frame buffer holds it, not as it was
                // asked for: red 96 is stored in five bits as 12 and reads back as 99. Using 96
                // would add an error that has nothing to do with blending.
                const double er =
                    Blended(pair.src, pair.dest, ((src >> 16) & 0xFF) / 255.0, sa, Red8(dest) / 255.0);
                const double eg =
                    Blended(pair.src, pair.dest, ((src >> 8) & 0xFF) / 255.0, sa, Green8(dest) / 255.0);
                const double eb = Blended(pair.src, pair.dest, (src & 0xFF) / 255.0, sa, Blue8(dest) / 255.0);
                const auto tag = ::testing::Message()
                                 << static_cast<int>(pair.src) << "/" << static_cast<int>(pair.dest)
                                 << " src " << std::hex << src << " dest " << dest;
                // One step of a five-bit channel is about 8 and one of the six-bit green about 4,
                // so the tolerances allow one step plus a little rounding.
                EXPECT_NEAR(Red8(p), er, 9.0) << tag;
                EXPECT_NEAR(Green8(p), eg, 5.0) << tag;
                EXPECT_NEAR(Blue8(p), eb, 9.0) << tag;
            }
        }
    }
}

TEST(Blend, ExactResultsOfTheGamesAdditivePasses) {
    // Stored as 25, 25 and 2, which widen to 206, 101 and 16. The expected sums below start from
    // these widened values.
    const uint16_t dest = Rgb565(200, 100, 16);
    struct Case {
        Blend src, dest;
        uint32_t colour;
        uint16_t expected;
    };
    // Adding 0x20, which is 32, to 206, 101 and 16 gives 238, 133 and 48. Adding 0x40 gives 270,
    // 165 and 80: red is capped at 255, and blue 80 packs to the same five bits as the 82 written
    // here.
    const Case cases[] = {
        {Blend::One, Blend::One, 0xFF404040, Rgb565(255, 165, 82)},  // saturates red
        {Blend::SrcAlpha, Blend::One, 0x00FFFFFF, dest},             // alpha 0 adds nothing
        {Blend::SrcAlpha, Blend::One, 0xFF202020, Rgb565(238, 133, 48)},
        {Blend::SrcAlpha, Blend::InvSrcAlpha, 0xFF00FF00, Rgb565(0, 255, 0)},
        {Blend::SrcAlpha, Blend::InvSrcAlpha, 0x00FF00FF, dest},
    };
    for (const Case& c : cases) {
        State s = PlainState();
        s.alphaBlend = true;
        s.srcBlend = c.src;
        s.destBlend = c.dest;
        Canvas canvas(4, 4, dest);
        DrawRect(s, canvas, 0, 0, 4, 4, 0.5f, c.colour);
        EXPECT_EQ(canvas.Color(2, 2), c.expected) << std::hex << c.colour;
    }
}

TEST(Blend, DisabledBlendingIgnoresFactors) {
    State s = PlainState();
    s.alphaBlend = false;
    // If these factors were applied, the source would vanish and 0x1234 would stay. All 16 pixels
    // turning red shows that the colour was simply replaced, even with a source alpha of 0.
    s.srcBlend = Blend::Zero;
    s.destBlend = Blend::One;
    Canvas canvas(4, 4, 0x1234);
    DrawRect(s, canvas, 0, 0, 4, 4, 0.5f, 0x00FF0000);
    EXPECT_EQ(canvas.CountColor(Rgb565(255, 0, 0)), 16);
}

TEST(Blend, AlphaTestComparesAgainstReference) {
    // The flags tell whether a pixel survives when its alpha is below, equal to or above the
    // reference.
    struct Case {
        Compare func;
        bool less, equal, greater;
    };
    const Case cases[] = {
        {Compare::Never, false, false, false},  {Compare::Less, true, false, false},
        {Compare::Equal, false, true, false},   {Compare::GreaterEqual, false, true, true},
        {Compare::Greater, false, false, true}, {Compare::Always, true, true, true},
    };
    for (const Case& c : cases) {
        const struct {
            uint32_t alpha;
            // The alphas lie one step either side of the reference and on it, so a mix-up of
            // Greater and GreaterEqual shows at 0x80.
            bool expected;
        } draws[] = {{0x7F, c.less}, {0x80, c.equal}, {0x81, c.greater}};
        for (const auto& d : draws) {
            State s = PlainState();
            s.alphaTest = true;
            s.alphaFunc = c.func;
            s.alphaRef = 0x80;
            Canvas canvas(4, 4, 0);
            // Blending is off in PlainState, so a pixel that passes is plain white whatever its
            // alpha, and one that fails stays black.
            DrawRect(s, canvas, 0, 0, 4, 4, 0.5f, (d.alpha << 24) | 0xFFFFFF);
            EXPECT_EQ(canvas.Color(1, 1) == 0xFFFF, d.expected)
                << static_cast<int>(c.func) << " alpha " << d.alpha;
        }
    }
}

TEST(Blend, TargetWithAlphaKeepsBlendedAlpha) {
    State s = PlainState();
    s.alphaBlend = true;
    s.srcBlend = Blend::SrcAlpha;
    s.destBlend = Blend::InvSrcAlpha;
    Canvas canvas(4, 4, 0x0000);  // ARGB4444 transparent black
    const Vertex quad[4] = {V(0, 0, 0.5f, 0xFFFFFFFF), V(4, 0, 0.5f, 0xFFFFFFFF), V(4, 4, 0.5f, 0xFFFFFFFF),
                            V(0, 4, 0.5f, 0xFFFFFFFF)};
    // Draw is called directly because DrawRect always asks the canvas for its default RGB565
    // target. The canvas stores raw 16-bit values, so the same memory serves as ARGB4444. Opaque
    // white replaces the zero pixel, and the result 0xFFFF includes a full alpha nibble.
    Draw(s, canvas.Target(PixelFormat::ARGB4444), nullptr, Primitive::TriangleFan, quad, 4);
    EXPECT_EQ(canvas.Color(1, 1), 0xFFFF);
    // Destination alpha is read back: over an opaque pixel InvDestAlpha/DestAlpha keeps it.
    s.srcBlend = Blend::InvDestAlpha;
    // The stored alpha 0xF reads as 1, so red gets weight 0 and the white below gets weight 1. Had
    // the first draw left alpha at 0, the weights would be reversed and the pixel would turn red.
    s.destBlend = Blend::DestAlpha;
    const Vertex red[4] = {V(0, 0, 0.5f, 0xFFFF0000), V(4, 0, 0.5f, 0xFFFF0000), V(4, 4, 0.5f, 0xFFFF0000),
                           V(0, 4, 0.5f, 0xFFFF0000)};
    Draw(s, canvas.Target(PixelFormat::ARGB4444), nullptr, Primitive::TriangleFan, red, 4);
    EXPECT_EQ(canvas.Color(1, 1), 0xFFFF);
}

}  // namespace
}  // namespace platform::raster::testing
