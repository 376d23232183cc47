// The common case (RGB565 texture wrapped on both axes) has its own eight-pixel
// writer; every other texture goes through the per-pixel writer. Both must
// draw the same pixels with the same colours, up to one step of rounding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "raster_test_support.h"

namespace platform::raster::testing {
namespace {

TextureImage NoiseTexture() {
    std::mt19937 random(5);
    TextureImage image{16, 16, {}};
    for (int i = 0; i < 256; ++i) image.texels.push_back(static_cast<uint16_t>(random()));
    return image;
}

int ChannelDistance(uint16_t a, uint16_t b) {
    return std::max({std::abs((a >> 11) - (b >> 11)), std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) / 2,
                     std::abs((a & 31) - (b & 31))});
}

TEST(WriterPaths, WrappedFastTextureMatchesGenericSampling) {
    const TextureImage image = NoiseTexture();
    const Texture texture = image.Describe();
    struct Case {
        Filter filter;
        bool perspective;
        bool specular;
        bool depth;
        bool blend;
        Blend src, dest;
    };
    const Case cases[] = {
        {Filter::Nearest, false, false, false, false, Blend::One, Blend::Zero},
        {Filter::Linear, false, false, false, false, Blend::One, Blend::Zero},
        {Filter::Linear, true, true, true, false, Blend::One, Blend::Zero},
        {Filter::Nearest, true, false, true, true, Blend::One, Blend::One},
        {Filter::Linear, false, true, false, true, Blend::SrcAlpha, Blend::One},
        {Filter::Linear, true, false, true, true, Blend::SrcAlpha, Blend::InvSrcAlpha},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> position(-4.0f, 36.0f), inside(0.1f, 0.9f), rhw(0.2f, 1.0f),
        depth(0.0f, 1.0f);
    for (const Case& c : cases) {
        // Texture coordinates stay inside the texture, where wrapping and mirroring fetch the same texels.
        std::vector<Vertex> vertices;
        for (int i = 0; i < 60; ++i) {
            vertices.push_back(V(position(random), position(random), depth(random), random() | 0x40000000u,
                                 inside(random), inside(random), rhw(random), random() & 0x3F3F3Fu));
        }
        State s = PlainState();
        s.texture = &texture;
        s.magFilter = s.minFilter = c.filter;
        s.perspective = c.perspective;
        s.specular = c.specular;
        s.zEnable = s.zWrite = c.depth;
        s.alphaBlend = c.blend;
        s.srcBlend = c.src;
        s.destBlend = c.dest;
        Canvas fast(33, 31, 0x4208, 0xFFFF), generic(33, 31, 0x4208, 0xFFFF);
        DepthTarget fastDepth = fast.Depth(), genericDepth = generic.Depth();
        s.addressU = s.addressV = Address::Wrap;
        Draw(s, fast.Target(), &fastDepth, Primitive::TriangleList, vertices.data(),
             static_cast<int>(vertices.size()));
        s.addressU = s.addressV = Address::Mirror;
        Draw(s, generic.Target(), &genericDepth, Primitive::TriangleList, vertices.data(),
             static_cast<int>(vertices.size()));
        int far = 0;
        for (int y = 0; y < 31; ++y) {
            for (int x = 0; x < 33; ++x) {
                EXPECT_EQ(fast.DepthAt(x, y), generic.DepthAt(x, y)) << x << "," << y;
                // Overlapping blended triangles can compound one step of rounding.
                far += ChannelDistance(fast.Color(x, y), generic.Color(x, y)) > (c.blend ? 2 : 1) ? 1 : 0;
            }
        }
        // Nearest sampling within 1/256 texel of a texel edge may pick the neighbour.
        EXPECT_LE(far, c.filter == Filter::Nearest ? 10 : 0)
            << static_cast<int>(c.filter) << " " << c.perspective << " " << c.blend;
        EXPECT_TRUE(fast.GuardIntact());
    }
}

}  // namespace
}  // namespace platform::raster::testing
