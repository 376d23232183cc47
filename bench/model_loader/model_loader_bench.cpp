// Loads a set of model files with our loader and, in the same run, with the
// reference importer, cold (a new world or importer for every load) and warm
// (one kept across loads), and prints the ratio of the two per file.
//
// The files are the whole demo model set (every model the game loads, from the
// data generator), and, generated with the tests' model writer, a small box,
// two textured grids, an animated model and a model of 32,000 animated objects.
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "LIBWIN/engine/anim/KeyframeSet.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "LIBWIN/engine/scene/World.h"
#include "tests/LIBWIN/loader/ModelWriter.h"
#include "tools/demodata/demodata.h"

namespace {

using namespace modelwriter;

// Times model loads in two matched families of benchmarks, Ours and Reference, that read the same
// files from disk. Two lists, Files and DemoModels, are written to temporary folders on first use
// and kept for the whole run; a per-file benchmark picks its file by index. RatioReporter collects
// the times by benchmark name while the runs go on, and main has it pair the names and print the
// ratios afterwards. main then removes both folders, finding them from the first path in each
// list.
struct ModelFile {
    std::string name;
    std::string path;
};

// Twelve boxes in one chain: node 0 has no parent (0xFFFF) and each later node hangs from the one
// before it, so node 11 sits under eleven ancestors. Every node has a move and a turn track of 11
// keys, at frames 0, 10 and so on to 100.
Chunk AnimatedModel() {
    const float quarter = std::numbers::pi_v<float> / 2;
    std::vector<Chunk> objects;
    std::vector<Chunk> nodes;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "part" + std::to_string(i);
        objects.push_back(BoxObject(name, 1, static_cast<float>(i)));
        std::vector<KeySpec> moves, turns;
        for (uint32_t f = 0; f <= 100; f += 10) {
            moves.push_back({f, {static_cast<float>(f) / 10, 0, static_cast<float>(i)}, 0x1, {0.2f}});
            // The first key has angle 0 and the other ten a quarter of a right angle, 22.5
            // degrees, with 0, 0, 1 as the axis.
            turns.push_back({f, {f == 0 ? 0.0f : quarter / 4, 0, 0, 1}});
        }
        nodes.push_back(ObjectNode(i, name, i == 0 ? 0xFFFF : static_cast<uint16_t>(i - 1),
                                   {Track(0xB020, moves), Track(0xB021, turns)}));
    }
    return Model(std::move(objects), {Keyframes(0, 100, std::move(nodes))});
}

// Many small objects, each animated by a node of its own that names it: the
// shape of a scene exported as one file.
Chunk ManyObjectsModel(int count) {
    std::vector<Chunk> objects;
    std::vector<Chunk> nodes;
    for (int i = 0; i < count; ++i) {
        const std::string name = "obj" + std::to_string(i);
        // Lays the objects out in rows of 200, one unit apart: object 450 lands at x 50, z 2, and
        // 32,000 objects fill 160 rows.
        const float x = static_cast<float>(i % 200);
        const float z = static_cast<float>(i / 200);
        objects.push_back(MeshObject(name, {{x, 0, z}, {x + 1, 0, z}, {x, 1, z}}, {{0, 1, 2}}));
        // All nodes are roots, so the load is one of many names and not of deep nesting. Each
        // moves its object up by one unit between frames 0 and 50.
        nodes.push_back(ObjectNode(i, name, 0xFFFF, {Track(0xB020, {{0, {x, 0, z}}, {50, {x, 1, z}}})}));
    }
    return Model(std::move(objects), {Keyframes(0, 50, std::move(nodes))});
}

const std::vector<ModelFile>& Files() {
    // The static is filled on the first call only, so later calls return the same paths in the
    // same order. The process id in the folder name keeps two runs at the same time apart.
    static const std::vector<ModelFile> files = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("model-loader-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::vector<ModelFile> out;
        auto add = [&](const std::string& name, const Chunk& model) {
            const std::string path = (dir / (name + ".lmo")).string();
            SaveFile(path, Serialize(model));
            out.push_back({name, path});
        };
        // The order of these calls is the benchmark argument: box is 0 and objects32k is 4. A file
        // added here also needs the count in FileArgs raised, or it is never run.
        add("box", Model({BoxObject("box", 1, 0)}));
        add("grid32",
            Model({MaterialEntry({"skin", 90, 90, 200, false, "skin.bmp"}), GridObject("grid", 32, "SKIN")}));
        add("grid160", Model({MaterialEntry({"skin", 90, 90, 200, false, "skin.bmp"}),
                              GridObject("grid", 160, "SKIN")}));
        add("animated", AnimatedModel());
        add("objects32k", ManyObjectsModel(32000));
        return out;
    }();
    return files;
}

void RemoveGroup(World& world, ObjectGroup* group) {
    // The group leaves the world's list before it is deleted; otherwise the list would keep a
    // pointer to freed memory.
    world.groups.Remove(group);
    delete group;
}

void OursCold(benchmark::State& state) {
    // Fetched ahead of the loop, so that writing the files on first use is not timed.
    const ModelFile& file = Files()[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        // Built and destroyed inside the loop, so each iteration pays for the world's setup and
        // teardown as well as the load.
        World world;
        const int32_t result = world.LoadModel(file.path.c_str(), nullptr, 3);
        if (result < 1) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(file.name);
}

void OursWarm(benchmark::State& state) {
    const ModelFile& file = Files()[static_cast<size_t>(state.range(0))];
    World world;
    for (auto _ : state) {
        // The world outlives the loop, so every load gets a fresh group that can be taken out
        // again. Without the removal the groups would pile up from one iteration to the next.
        auto* group = new ObjectGroup();
        const int32_t result = world.LoadModel(file.path.c_str(), group, 3);
        if (result < 1) state.SkipWithError("load failed");
        RemoveGroup(world, group);
    }
    state.SetLabel(file.name);
}

void ReferenceCold(benchmark::State& state) {
    const ModelFile& file = Files()[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        Assimp::Importer importer;
        // Flags of 0 ask for no post-processing, so only the import itself is timed. The importer
        // owns the scene and frees it when it goes out of scope, within the iteration.
        const aiScene* scene = importer.ReadFile(file.path, 0);
        if (scene == nullptr) state.SkipWithError(importer.GetErrorString());
        benchmark::DoNotOptimize(scene);
    }
    state.SetLabel(file.name);
}

void ReferenceWarm(benchmark::State& state) {
    const ModelFile& file = Files()[static_cast<size_t>(state.range(0))];
    Assimp::Importer importer;
    for (auto _ : state) {
        const aiScene* scene = importer.ReadFile(file.path, 0);
        if (scene == nullptr) state.SkipWithError(importer.GetErrorString());
        benchmark::DoNotOptimize(scene);
        // The counterpart of RemoveGroup in OursWarm: both warm loops include the release of what
        // they loaded. The scene pointer is invalid from here on.
        importer.FreeScene();
    }
    state.SetLabel(file.name);
}

// Every model of the demo data set, once per iteration.
const std::vector<std::string>& DemoModels() {
    static const std::vector<std::string> files = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("model-loader-demo-" + std::to_string(::getpid()));
        demodata::WriteAll(dir);
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            // Takes only model files that lie directly in a folder named 24; main relies on that
            // depth when it cleans up.
            if (entry.path().extension() == ".lmo" && entry.path().parent_path().filename() == "24") {
                out.push_back(entry.path().string());
            }
        }
        // Directory iteration has no defined order, so sorting gives every benchmark the same
        // sequence of loads.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return files;
}

void OursDemoSetCold(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& path : DemoModels()) {
            // One world per model, not per iteration, so nothing carries over from one file to the
            // next.
            World world;
            if (world.LoadModel(path.c_str(), nullptr, 3) < 1) state.SkipWithError("load failed");
        }
    }
    state.counters["models"] = static_cast<double>(DemoModels().size());
}

void OursDemoSetWarm(benchmark::State& state) {
    // Shared by all models and all iterations; each group is removed before the next file is
    // loaded.
    World world;
    for (auto _ : state) {
        for (const std::string& path : DemoModels()) {
            auto* group = new ObjectGroup();
            if (world.LoadModel(path.c_str(), group, 3) < 1) state.SkipWithError("load failed");
            RemoveGroup(world, group);
        }
    }
    state.counters["models"] = static_cast<double>(DemoModels().size());
}

void ReferenceDemoSetCold(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& path : DemoModels()) {
            Assimp::Importer importer;
            if (importer.ReadFile(path, 0) == nullptr) state.SkipWithError(importer.GetErrorString());
        }
    }
    state.counters["models"] = static_cast<double>(DemoModels().size());
}

void ReferenceDemoSetWarm(benchmark::State& state) {
    Assimp::Importer importer;
    for (auto _ : state) {
        for (const std::string& path : DemoModels()) {
            if (importer.ReadFile(path, 0) == nullptr) state.SkipWithError(importer.GetErrorString());
            importer.FreeScene();
        }
    }
    state.counters["models"] = static_cast<double>(DemoModels().size());
}

// PrintRatios labels these times ms and the per-file ones us without converting, so a unit changed
// here or in FileArgs must be changed there too.
BENCHMARK(OursDemoSetCold)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceDemoSetCold)->Unit(benchmark::kMillisecond);
BENCHMARK(OursDemoSetWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceDemoSetWarm)->Unit(benchmark::kMillisecond);

void FileArgs(benchmark::internal::Benchmark* b) {
    // One run for each entry of Files(), which gives names such as OursCold/0 to OursCold/4.
    for (int i = 0; i < 5; ++i) b->Arg(i);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(OursCold)->Apply(FileArgs);
BENCHMARK(ReferenceCold)->Apply(FileArgs);
BENCHMARK(OursWarm)->Apply(FileArgs);
BENCHMARK(ReferenceWarm)->Apply(FileArgs);

// Collects the mean time of each run to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Keeps the normal console table; the times are only recorded on top of it.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A failed run has no usable time. Its name stays out of the map, and PrintRatios then
            // leaves out that pair.
            if (run.error_occurred || run.iterations == 0) continue;
            // Time per iteration in the benchmark's own unit. A repeated name overwrites the
            // earlier value.
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void PrintRatios() const {
        std::printf("\nreference time / our time (above 1: ours is faster)\n");
        for (const char* mode : {"Cold", "Warm"}) {
            for (size_t i = 0; i < Files().size(); ++i) {
                const std::string arg = "/" + std::to_string(i);
                const auto ours = times_.find(std::string("Ours") + mode + arg);
                const auto reference = times_.find(std::string("Reference") + mode + arg);
                // A command-line filter may have left out either side of the pair. The check on
                // our time also keeps the division below from dividing by zero. With ours at 50 us
                // and the reference at 200 us the ratio printed is 4.00.
                if (ours == times_.end() || reference == times_.end() || ours->second <= 0.0) continue;
                std::printf("  %-5s %-9s ours %10.2f us  reference %10.2f us  ratio %6.2f\n", mode,
                            Files()[i].name.c_str(), ours->second, reference->second,
                            reference->second / ours->second);
            }
            const auto ours = times_.find(std::string("OursDemoSet") + mode);
            const auto reference = times_.find(std::string("ReferenceDemoSet") + mode);
            if (ours != times_.end() && reference != times_.end() && ours->second > 0.0) {
                std::printf(
                    "  %-5s demo set  ours %10.2f ms  reference %10.2f ms  ratio %6.2f (%zu models)\n", mode,
                    ours->second, reference->second, reference->second / ours->second, DemoModels().size());
            }
        }
    }

  private:
    // Keyed by full benchmark name, argument included; values have mixed units, so only the two
    // entries of a pair can be compared.
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    BuildMathTables();
    UseSoftwareRenderer();
    // Takes the library's own options out of argv, so whatever is left for the next check is
    // unknown and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Needs the times of both families, so it can only follow the complete run.
    reporter.PrintRatios();
    benchmark::Shutdown();
    std::filesystem::remove_all(std::filesystem::path(Files().front().path).parent_path());
    if (!DemoModels().empty()) {
        // Climbs from the file past the 24 folder and the one above it to the folder DemoModels
        // created: dir/a/24/b.lmo gives dir. The number of steps must match the layout of the
        // generated data.
        std::filesystem::remove_all(
            std::filesystem::path(DemoModels().front()).parent_path().parent_path().parent_path());
    }
    return 0;
}
