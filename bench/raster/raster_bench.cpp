// Frame times of the rasteriser on fixed scenes, against Mesa's software
// renderer on the same scenes in the same run. Prints both and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_scenes.h"
#include "rasterizer.h"
#include "reference_renderer.h"

namespace platform::raster::bench {
namespace {

// Holds the colour and depth buffers and feeds a scene to Draw. Prepare must come before
// RenderFrame, and the scene must outlive its use, since only pointers to it and its texels are
// kept.
class OurRenderer {
  public:
    // depth_ takes its size from color_, which works because color_ is declared first.
    OurRenderer() : color_(static_cast<size_t>(kWidth) * kHeight), depth_(color_.size()) {}

    void Prepare(const Scene& scene) {
        scene_ = &scene;
        texture_.texels = reinterpret_cast<const uint8_t*>(scene.texture.texels.data());
        texture_.width = scene.texture.width;
        texture_.height = scene.texture.height;
        // The pitch is in bytes, two per RGB565 texel: a texture 64 wide has a pitch of 128.
        texture_.pitch = scene.texture.width * 2;
        texture_.format = PixelFormat::RGB565;
        // The state is copied so that the texture pointer can be set without changing the const
        // scene.
        state_ = scene.state;
        state_.texture = &texture_;
    }

    // Clearing is part of the timed frame, as it is in the reference renderer. Depth starts at
    // 0xFFFF, the farthest value, so the first surface at a pixel passes a less-or-equal test.
    void RenderFrame() {
        std::fill(color_.begin(), color_.end(), uint16_t{0});
        std::fill(depth_.begin(), depth_.end(), uint16_t{0xFFFF});
        ColorTarget target{reinterpret_cast<uint8_t*>(color_.data()), kWidth * 2, kWidth, kHeight,
                           PixelFormat::RGB565};
        DepthTarget depth{reinterpret_cast<uint8_t*>(depth_.data()), kWidth * 2};
        for (const DrawCall& d : scene_->draws) {
            Draw(state_, target, &depth, scene_->primitive, scene_->vertices.data() + d.first, d.count);
        }
        // Makes the compiler treat the pixels as read, so the drawing cannot be dropped as unused
        // work.
        benchmark::ClobberMemory();
    }

    const std::vector<uint16_t>& pixels() const { return color_; }

  private:
    std::vector<uint16_t> color_, depth_;
    Texture texture_;
    State state_;
    const Scene* scene_ = nullptr;
};

// Share of pixels whose channels agree within one 5-bit step, and of covered pixels.
void CompareImages(const Scene& scene, const std::vector<uint16_t>& ours,
                   const std::vector<uint16_t>& reference) {
    size_t close = 0, coveredOurs = 0, coveredReference = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const int a = ours[i], b = reference[i];
        // Green has 6 bits, so two of its steps equal one 5-bit step. Channels 16, 32, 16 against
        // 15, 30, 15 still agree; a green of 29 would not.
        const bool near = std::abs((a >> 11) - (b >> 11)) <= 1 &&
                          std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) <= 2 &&
                          std::abs((a & 31) - (b & 31)) <= 1;
        close += near ? 1 : 0;
        // Both renderers clear to 0, so a pixel that is not 0 was drawn on.
        coveredOurs += a != 0 ? 1 : 0;
        coveredReference += b != 0 ? 1 : 0;
    }
    std::printf("%-26s pixels agreeing with the reference: %5.1f%%  covered: ours %zu, reference %zu\n",
                scene.name.c_str(), 100.0 * close / ours.size(), coveredOurs, coveredReference);
}

// Frame time of a renderer, the fastest of a few frames.
template <typename Renderer>
double FastestFrameMs(Renderer& renderer, const Scene& scene, int frames) {
    // Scene setup stays outside the timed part, so its conversions and uploads do not count.
    renderer.Prepare(scene);
    renderer.RenderFrame();  // warm caches
    double best = 1e300;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        renderer.RenderFrame();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

// Both renderers in alternation, scene by scene and round by round, so load
// from elsewhere on the machine hits both alike; the fastest frame of each.
void CompareInterleaved(OurRenderer& ours, ReferenceRenderer& mesa, const std::vector<Scene>& scenes,
                        int rounds) {
    // The huge start value makes the first measured frame replace it.
    std::vector<double> bestOurs(scenes.size(), 1e300), bestMesa(scenes.size(), 1e300);
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < scenes.size(); ++i) {
            // Each visit prepares the scene again, draws one untimed frame and times three. 20
            // rounds therefore give 60 timed frames per scene and renderer.
            bestOurs[i] = std::min(bestOurs[i], FastestFrameMs(ours, scenes[i], 3));
            bestMesa[i] = std::min(bestMesa[i], FastestFrameMs(mesa, scenes[i], 3));
        }
    }
    std::printf("\ninterleaved, fastest frame of %d rounds, ms\n", rounds);
    std::printf("%-26s %10s %10s %10s\n", "scene", "ours", "mesa", "mesa/ours");
    for (size_t i = 0; i < scenes.size(); ++i) {
        // The ratio is Mesa's time over ours: 4 ms against 2 ms prints 2.00, so above 1 ours is
        // faster.
        std::printf("%-26s %10.3f %10.3f %10.2f\n", scenes[i].name.c_str(), bestOurs[i], bestMesa[i],
                    bestMesa[i] / bestOurs[i]);
    }
}

// Computes the "min" statistic over the repetitions. The list must not be empty, because the
// result of min_element is dereferenced unchecked.
double Fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// Prints the usual console table while also keeping the best times per benchmark, which
// PrintRatios pairs up by scene name after the run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Only plain runs and the "min" aggregate are times worth comparing. A standard
            // deviation, for instance, is usually far smaller than a frame time and would win the
            // minimum below.
            const bool fastest = run.run_type == Run::RT_Iteration ||
                                 (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min");
            if (!fastest) continue;
            // The fastest repetition: the least disturbed by other load on the machine.
            const std::string name = run.run_name.function_name;
            // try_emplace inserts the start values only for a new name and otherwise returns the
            // entry already there.
            auto& t = times_.try_emplace(name, Times{1e300, 1e300}).first->second;
            // Real and CPU time are minimised separately, so the two may come from different runs.
            // Both are per iteration, in the benchmark's unit of milliseconds.
            t.real = std::min(t.real, run.GetAdjustedRealTime());
            t.cpu = std::min(t.cpu, run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios(const std::vector<Scene>& scenes) const {
        std::printf("\nfastest repetition of each, ms (cpu: all threads of the process)\n");
        std::printf("%-26s %10s %10s %10s %10s %10s %10s\n", "scene", "ours real", "mesa real", "ratio",
                    "ours cpu", "mesa cpu", "ratio");
        for (const Scene& s : scenes) {
            const auto ours = times_.find("ours/" + s.name), mesa = times_.find("mesa/" + s.name);
            // A filter may have left out one side or both; such a scene gets no row, as there is
            // nothing to divide.
            if (ours == times_.end() || mesa == times_.end()) continue;
            const Times& o = ours->second;
            const Times& m = mesa->second;
            std::printf("%-26s %10.3f %10.3f %10.2f %10.3f %10.3f %10.2f\n", s.name.c_str(), o.real, m.real,
                        m.real / o.real, o.cpu, m.cpu, m.cpu / o.cpu);
        }
    }

  private:
    struct Times {
        double real, cpu;
    };
    std::map<std::string, Times> times_;
};

}  // namespace
}  // namespace platform::raster::bench

int main(int argc, char** argv) {
    using namespace platform::raster::bench;
    // The benchmarks registered below hold references to these scenes and to both renderers, so
    // all of them live until main returns.
    const std::vector<Scene> scenes = MakeScenes();
    OurRenderer ours;
    ReferenceRenderer mesa;
    if (!mesa.ok()) {
        std::fprintf(stderr, "cannot create the off-screen reference context\n");
        return 1;
    }
    // The images are compared before any timing, to show that both renderers draw the same thing.
    for (const Scene& scene : scenes) {
        ours.Prepare(scene);
        ours.RenderFrame();
        mesa.Prepare(scene);
        mesa.RenderFrame();
        CompareImages(scene, ours.pixels(), mesa.pixels());
    }
    for (const Scene& scene : scenes) {
        benchmark::RegisterBenchmark(("ours/" + scene.name).c_str(),
                                     [&ours, &scene](benchmark::State& state) {
                                         // All scenes share one renderer, so each benchmark has to
                                         // prepare its own first, ahead of the timed loop.
                                         ours.Prepare(scene);
                                         for (auto _ : state) ours.RenderFrame();
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime()
            ->Repetitions(5)
            ->ComputeStatistics("min", Fastest)
            ->DisplayAggregatesOnly(true);
        benchmark::RegisterBenchmark(("mesa/" + scene.name).c_str(),
                                     [&mesa, &scene](benchmark::State& state) {
                                         mesa.Prepare(scene);
                                         for (auto _ : state) mesa.RenderFrame();
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime()
            ->Repetitions(5)
            ->ComputeStatistics("min", Fastest)
            ->DisplayAggregatesOnly(true);
    }
    // A filter picks single benchmarks (e.g. for profiling): no interleaved comparison then.
    // --compare_only runs the interleaved comparison alone.
    bool filtered = false, compareOnly = false;
    // Starts at 1 to keep the program name. The loop closes the gap left by --compare_only: "prog
    // --compare_only --benchmark_min_time=1" becomes two arguments, so the library sees only its
    // own flags.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        filtered |= arg.rfind("--benchmark_filter", 0) == 0;
        if (arg == "--compare_only") {
            compareOnly = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    if (!compareOnly) {
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios(scenes);
    }
    if (!filtered) CompareInterleaved(ours, mesa, scenes, 20);
    benchmark::Shutdown();
    return 0;
}
