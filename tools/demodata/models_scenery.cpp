// The sky with its cloud layer ("sky.lmo" and the cloud pictures) and the
// sea's water pictures (folder "Sea").
#include <cmath>
#include <cstdio>
#include <string>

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
    const int count = 10 + variant * 4;
    for (int i = 0; i < count; ++i) {
        puffs.push_back({static_cast<float>(noise.Next() % kSize), static_cast<float>(noise.Next() % kSize),
                         8.0f + static_cast<float>(noise.Next() % 14)});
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
                if (d < 1.0f) density += (1.0f - d * d);
            }
            const float t = std::fmin(1.0f, density * 0.8f);
            p.Set(x, y, Opaque(Mix(kSkyColours[variant], {246, 246, 250}, t)));
        }
    }
    return p;
}

void WriteSky(const std::filesystem::path& install) {
    ModelKit kit("skypal.bmp", 8, 8);
    for (int n = 0; n < 5; ++n) kit.AddPicture("CLOUD" + std::to_string(n) + ".bmp", CloudPicture(n));
    const uint16_t cloud = kit.PictureMaterial("SKY CLOUD", {246, 246, 250}, "CLOUD0.bmp", true);
    // A flat layer in the model's x-y plane: the game turns it a quarter
    // about x, scales it to about 200 m across and lifts it 60 m.
    // Whole numbers throughout, so every compiler gives the same bytes.
    constexpr int kCells = 7;
    constexpr int kCellSize = 500;
    constexpr int kHalf = kCells * kCellSize / 2;
    constexpr int kRepeats = 4;
    MeshBuilder m("CLOUDS");
    for (int r = 0; r <= kCells; ++r) {
        for (int c = 0; c <= kCells; ++c) {
            m.Vertex(
                {static_cast<float>(c * kCellSize - kHalf), static_cast<float>(r * kCellSize - kHalf), 0.0f},
                {static_cast<float>(c * kRepeats) / kCells, static_cast<float>(r * kRepeats) / kCells});
        }
    }
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            const auto n = static_cast<uint16_t>(r * (kCells + 1) + c);
            m.Quad(n, static_cast<uint16_t>(n + 1), static_cast<uint16_t>(n + kCells + 2),
                   static_cast<uint16_t>(n + kCells + 1), cloud);
        }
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
