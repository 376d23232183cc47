// The sky with its cloud layer ("sky.lmo" and the cloud pictures) and the
// sea's water pictures (folder "Sea").
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/demodata/data_paths.h"
#include "tools/demodata/demodata.h"
#include "tools/demodata/model_kit.h"
#include "tools/demodata/models.h"

namespace demodata {
namespace {

constexpr float kPi = 3.14159265f;

// The sky colours the clouds are drawn over, one per cloud picture
// ("CLOUD0.bmp" is the model's own, 1 to 4 replace it).
constexpr Rgb kSkyColours[5] = {
    {113, 143, 201}, {135, 176, 232}, {97, 154, 208}, {101, 152, 231}, {104, 145, 198}};

// Soft cloud puffs on the sky colour; the picture tiles seamlessly.
Picture CloudPicture(int variant) {
    constexpr int kSize = 128;
    NoiseSource noise(1234u + static_cast<uint32_t>(variant) * 101u);
    struct Puff {
        float x, y, r;
    };
    std::vector<Puff> puffs;
    const int count = 14 + variant * 3;
    for (int i = 0; i < count; ++i) {
        puffs.push_back({static_cast<float>(noise.Next() % kSize), static_cast<float>(noise.Next() % kSize),
                         12.0f + static_cast<float>(noise.Next() % 26)});
    }
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float density = 0.0f;
            for (const Puff& puff : puffs) {
                float dx = std::fabs(static_cast<float>(x) - puff.x),
                      dy = std::fabs(static_cast<float>(y) - puff.y);
                dx = std::fmin(dx, kSize - dx);
                dy = std::fmin(dy, kSize - dy);
                const float d = std::sqrt(dx * dx + dy * dy) / puff.r;
                if (d < 1.0f) density += (1.0f - d * d) * (1.0f - d * d);
            }
            const float t = std::fmin(1.0f, density * 0.6f);
            p.Set(x, y, Opaque(Mix(kSkyColours[variant], {246, 246, 250}, t)));
        }
    }
    return p;
}

void WriteSky(const std::filesystem::path& install) {
    ModelKit kit("skypal.bmp", 8, 8);
    for (int n = 0; n < 5; ++n) kit.AddPicture("CLOUD" + std::to_string(n) + ".bmp", CloudPicture(n));
    const uint16_t cloud = kit.PictureMaterial("SKY CLOUD", {246, 246, 250}, "CLOUD0.bmp", true);
    // A cloud ceiling with a skirt that slopes down past the horizon, so
    // the sky and the sea together cover the whole view. The game recentres
    // the mesh, turns it a quarter about x (model z becomes world -y, model y
    // world z), scales it by 0.0576 (0.0432 with the software renderer)
    // across and 0.06 in height and lifts it 60 m: the ceiling stands 130 m
    // up and about 60 m out, the skirt's foot 10 m under the water about
    // 200 m out. Every face keeps a vertex within 100 m of the eye, the
    // camera's far distance, so none is dropped as too far.
    // Whole numbers throughout, so every compiler gives the same bytes.
    constexpr int kCells = 6;
    constexpr int kCeilingHalf = 1040;  // model units
    constexpr int kSkirtHalf = 3470;
    constexpr int kCeilingZ = -1167;
    constexpr int kFootZ = 1167;
    constexpr int kUvUnit = 1740;  // model units per texture repeat, about 100 m
    auto uv = [&](int x, int y) {
        return LmoUv{static_cast<float>(x) / kUvUnit, static_cast<float>(y) / kUvUnit};
    };
    MeshBuilder m("CLOUDS");
    // The ceiling: a grid of (kCells + 1) x (kCells + 1) vertices.
    for (int r = 0; r <= kCells; ++r) {
        for (int c = 0; c <= kCells; ++c) {
            const int x = -kCeilingHalf + 2 * kCeilingHalf * c / kCells;
            const int y = -kCeilingHalf + 2 * kCeilingHalf * r / kCells;
            m.Vertex({static_cast<float>(x), static_cast<float>(y), static_cast<float>(kCeilingZ)}, uv(x, y));
        }
    }
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            const auto n = static_cast<uint16_t>(r * (kCells + 1) + c);
            m.Quad(n, static_cast<uint16_t>(n + 1), static_cast<uint16_t>(n + kCells + 2),
                   static_cast<uint16_t>(n + kCells + 1), cloud);
        }
    }
    // The skirt: the ceiling's edge, walked round, joined to the same walk
    // scaled out to the foot.
    std::vector<std::pair<int, int>> edge;
    for (int c = 0; c < kCells; ++c) edge.push_back({c, 0});
    for (int r = 0; r < kCells; ++r) edge.push_back({kCells, r});
    for (int c = kCells; c > 0; --c) edge.push_back({c, kCells});
    for (int r = kCells; r > 0; --r) edge.push_back({0, r});
    std::vector<uint16_t> foot;
    for (const auto& [c, r] : edge) {
        const int x = -kSkirtHalf + 2 * kSkirtHalf * c / kCells;
        const int y = -kSkirtHalf + 2 * kSkirtHalf * r / kCells;
        foot.push_back(
            m.Vertex({static_cast<float>(x), static_cast<float>(y), static_cast<float>(kFootZ)}, uv(x, y)));
    }
    for (size_t i = 0; i < edge.size(); ++i) {
        const size_t j = (i + 1) % edge.size();
        const auto inner = [&](size_t k) {
            return static_cast<uint16_t>(edge[k].second * (kCells + 1) + edge[k].first);
        };
        m.Quad(inner(i), inner(j), foot[j], foot[i], cloud);
    }
    kit.AddMesh(m.Take());
    kit.AddNode("CLOUDS", "", {});
    kit.Write(install, "sky", "sky.lmo", 0, 0);
}

// One frame of rippling water; frames 0-17 are played back and forth.
Picture WaterFrame(int frame) {
    constexpr int kSize = 64;
    const float phase = 2.0f * kPi * static_cast<float>(frame) / 18.0f;
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = 2.0f * kPi * static_cast<float>(x) / kSize,
                        v = 2.0f * kPi * static_cast<float>(y) / kSize;
            const float h = std::sin(2 * u + v + phase) * 0.35f + std::sin(3 * v - u + 2 * phase) * 0.3f +
                            std::sin(5 * u + 4 * v - phase) * 0.2f +
                            std::sin(7 * v + 2 * u + 3 * phase) * 0.15f;
            const float t = (h + 1.0f) / 2.0f;
            p.Set(x, y, Opaque(Mix({18, 70, 118}, {96, 160, 200}, t * t)));
        }
    }
    return p;
}

Picture WaterLight() {
    constexpr int kSize = 64;
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = 2.0f * kPi * static_cast<float>(x) / kSize,
                        v = 2.0f * kPi * static_cast<float>(y) / kSize;
            const float a = std::fabs(std::sin(3 * u + std::sin(2 * v))),
                        b = std::fabs(std::sin(3 * v + std::sin(2 * u)));
            const float light = std::pow(1.0f - std::fmin(a, b), 6.0f);
            p.Set(x, y, Opaque(Mix({16, 24, 32}, {230, 240, 250}, light)));
        }
    }
    return p;
}

void WriteSea(const std::filesystem::path& install) {
    for (const char* depth : {"24", "8"}) {
        const std::filesystem::path dir = ObjectDir(install, "Sea", depth);
        const bool full = std::string(depth) == "24";
        auto write = [&](const std::string& file, const Picture& picture) {
            if (full)
                WriteBmp24(dir / file, picture);
            else
                WriteBmp8(dir / file, picture);
        };
        for (int i = 0; i < 18; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "ff%04d.bmp", 10 * (i + 1));
            write(name, WaterFrame(i));
        }
        write("WaterLight.bmp", WaterLight());
        write("Water.bmp", Picture(64, 64, {12, 40, 70}));
    }
}

}  // namespace

void WriteSkyAndSea(const std::filesystem::path& install) {
    WriteSky(install);
    WriteSea(install);
}

namespace {
const DemoWriterRegistration kRegistration("sky and sea", WriteSkyAndSea);
}  // namespace
}  // namespace demodata
