/*
 * Owns a mesh's per-vertex arrays and its placement matrices. AllocVertices sizes all arrays
 * together and FreeVertices empties them together, so the counts and the arrays stay in step.
 * Transform moves the mesh through its model matrix, while TransformVertices rewrites the
 * positions themselves.
 */
#include "LIBWIN/engine/mesh/MeshBase.h"

#include <algorithm>
#include <cstdint>

namespace {

// The screen array holds 3n + 100 vertices, a count that must fit an i32.
constexpr int32_t kMaxVertices = (INT32_MAX - 100) / 3;

}  // namespace

// Mat4 starts uninitialised, so the matrices need a defined value here.
MeshBase::MeshBase() {
    model.SetIdentity();
    modelView.SetIdentity();
    modelViewProjection.SetIdentity();
}

MeshBase::~MeshBase() = default;

void MeshBase::CopyFrom(const MeshBase& other) {
    // Without this test, copying a mesh onto itself would mark its own index with kCopyIndexBit.
    if (&other == this) return;
    kind = other.kind;
    index = other.index | kCopyIndexBit;
    world = other.world;
    group = other.group;
    name = other.name;
    flags = other.flags;
    vertexCount = other.vertexCount;
    positions = other.positions;
    morphPositions = other.morphPositions;
    clipPositions = other.clipPositions;
    texCoords = other.texCoords;
    colours = other.colours;
    vertexLights = other.vertexLights;
    faceUseCounts = other.faceUseCounts;
    screenCount = other.screenCount;
    screenCapacity = other.screenCapacity;
    screen = other.screen;
    model = other.model;
    modelView = other.modelView;
    modelViewProjection = other.modelViewProjection;
    averageLight = other.averageLight;
    drawn = other.drawn;
    radius = other.radius;
}

void MeshBase::AllocVertices(int32_t n) {
    FreeVertices();
    // The old vertices are already gone, so a refused count leaves an empty mesh.
    if (n <= 0 || n > kMaxVertices) return;
    const size_t count = static_cast<size_t>(n);
    positions.assign(count, Vec3(0.0f, 0.0f, 0.0f));
    morphPositions.assign(count, Vec3(0.0f, 0.0f, 0.0f));
    clipPositions.assign(count, Vec4{0.0f, 0.0f, 0.0f, 1.0f});
    texCoords.assign(count, TexCoord{0.0f, 0.0f});
    colours.assign(count, VertexColour{1.0f, 1.0f, 1.0f, 1.0f});
    vertexLights.assign(count, 0.0f);
    faceUseCounts.assign(count, 0);
    vertexCount = n;
    // The room beyond n is for vertices that clipping adds: 10 vertices give 130 screen entries.
    // The whole array exists from the start, while screenCount tells how many are in use.
    screenCapacity = 3 * n + 100;
    screen.resize(static_cast<size_t>(screenCapacity));  // value-initialised: zeroed
    screenCount = 0;
}

void MeshBase::FreeVertices() {
    // The faces' clipped lists index the old screen vertices: nothing is drawn
    // until the next prepare.
    drawn = 0;
    positions = {};
    morphPositions = {};
    clipPositions = {};
    texCoords = {};
    colours = {};
    vertexLights = {};
    faceUseCounts = {};
    screen = {};
    vertexCount = 0;
    screenCount = 0;
    screenCapacity = 0;
}

void MeshBase::Transform(const Mat4& m) {
    // With row vectors, m applies after the placement so far.
    model = Mat4Mul(model, m);
}

void MeshBase::TransformVertices(const Mat4& m) {
    // Changes positions alone; morphPositions and normals computed earlier stay as they were.
    for (Vec3& p : positions) p.AssignFromVec4(Vec3MulMat4(p, m));
}

Vec3 MeshBase::GetVertexPosition(int32_t i) const {
    const std::vector<Vec3>& source = ActivePositions();
    // The origin returned for a bad index cannot be told from a real vertex there.
    if (i < 0 || static_cast<size_t>(i) >= source.size()) return Vec3(0.0f, 0.0f, 0.0f);
    Vec3 p;
    p.AssignFromVec4(Vec3MulMat4(source[static_cast<size_t>(i)], model));
    return p;
}

bool MeshBase::PositionBounds(Vec3& lo, Vec3& hi) const {
    // A negative vertexCount is raised to 0 before the cast, which would otherwise turn it into a
    // huge size.
    const size_t n = std::min(static_cast<size_t>(std::max(vertexCount, 0)), positions.size());
    // An empty mesh has no box; lo and hi stay untouched.
    if (n == 0) return false;
    // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it. The
    // box is in model space, without the model matrix.
    lo = hi = positions[0];
    for (size_t i = 1; i < n; ++i) {
        const Vec3& p = positions[i];
        lo.Set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.Set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return true;
}
