// Frame times of the 8-bit software rasteriser on the 3D device benchmark's
// fixed 640x480 scenes, against the 3D device's rasteriser on the same scenes
// in the same run. Prints both and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/soft/SoftRaster.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"
#include "bench_scenes.h"
#include "d3d/raster/rasterizer.h"

namespace {

namespace raster = platform::raster;
using raster::bench::kHeight;
using raster::bench::kWidth;
using raster::bench::Scene;

// The 3D device's rasteriser into a 16-bit colour and depth target.
class DeviceRenderer {
  public:
    // depth_ is sized from colour_, so colour_ must stay declared before it: members are built in
    // declaration order.
    DeviceRenderer() : colour_(static_cast<size_t>(kWidth) * kHeight), depth_(colour_.size()) {}

    // Copies the scene's state but keeps pointers to the scene and its texels, so the scene must
    // outlive every RenderFrame that follows. state_ also points at this object's own texture_, so
    // a copy of the renderer would still read the first one's texture.
    void Prepare(const Scene& scene) {
        scene_ = &scene;
        texture_.texels = reinterpret_cast<const uint8_t*>(scene.texture.texels.data());
        texture_.width = scene.texture.width;
        texture_.height = scene.texture.height;
        // The pitch is in bytes, two for each RGB565 texel: a 64-texel row gives 128.
        texture_.pitch = scene.texture.width * 2;
        texture_.format = raster::PixelFormat::RGB565;
        state_ = scene.state;
        // Must follow the copy of scene.state, which would otherwise overwrite the pointer.
        state_.texture = &texture_;
    }

    void RenderFrame() {
        // Zero is also the value Covered takes as not drawn, so the clear colour and that count
        // belong together.
        std::fill(colour_.begin(), colour_.end(), uint16_t{0});
        std::fill(depth_.begin(), depth_.end(), uint16_t{0xFFFF});
        raster::ColorTarget target{reinterpret_cast<uint8_t*>(colour_.data()), kWidth * 2, kWidth, kHeight,
                                   raster::PixelFormat::RGB565};
        raster::DepthTarget depth{reinterpret_cast<uint8_t*>(depth_.data()), kWidth * 2};
        for (const auto& d : scene_->draws) {
            raster::Draw(state_, target, &depth, scene_->primitive, scene_->vertices.data() + d.first,
                         d.count);
        }
        // Makes the compiler treat the buffers as read here, so it can't drop the drawing as
        // unused work.
        benchmark::ClobberMemory();
    }

    // Counts the pixels that are no longer zero after the last frame. A pixel drawn in pure black
    // is therefore not counted.
    size_t Covered() const {
        return colour_.size() - std::count(colour_.begin(), colour_.end(), uint16_t{0});
    }

  private:
    std::vector<uint16_t> colour_, depth_;
    raster::Texture texture_;
    raster::State state_;
    const Scene* scene_ = nullptr;
};

// How the game's software path draws the kind of surface a scene stands for.
enum class SoftKind { PerspectiveDepthTest, AffineWriteOnly, PerspectiveLitWriteOnly };

struct SoftScene {
    std::string name;
    const Scene* scene;
    SoftKind kind;
};

// Smallest p for which 2^p is at least n: 64 gives 6, 65 gives 7, and 1 or less gives 0. It is the
// exact logarithm only for powers of two.
int Log2(int n) {
    int p = 0;
    while ((1 << p) < n) ++p;
    return p;
}

// The software rasteriser into an 8-bit target with its 16-bit depth buffer;
// the scene's triangles become faces of one mesh, already projected.
class SoftRenderer {
  public:
    SoftRenderer() : colour_(static_cast<size_t>(kWidth) * kHeight) {
        // Fills the global light table with 16 brightness steps for each 8-bit value. Step 15
        // leaves the value as it is and step 0 leaves a sixteenth: for c = 200, step 7 gives 200 *
        // 8 / 16 = 100.
        for (int c = 0; c < 256; ++c) {
            for (int k = 0; k < 16; ++k) g_LightMap[c][k] = static_cast<uint8_t>((c * (k + 1)) >> 4);
        }
        // The far corner is the last pixel, not the size, hence the minus one.
        target_.SetViewport(0, 0, kWidth - 1, kHeight - 1);
        target_.SetPixelSize(1);
        target_.AllocBuffers();
    }

    // Converts the scene into the engine's own texture, mesh and faces. All of it is copied, so
    // unlike DeviceRenderer nothing here refers to the scene afterwards. The texture and mesh are
    // rebuilt on each call, which is why it belongs outside the timed loop.
    void Prepare(const SoftScene& soft) {
        kind_ = soft.kind;
        const Scene& scene = *soft.scene;
        // 8-bit texels from the 16-bit ones.
        auto texture = std::make_unique<Texture>();
        texture->width = scene.texture.width;
        texture->height = scene.texture.height;
        texture->log2Width = Log2(texture->width);
        // Works as a bit mask only if width times height is a power of two: 64 x 64 gives 4095,
        // twelve set bits.
        texture->mask = texture->width * texture->height - 1;
        texture->bytesPerPixel = 1;
        texture->pitch = texture->width;
        for (uint16_t t : scene.texture.texels) {
            // Folds red, green and blue into one byte with XOR, which gives varied values and not
            // a matching colour: 0xFFFF becomes 248 ^ 63 ^ 31 = 216. A texel that isn't black can
            // fold to zero, as 0x0021 does (1 ^ 1), and then Covered misses it.
            texture->pixels.push_back(
                static_cast<uint8_t>(((t >> 11) << 3) ^ ((t >> 5) & 0x3F) ^ (t & 0x1F)));
        }
        material_.texture = std::move(texture);

        mesh_ = std::make_unique<TriMesh>();
        const auto& vertices = scene.vertices;
        mesh_->screen.resize(vertices.size());
        mesh_->screenCount = mesh_->screenCapacity = static_cast<int32_t>(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            const raster::Vertex& v = vertices[i];
            ScreenVertex& s = mesh_->screen[i];
            s = ScreenVertex{};
            s.sx = v.sx;
            s.sy = v.sy;
            s.sz = v.sz;
            s.rhw = v.rhw;
            s.u = v.tu;
            s.v = v.tv;
            // The light level is the red byte of the diffuse colour scaled to 0..1, so 0x80 gives
            // about 0.50. Green and blue are ignored.
            s.light = static_cast<float>((v.diffuse >> 16) & 0xFF) / 255.0f;
        }
        std::vector<std::array<int32_t, 3>> triangles;
        // All draws share one vertex array in the mesh, so the indices are offset by the draw's
        // first vertex.
        for (const auto& d : scene.draws) {
            if (scene.primitive == raster::Primitive::TriangleStrip) {
                // A strip of n vertices gives n - 2 triangles: first = 10 and count = 4 give (10,
                // 11, 12) and (11, 12, 13). Fewer than three vertices give none.
                for (int i = 0; i + 2 < d.count; ++i)
                    triangles.push_back({d.first + i, d.first + i + 1, d.first + i + 2});
            } else {
                // A list takes three new vertices for each triangle, and a remainder is dropped: 7
                // vertices give 2 triangles.
                for (int i = 0; i + 2 < d.count; i += 3)
                    triangles.push_back({d.first + i, d.first + i + 1, d.first + i + 2});
            }
        }
        mesh_->faces.resize(triangles.size());
        mesh_->faceCount = static_cast<int32_t>(triangles.size());
        for (size_t f = 0; f < triangles.size(); ++f) {
            Face& face = mesh_->faces[f];
            // Faces hold plain pointers to the mesh and to material_, so they are valid only while
            // this renderer stays in place and mesh_ is not replaced.
            face.mesh = mesh_.get();
            face.material = &material_;
            face.draw = 1;
            // No clipping runs here: each triangle is entered as its own clipped polygon, with
            // indices into mesh_->screen.
            face.clippedCount = 3;
            for (int k = 0; k < 3; ++k) face.clipped[k] = triangles[f][static_cast<size_t>(k)];
        }
    }

    void RenderFrame() {
        std::memset(colour_.data(), 0, colour_.size());
        target_.SetBuffer(colour_.data(), kWidth);
        // The soft depth buffer starts from 0, where the device's starts from 0xFFFF.
        target_.ClearDepth(0);
        for (Face& face : mesh_->faces) {
            // Each kind pairs an edge setup with its own fill. The setup must come first, and when
            // it returns false the face is skipped. The fill's last argument is 0 for the
            // depth-tested kind and 1 for the write-only ones.
            switch (kind_) {
                case SoftKind::PerspectiveDepthTest:
                    if (face.SetupPerspectiveEdges(&target_)) face.FillPerspective(&target_, 0);
                    break;
                case SoftKind::AffineWriteOnly:
                    if (face.SetupAffineEdges(&target_)) face.FillAffine(&target_, 1);
                    break;
                case SoftKind::PerspectiveLitWriteOnly:
                    if (face.SetupPerspectiveLitEdges(&target_)) face.FillPerspectiveLit(&target_, 1);
                    break;
            }
        }
        benchmark::ClobberMemory();
    }

    size_t Covered() const { return colour_.size() - std::count(colour_.begin(), colour_.end(), uint8_t{0}); }

  private:
    std::vector<uint8_t> colour_;
    SoftRenderTarget target_;
    Material material_;
    std::unique_ptr<TriMesh> mesh_;
    SoftKind kind_ = SoftKind::PerspectiveDepthTest;
};

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Remembers the time of each measured run under its full name and leaves out aggregates such
    // as mean and median. With repetitions the last one overwrites the others. The base class
    // still prints the usual table.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Joins the two sets of times by name. The device time is looked up under the underlying
    // scene's name, so the "_underwater" row is compared with the same device run as the plain
    // one. A ratio above 1 means soft is slower: 6 ms against 4 ms prints 1.50.
    void PrintRatios(const std::vector<SoftScene>& scenes) const {
        std::printf("\n%-30s %12s %12s %10s\n", "scene", "soft (ms)", "device (ms)", "soft/device");
        for (const SoftScene& s : scenes) {
            const auto soft = times_.find("soft/" + s.name);
            const auto device = times_.find("device/" + s.scene->name);
            // A benchmark filter may have left out either side, and then there is no ratio to
            // print.
            if (soft == times_.end() || device == times_.end()) continue;
            std::printf("%-30s %12.3f %12.3f %10.2f\n", s.name.c_str(), soft->second, device->second,
                        soft->second / device->second);
        }
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // softScenes and the registered lambdas refer to elements of this vector, so it must stay
    // alive and unchanged until the benchmarks have run.
    const std::vector<Scene> scenes = raster::bench::MakeScenes();
    // The small triangles are model faces (perspective, depth tested); the
    // blended quads stand for the clouds and the strips for the sea above
    // water (affine, write-only); the sea under water is perspective lit.
    const std::vector<SoftScene> softScenes = {
        {scenes[0].name, &scenes[0], SoftKind::PerspectiveDepthTest},
        {scenes[1].name, &scenes[1], SoftKind::AffineWriteOnly},
        {scenes[2].name, &scenes[2], SoftKind::AffineWriteOnly},
        {scenes[2].name + "_underwater", &scenes[2], SoftKind::PerspectiveLitWriteOnly},
    };
    DeviceRenderer device;
    SoftRenderer soft;
    // One untimed frame per scene prints how much each rasteriser covers, so that a ratio between
    // unlike amounts of work shows up.
    for (const SoftScene& s : softScenes) {
        device.Prepare(*s.scene);
        device.RenderFrame();
        soft.Prepare(s);
        soft.RenderFrame();
        std::printf("%-30s covered pixels: soft %zu, device %zu\n", s.name.c_str(), soft.Covered(),
                    device.Covered());
    }
    for (const Scene& scene : scenes) {
        // Both captures are references, and scene names the vector's element, not a loop copy. All
        // device runs share one renderer, so each must call Prepare before its timed loop or it
        // would draw the scene of the run before.
        benchmark::RegisterBenchmark(("device/" + scene.name).c_str(), [&device,
                                                                        &scene](benchmark::State& state) {
            device.Prepare(scene);
            for (auto _ : state) device.RenderFrame();
        })->Unit(benchmark::kMillisecond);
    }
    for (const SoftScene& s : softScenes) {
        benchmark::RegisterBenchmark(("soft/" + s.name).c_str(), [&soft, &s](benchmark::State& state) {
            soft.Prepare(s);
            for (auto _ : state) soft.RenderFrame();
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The times exist only once the benchmarks have run through this reporter.
    reporter.PrintRatios(softScenes);
    benchmark::Shutdown();
    return 0;
}
