// The triangle mesh's frame for one camera: transform, cull, light, clip and
// project a 5,000-face mesh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/DirectionalLight.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "LIBWIN/engine/scene/World.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"
#include "tests/support/TestDevice.h"

namespace {

constexpr int kCells = 50;  // 50 x 50 cells of two triangles: 5,000 faces

// A rolling sheet of kCells x kCells quads spanning the given width and depth,
// starting at nearZ, below the eye.
void BuildSheet(TriMesh& mesh, float width, float nearZ, float depth) {
    const int side = kCells + 1;
    mesh.AllocVertices(side * side);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const float x = (static_cast<float>(i) / kCells - 0.5f) * width;
            const float z = nearZ + static_cast<float>(j) / kCells * depth;
            const float y = -3.0f + 1.5f * std::sin(x * 0.7f) * std::cos(z * 0.5f);
            const size_t v = static_cast<size_t>(j * side + i);
            mesh.positions[v] = Vec3(x, y, z);
            mesh.texCoords[v] = TexCoord{static_cast<float>(i) / kCells, static_cast<float>(j) / kCells};
        }
    }
    mesh.AllocFaces(kCells * kCells * 2);
    int f = 0;
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            const int a = j * side + i;
            const int b = a + 1;
            const int c = a + side;
            const int d = c + 1;
            const int tris[2][3] = {{a, c, b}, {b, c, d}};
            for (const auto& t : tris) {
                Face& face = mesh.faces[static_cast<size_t>(f++)];
                face.vertexCount = 3;
                for (int k = 0; k < 3; ++k) {
                    face.vertices[k] = t[k];
                    ++mesh.faceUseCounts[static_cast<size_t>(t[k])];
                }
                face.ComputeNormal();
            }
        }
    }
}

struct Scene {
    World world;
    std::unique_ptr<Camera> camera;
    TriMesh* mesh = nullptr;

    Scene(float width, float nearZ, float depth) {
        BuildMathTables();
        world.ambient = 0.6f;
        auto* sun = new DirectionalLight();
        sun->direction = Vec3(0.3f, -1.0f, 0.2f).Normalized();
        world.AddLight(sun);
        camera = MakeGameCamera();
        sun->Prepare(camera.get());
        mesh = new TriMesh();
        world.defaultGroup->AttachMesh(mesh);
        BuildSheet(*mesh, width, nearZ, depth);
    }
};

void Report(benchmark::State& state, const TriMesh& mesh) {
    int drawn = 0;
    for (const Face& f : mesh.faces) drawn += f.draw && f.clippedCount >= 3;
    state.counters["faces"] = static_cast<double>(mesh.faceCount);
    state.counters["drawn"] = drawn;
    state.counters["clipVertices"] = mesh.screenCount - mesh.vertexCount;
    state.counters["faces/s"] = benchmark::Counter(static_cast<double>(mesh.faceCount),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// Every face inside the view: transform, cull, light and project only.
void BM_PrepareInsideView(benchmark::State& state) {
    Scene scene(8.0f, 10.0f, 40.0f);
    for (auto _ : state) {
        scene.mesh->Prepare(scene.camera.get());
        benchmark::DoNotOptimize(scene.mesh->screen.data());
    }
    Report(state, *scene.mesh);
}
BENCHMARK(BM_PrepareInsideView);

// A sheet wider than the view that starts behind the eye: many faces are
// clipped by the side and near planes.
void BM_PrepareAcrossTheEdges(benchmark::State& state) {
    Scene scene(80.0f, -5.0f, 60.0f);
    for (auto _ : state) {
        scene.mesh->Prepare(scene.camera.get());
        benchmark::DoNotOptimize(scene.mesh->screen.data());
    }
    Report(state, *scene.mesh);
}
BENCHMARK(BM_PrepareAcrossTheEdges);

}  // namespace

BENCHMARK_MAIN();
