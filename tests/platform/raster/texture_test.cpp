// Texturing: texel mapping, address modes, filtering, colour keys, the
// texture blend modes and perspective correction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "raster_test_support.h"

namespace platform::raster::testing {
namespace {

// Draws small generated textures and compares the pixels with texels picked or blended by separate
// arithmetic in the test. A TextureImage holds the texels row by row, Describe turns it into the
// Texture, and TexturedState binds that to a PlainState with nearest filtering, so a test that
// wants linear filtering, another address mode or a colour key sets it afterwards. The State keeps
// a pointer to the Texture, so the Texture must stay alive until the last Draw that uses it.
// RowIndexTexture writes a row number into red and RowOf reads it back.
State TexturedState(const Texture* texture) {
    State s = PlainState();
    s.texture = texture;
    s.magFilter = Filter::Nearest;
    s.minFilter = Filter::Nearest;
    return s;
}

// Red grows with x and green with y in steps of 80, up to 240, so the sixteen texels all differ
// and a misplaced one is noticed. The fixed blue of 40 keeps them clear of the pure blue key.
TextureImage Gradient4x4() {
    TextureImage image{4, 4, {}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) image.texels.push_back(Rgb565(x * 80, y * 80, 40));
    }
    return image;
}

TEST(Texture, NearestMapsTexelsOneToOne) {
    const TextureImage image = Gradient4x4();
    const Texture texture = image.Describe();
    for (TextureBlend blend : {TextureBlend::Modulate, TextureBlend::Decal, TextureBlend::Copy}) {
        for (bool perspective : {false, true}) {
            State s = TexturedState(&texture);
            s.textureBlend = blend;
            s.perspective = perspective;
            Canvas canvas(4, 4);
            // Decal and copy ignore the diffuse colour; modulate with white keeps the texel.
            DrawRect(s, canvas, 0, 0, 4, 4, 0.5f, blend == TextureBlend::Modulate ? 0xFFFFFFFF : 0xFF102030);
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    EXPECT_EQ(canvas.Color(x, y), image.texels[y * 4 + x])
                        << static_cast<int>(blend) << " " << perspective << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(Texture, AddressModesOutsideTheUnitRange) {
    struct Case {
        Address address;
        int width;
        PixelFormat format;
    };
    const Case cases[] = {
        {Address::Wrap, 4, PixelFormat::RGB565},   {Address::Wrap, 4, PixelFormat::RGB555},
        {Address::Wrap, 3, PixelFormat::RGB565},   {Address::Mirror, 4, PixelFormat::RGB565},
        {Address::Mirror, 3, PixelFormat::RGB565}, {Address::Clamp, 4, PixelFormat::RGB565},
        {Address::Border, 4, PixelFormat::RGB565},
    };
    for (const Case& c : cases) {
        TextureImage image{c.width, 1, {}};
        // The texels are distinct, non-zero and have the top bit clear, so RGB555 loses nothing:
        // for width 4 they run from 0x0C63 to 0x318C.
        for (int i = 0; i < c.width; ++i) image.texels.push_back(static_cast<uint16_t>(0x0421 * (i + 1) * 3));
        const Texture texture = image.Describe(c.format);
        State s = TexturedState(&texture);
        s.addressU = c.address;
        // Pixel x samples texel x - 4.
        const float w = static_cast<float>(c.width);
        // U advances by 1/w per pixel, exactly one texel. With w = 4, u runs from -1 to 3 and the
        // centre of pixel 0 falls at -3.5 texels, inside texel -4.
        const Vertex quad[4] = {V(0, 0, 0.5f, 0xFFFFFFFF, -4 / w, 0), V(16, 0, 0.5f, 0xFFFFFFFF, 12 / w, 0),
                                V(16, 1, 0.5f, 0xFFFFFFFF, 12 / w, 0), V(0, 1, 0.5f, 0xFFFFFFFF, -4 / w, 0)};
        Canvas canvas(16, 1, 0x5555);
        // The target takes the texture's format so that raw texel bits can be compared without a
        // conversion.
        Draw(s, canvas.Target(c.format), nullptr, Primitive::TriangleFan, quad, 4);
        for (int x = 0; x < 16; ++x) {
            const int i = x - 4, n = c.width;
            int texel = 0;
            switch (c.address) {
                case Address::Wrap:
                    // C++ remainder keeps the sign of the dividend, hence the second step: for i =
                    // -1 and n = 3, -1 + 3 = 2, the last texel.
                    texel = ((i % n) + n) % n;
                    break;
                case Address::Mirror: {
                    // One period is the texture followed by its reflection. With n = 4, i = -1
                    // gives m = 7 and texel 0, and i = 4 gives texel 3, so edge texels appear
                    // twice in a row.
                    const int m = ((i % (2 * n)) + 2 * n) % (2 * n);
                    texel = m < n ? m : 2 * n - 1 - m;
                    break;
                }
                case Address::Clamp:
                    texel = std::clamp(i, 0, n - 1);
                    break;
                case Address::Border:
                    texel = (i < 0 || i >= n) ? -1 : i;
                    break;
            }
            // Border pixels must be written as 0; the 0x5555 fill tells that apart from a skipped
            // pixel.
            const uint16_t expected = texel < 0 ? 0 : image.texels[texel];
            EXPECT_EQ(canvas.Color(x, 0), expected)
                << static_cast<int>(c.address) << " width " << c.width << " x " << x;
        }
    }
}

TEST(Texture, BilinearBlendsNeighbouringTexels) {
    // Black and white texels magnified four times; weights from the texel centres.
    const TextureImage image{2, 1, {0x0000, 0xFFFF}};
    for (PixelFormat format : {PixelFormat::RGB565, PixelFormat::RGB555}) {
        for (Address address : {Address::Clamp, Address::Wrap}) {
            const Texture texture = image.Describe(format);
            State s = TexturedState(&texture);
            s.magFilter = s.minFilter = Filter::Linear;
            s.addressU = s.addressV = address;
            Canvas canvas(8, 1);
            const Vertex quad[4] = {V(0, 0, 0.5f, 0xFFFFFFFF, 0, 0.5f), V(8, 0, 0.5f, 0xFFFFFFFF, 1, 0.5f),
                                    V(8, 1, 0.5f, 0xFFFFFFFF, 1, 0.5f), V(0, 1, 0.5f, 0xFFFFFFFF, 0, 0.5f)};
            Draw(s, canvas.Target(), nullptr, Primitive::TriangleFan, quad, 4);
            for (int x = 0; x < 8; ++x) {
                // Pixel centres map to (x + 0.5) / 4 texels, and subtracting 0.5 measures from
                // texel centres. For x = 0 this is -0.375, so i0 = -1 and f = 0.625: clamping
                // reads black twice and expects 0, wrapping reads white at -1 and expects 255 *
                // 0.375 = 95.6.
                const double st = (x + 0.5) / 4.0 - 0.5;
                const double i0 = std::floor(st), f = st - i0;
                auto texel = [&](double i) {
                    int k = static_cast<int>(i);
                    k = address == Address::Clamp ? std::clamp(k, 0, 1) : ((k % 2) + 2) % 2;
                    return k == 0 ? 0.0 : 255.0;
                };
                const double expected = texel(i0) * (1 - f) + texel(i0 + 1) * f;
                EXPECT_NEAR(Green8(canvas.Color(x, 0)), expected, 5.0)
                    << static_cast<int>(format) << " " << static_cast<int>(address) << " x " << x;
            }
        }
    }
}

TEST(Texture, ColourKeyDiscardsMatchingTexelsOnly) {
    constexpr uint16_t kKey = 0x001F, kBackground = 0x1234;
    TextureImage image = Gradient4x4();
    image.texels[1 * 4 + 1] = kKey;
    struct Case {
        bool stateKey, textureKey, discarded;
    };
    // The key applies when both the state and the texture enable it; either flag alone draws the
    // key texel like the others.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        Texture texture = image.Describe();
        texture.hasColorKey = c.textureKey;
        texture.colorKey = kKey;
        State s = TexturedState(&texture);
        s.colorKey = c.stateKey;
        s.zEnable = true;
        s.zWrite = true;
        s.zFunc = Compare::Always;
        Canvas canvas(4, 4, kBackground, 0x7777);
        DrawRect(s, canvas, 0, 0, 4, 4, 0.25f, 0xFFFFFFFF, true);
        EXPECT_EQ(canvas.Color(1, 1), c.discarded ? kBackground : kKey);
        // A discarded pixel must leave depth alone as well as colour; a drawn one stores 0.25 of
        // the 16-bit range, 16384.
        EXPECT_EQ(canvas.DepthAt(1, 1), c.discarded ? 0x7777 : 16384);
        EXPECT_EQ(canvas.Color(2, 1), image.texels[1 * 4 + 2]);
        EXPECT_EQ(canvas.DepthAt(2, 1), 16384);
    }
}

TEST(Texture, BilinearColourKeyDiscardsByNearestTexelWithoutKeyFringe) {
    constexpr uint16_t kKey = 0x001F, kRed = 0xF800;
    const TextureImage image{2, 2, {kKey, kRed, kRed, kRed}};
    Texture texture = image.Describe();
    texture.hasColorKey = true;
    texture.colorKey = kKey;
    State s = TexturedState(&texture);
    s.colorKey = true;
    s.magFilter = s.minFilter = Filter::Linear;
    s.addressU = s.addressV = Address::Clamp;
    Canvas canvas(8, 8, 0);
    DrawRect(s, canvas, 0, 0, 8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint16_t p = canvas.Color(x, y);
            // At (4,0) the nearest texel is red but plain bilinear would mix in 0.375 of the blue
            // key, so the key's share must be dropped. At (3,0) the nearest texel is the key, and
            // the pixel is discarded despite its red share.
            if (x < 4 && y < 4) {
                EXPECT_EQ(p, 0) << x << "," << y;  // nearest texel is the key
            } else {
                EXPECT_EQ(p, kRed) << x << "," << y;  // no blue from the key
            }
        }
    }
}

TEST(Texture, BlendModesCombineTexelAndDiffuse) {
    // Results are drawn with source-alpha blending over black, so alpha shows in the colour.
    struct Case {
        TextureBlend blend;
        PixelFormat format;
        uint16_t texel;
        uint32_t diffuse;
        double r, g, b, a;  // expected colour before blending and alpha, 0..255
    };
    // With Modulate, alpha comes from the texel if the format has it, else from the diffuse
    // colour; ModulateAlpha multiplies both. Four-bit alpha 8 expands to 0x88 = 136. Grey 128 is
    // stored in 565 as 16/31 and 32/63, which read back as 132 and 130. In the Add row red exceeds
    // 255 and clamps.
    const Case cases[] = {
        {TextureBlend::Modulate, PixelFormat::RGB565, 0xFFFF, 0x80FF8040, 255, 128, 64, 128},
        {TextureBlend::Modulate, PixelFormat::RGB565, Rgb565(128, 128, 128), 0xFFFFFFFF, 132, 130, 132, 255},
        {TextureBlend::Modulate, PixelFormat::ARGB4444, 0xFFFF, 0x80FF8040, 255, 128, 64, 255},
        {TextureBlend::Modulate, PixelFormat::ARGB4444, 0x8FFF, 0xFFFF8040, 255, 128, 64, 136},
        {TextureBlend::ModulateAlpha, PixelFormat::ARGB4444, 0x8FFF, 0x80FF8040, 255, 128, 64,
         136.0 * 128 / 255},
        {TextureBlend::Decal, PixelFormat::RGB565, 0xF800, 0x4000FF00, 255, 0, 0, 255},
        {TextureBlend::Copy, PixelFormat::ARGB4444, 0x8F00, 0xFF00FF00, 255, 0, 0, 136},
        {TextureBlend::Add, PixelFormat::RGB565, Rgb565(128, 0, 0), 0xFF900040, 255, 0, 64, 255},
    };
    for (const Case& c : cases) {
        const TextureImage image{1, 1, {c.texel}};
        const Texture texture = image.Describe(c.format);
        State s = TexturedState(&texture);
        s.textureBlend = c.blend;
        s.alphaBlend = true;
        s.srcBlend = Blend::SrcAlpha;
        s.destBlend = Blend::InvSrcAlpha;
        Canvas canvas(4, 4, 0);
        DrawRect(s, canvas, 0, 0, 4, 4, 0.5f, c.diffuse);
        const uint16_t p = canvas.Color(2, 2);
        // The black destination adds nothing, so the pixel is colour times alpha: in the
        // ModulateAlpha row 255 * 68.3 / 255 = 68.3 for red.
        const double k = c.a / 255.0;
        EXPECT_NEAR(Red8(p), c.r * k, 9.0) << static_cast<int>(c.blend) << " " << std::hex << c.texel;
        EXPECT_NEAR(Green8(p), c.g * k, 5.0) << static_cast<int>(c.blend) << " " << std::hex << c.texel;
        EXPECT_NEAR(Blue8(p), c.b * k, 9.0) << static_cast<int>(c.blend) << " " << std::hex << c.texel;
    }
}

// Texture of 16 rows whose red channel names the row.
TextureImage RowIndexTexture() {
    TextureImage image{1, 16, {}};
    for (int j = 0; j < 16; ++j) image.texels.push_back(Rgb565(j * 16, 0, 0));
    return image;
}

// Red j * 16 is stored as 2j in five bits, so halving the field returns the row: row 15 is stored
// as 30. This needs a texel that was not blended or tinted.
int RowOf(uint16_t pixel) {
    return (pixel >> 11) / 2;
}

TEST(Texture, PerspectiveCorrectionOnATiltedQuad) {
    // Far edge at the top (rhw 0.25, v 0), near edge at the bottom (rhw 1, v 1).
    const TextureImage image = RowIndexTexture();
    const Texture texture = image.Describe();
    const float farRhw = 0.25f, nearRhw = 1.0f;
    const Vertex quad[4] = {
        V(0, 0, 0.5f, 0xFFFFFFFF, 0.5f, 0, farRhw), V(4, 0, 0.5f, 0xFFFFFFFF, 0.5f, 0, farRhw),
        V(4, 16, 0.5f, 0xFFFFFFFF, 0.5f, 1, nearRhw), V(0, 16, 0.5f, 0xFFFFFFFF, 0.5f, 1, nearRhw)};
    State s = TexturedState(&texture);
    s.addressU = s.addressV = Address::Clamp;
    Canvas perspective(4, 16), affine(4, 16);
    s.perspective = true;
    Draw(s, perspective.Target(), nullptr, Primitive::TriangleFan, quad, 4);
    s.perspective = false;
    Draw(s, affine.Target(), nullptr, Primitive::TriangleFan, quad, 4);

    int compared = 0, ahead = 0;
    for (int y = 0; y < 16; ++y) {
        // Independent reference: v / w and 1 / w are linear in screen space.
        const double t = (y + 0.5) / 16.0;
        // The v of the far edge is 0, so its term drops out of the numerator. At y = 0, t =
        // 0.03125 gives 0.03125 / 0.2734 = 0.114, texel 1.83 and so row 1, where affine mapping
        // gives row 0.
        const double v = (t * 1.0 * nearRhw) / ((1 - t) * farRhw + t * nearRhw);
        const double texel = v * 16.0;
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(RowOf(affine.Color(x, y)), y) << "affine row " << y;
            const int p = RowOf(perspective.Color(x, y));
            EXPECT_GE(p, y) << "perspective lags behind affine at row " << y;
            // On a texel boundary rounding could pick either neighbour, so such samples are left
            // out.
            if (std::fabs(texel - std::round(texel)) > 1e-3) {
                EXPECT_EQ(p, static_cast<int>(std::floor(texel))) << "row " << y;
                ++compared;
            }
            ahead += p > y ? 1 : 0;
        }
    }
    // These floors stop the test passing without comparing anything; the reference puts rows 0 to
    // 14 ahead, 60 of the 64 pixels.
    EXPECT_GT(compared, 40);
    EXPECT_GT(ahead, 30);  // the near half of the texture fills most of the quad
}

TEST(Texture, PerspectiveWithEqualRhwMatchesAffine) {
    const TextureImage image = RowIndexTexture();
    const Texture texture = image.Describe();
    const Vertex tri[3] = {V(0, 0, 0.5f, 0xFFFFFFFF, 0, 0, 0.3f), V(8, 3, 0.5f, 0xFFFFFFFF, 1, 0.4f, 0.3f),
                           V(2, 16, 0.5f, 0xFFFFFFFF, 0.2f, 1, 0.3f)};
    State s = TexturedState(&texture);
    Canvas a(8, 16), b(8, 16);
    s.perspective = true;
    Draw(s, a.Target(), nullptr, Primitive::TriangleList, tri, 3);
    s.perspective = false;
    Draw(s, b.Target(), nullptr, Primitive::TriangleList, tri, 3);
    int differing = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) differing += a.Color(x, y) != b.Color(x, y) ? 1 : 0;
    }
    // Equal rhw cancels in the perspective division, so both images should agree; one pixel is
    // allowed for rounding at a texel boundary.
    EXPECT_LE(differing, 1);
}

TEST(Texture, MinificationAndMagnificationFiltersChosenByTexelDensity) {
    // Checkerboard of black and white texels: nearest keeps pure values, linear mixes.
    TextureImage image{8, 8, {}};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) image.texels.push_back(((x + y) % 2) ? 0xFFFF : 0x0000);
    }
    const Texture texture = image.Describe();
    auto mixedPixels = [&](Filter mag, Filter min, float size) {
        State s = TexturedState(&texture);
        s.magFilter = mag;
        s.minFilter = min;
        Canvas canvas(16, 16);
        // The rectangle runs from 0.3 to size: at 16 that is about 0.51 texels per pixel, at 5
        // about 1.7.
        DrawRect(s, canvas, 0.3f, 0.3f, size, size);
        int mixed = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const uint16_t p = canvas.Color(x, y);
                mixed += (p != 0 && p != 0xFFFF) ? 1 : 0;
            }
        }
        return mixed;
    };
    EXPECT_GT(mixedPixels(Filter::Linear, Filter::Nearest, 16), 0);  // magnified: linear
    EXPECT_EQ(mixedPixels(Filter::Nearest, Filter::Linear, 16), 0);  // magnified: nearest
    EXPECT_GT(mixedPixels(Filter::Nearest, Filter::Linear, 5), 0);   // minified: linear
    EXPECT_EQ(mixedPixels(Filter::Linear, Filter::Nearest, 5), 0);   // minified: nearest
}

}  // namespace
}  // namespace platform::raster::testing
