/*
 * Builds three scenes as ready-to-draw data: render state, one RGB565 texture, screen-space
 * vertices and the ranges to draw. Random values come from generators with fixed seeds, so
 * repeated runs of a build measure the same picture. Each builder starts from MeshState and
 * changes only what its scene needs. Vertices are already projected, with rhw as the reciprocal
 * depth for perspective, so no transform is left to the renderer.
 */
#include "bench_scenes.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace platform::raster::bench {

namespace {

// Red and green are seeded noise and blue is an x ^ y pattern, masked to 5, 6 and 5 bits and
// packed as RGB565. At x = 5, y = 3 blue is 6. Texels are stored row by row without padding.
TextureData NoiseTexture(int size, uint32_t seed) {
    std::mt19937 random(seed);
    TextureData t{size, size, {}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint32_t r = (x * 7 + random() % 64) & 0x1F, g = (y * 5 + random() % 64) & 0x3F,
                           b = (x ^ y) & 0x1F;
            t.texels.push_back(static_cast<uint16_t>((r << 11) | (g << 5) | b));
        }
    }
    return t;
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// The game's default render states for textured meshes.
State MeshState() {
    State s;
    s.shade = Shade::Gouraud;
    s.cull = Cull::None;
    s.zEnable = true;
    s.zWrite = true;
    s.zFunc = Compare::LessEqual;
    s.perspective = true;
    s.specular = true;
    s.magFilter = s.minFilter = Filter::Linear;
    s.textureBlend = TextureBlend::Modulate;
    s.addressU = s.addressV = Address::Wrap;
    return s;
}

Scene SmallTriangles() {
    Scene scene;
    scene.name = "small_textured_triangles";
    scene.state = MeshState();
    scene.texture = NoiseTexture(64, 1);
    scene.primitive = Primitive::TriangleList;
    std::mt19937 random(42);
    // Positions stop 20 short of the right and bottom edges and sizes stay below 18, so every
    // triangle lies inside the frame and none needs clipping.
    std::uniform_real_distribution<float> x(0, kWidth - 20), y(0, kHeight - 20), size(6, 18), z(0.1f, 0.9f),
        rhw(0.7f, 1.0f), uv(0, 4);
    for (int i = 0; i < 4000; ++i) {
        const float cx = x(random), cy = y(random), s = size(random), depth = z(random);
        const float u0 = uv(random), v0 = uv(random);
        // A face of a textured model: a small patch of the texture, about a texel per pixel.
        const float corners[3][2] = {{0, 0}, {1, 0.3f}, {0.4f, 1}};
        for (const auto& c : corners) {
            const uint32_t light = 128 + random() % 128;
            // Dividing by the texture's 64 texels keeps the scale at one: a triangle 16 pixels
            // wide spans 16 / 64 = 0.25 of the texture, or 16 texels.
            scene.vertices.push_back(Vertex{cx + c[0] * s, cy + c[1] * s, depth, rhw(random),
                                            Argb(255, light, light, light), Argb(255, 16, 16, 16),
                                            u0 + c[0] * s / 64.0f, v0 + c[1] * s / 64.0f});
        }
    }
    scene.draws.push_back({0, static_cast<int>(scene.vertices.size())});
    return scene;
}

Scene BlendedQuads() {
    Scene scene;
    scene.name = "blended_quads";
    scene.state = MeshState();
    // Without a depth test or depth writes every quad is blended over those before it, so the
    // order of the vertices decides the picture.
    scene.state.zEnable = false;
    scene.state.zWrite = false;
    scene.state.specular = false;
    scene.state.perspective = false;
    scene.state.alphaBlend = true;
    scene.state.srcBlend = Blend::SrcAlpha;
    scene.state.destBlend = Blend::InvSrcAlpha;
    scene.texture = NoiseTexture(128, 2);
    scene.primitive = Primitive::TriangleList;
    for (int i = 0; i < 12; ++i) {
        // Each quad is shifted from the last but stays in the frame: the twelfth runs from (197,
        // 126) to (617, 456), with alpha 96 + 88 = 184.
        const float x0 = 10.0f + 17.0f * i, y0 = 5.0f + 11.0f * i, x1 = x0 + 420.0f, y1 = y0 + 330.0f;
        const uint32_t c = Argb(96 + 8 * i, 255, 200 - 10 * i, 100 + 10 * i);
        const Vertex q[4] = {{x0, y0, 0.5f, 1, c, 0, 0, 0},
                             {x1, y0, 0.5f, 1, c, 0, 3, 0},
                             {x1, y1, 0.5f, 1, c, 0, 3, 2.5f},
                             {x0, y1, 0.5f, 1, c, 0, 0, 2.5f}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        for (int k : {0, 1, 2, 0, 2, 3}) scene.vertices.push_back(q[k]);
    }
    scene.draws.push_back({0, static_cast<int>(scene.vertices.size())});
    return scene;
}

Scene Sea() {
    Scene scene;
    scene.name = "sea_strips";
    scene.state = MeshState();
    scene.texture = NoiseTexture(128, 3);
    scene.primitive = Primitive::TriangleStrip;
    // An 18 x 18 grid on the water plane seen from above the surface, projected.
    constexpr int kGrid = 18;
    constexpr float kCell = 8.0f, kEyeHeight = 6.0f, kFocal = 320.0f, kNear = 1.0f, kFar = 200.0f;
    auto project = [&](int i, int j) {
        // Columns are centred on 8.5, so wx runs from -149.6 to 149.6. Even in the farthest row
        // (wz = 124.4) that projects to about -65 to 705, past both sides of the screen; nearer
        // rows reach much further out.
        const float wx = (i - (kGrid - 1) / 2.0f) * kCell * 2.2f;
        const float wz = 2.0f + j * kCell * 0.9f;
        const float wave = 0.4f * std::sin(0.7f * i) * std::cos(0.5f * j);
        const float depthRatio = 1.0f / wz;
        Vertex v;
        v.sx = kWidth / 2.0f + kFocal * wx * depthRatio;
        v.sy = kHeight * 0.05f + kFocal * (kEyeHeight + wave) * depthRatio * 1.6f - 30.0f;
        // Depth grows linearly with distance, from about 0.005 in the first row to 0.62 in the
        // last, so it stays within 0 to 1.
        v.sz = (wz - kNear) / (kFar - kNear);
        v.rhw = depthRatio;
        const uint32_t light = 160 + static_cast<uint32_t>(80 * std::fabs(std::sin(0.3f * i + 0.2f * j)));
        v.diffuse = Argb(255, light, light, light);
        v.specular = Argb(255, 20, 20, 20);
        v.tu = static_cast<float>(i);
        v.tv = static_cast<float>(j);
        return v;
    };
    // One strip per pair of neighbouring rows, alternating between them. 18 columns give 36
    // vertices and 34 triangles, and the 17 strips are separate draws so that no triangle joins
    // one to the next.
    for (int j = 0; j + 1 < kGrid; ++j) {
        const int first = static_cast<int>(scene.vertices.size());
        for (int i = 0; i < kGrid; ++i) {
            scene.vertices.push_back(project(i, j));
            scene.vertices.push_back(project(i, j + 1));
        }
        scene.draws.push_back({first, 2 * kGrid});
    }
    return scene;
}

}  // namespace

std::vector<Scene> MakeScenes() {
    return {SmallTriangles(), BlendedQuads(), Sea()};
}

}  // namespace platform::raster::bench
