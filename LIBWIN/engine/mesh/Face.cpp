/*
 * Computes face normals, tests which way a face looks and clips its polygon in view space. The
 * clipped list holds indices into the mesh's screen vertices; clipping appends new vertices there
 * and rewrites the list, so successive planes each work on the previous result.
 */
#include "LIBWIN/engine/mesh/Face.h"

#include "LIBWIN/engine/mesh/TriMesh.h"

namespace {

// Distances this close to a plane count as on it.
constexpr float kOnPlane = 1e-5f;

}  // namespace

void Face::ComputeNormal() {
    // A rejected face keeps its old normal. A face without area stores a zero vector, since
    // Normalize leaves that as it is.
    if (!mesh->FaceIsValid(*this)) return;
    const std::vector<Vec3>& p = mesh->positions;
    const Vec3 e1 = Vec3Sub(p[static_cast<size_t>(vertices[1])], p[static_cast<size_t>(vertices[0])]);
    const Vec3 e2 = Vec3Sub(p[static_cast<size_t>(vertices[2])], p[static_cast<size_t>(vertices[0])]);
    Vec3 n = Vec3Cross(e1, e2);
    n.Normalize();
    mesh->normals[static_cast<size_t>(normalIndex)] = n;
}

bool Face::IsBackFacing() const {
    if (twoSided) return false;
    // The eye is the view-space origin, so the vertex position is also the line of sight. A vertex
    // at (0, 0, 5) with normal (0, 0, 1) gives 5: the face looks away.
    const Vec4 v = Vec3MulMat4(mesh->ActivePositions()[static_cast<size_t>(vertices[0])], mesh->modelView);
    return Vec3Dot(Vec3(v.x, v.y, v.z), mesh->viewNormals[static_cast<size_t>(normalIndex)]) > 0.0f;
}

// On -1 the list and clippedCount keep their old values, so the caller must go by the return
// value.
int Face::ClipToPlane(const Plane& plane) {
    TriMesh& m = *mesh;
    const int n = clippedCount;
    if (n <= 0) return -1;

    float d[kMaxClipped];
    bool allInside = true;
    bool allOutside = true;
    for (int k = 0; k < n; ++k) {
        d[k] = plane.Distance(m.screen[static_cast<size_t>(clipped[k])].view);
        if (d[k] < -kOnPlane) allInside = false;
        if (d[k] >= kOnPlane) allOutside = false;
    }
    // Tested first, so a polygon lying wholly on the plane counts as inside and is kept.
    if (allInside) return 0;
    if (allOutside) return -1;

    int32_t result[kMaxClipped];
    int count = 0;
    // A polygon that would outgrow the clipped list or the screen vertices is
    // dropped for this frame.
    auto append = [&](int32_t vertex) {
        if (count == kMaxClipped) return false;
        result[count++] = vertex;
        return true;
    };
    auto crossing = [&](int prevK, int curK) -> int32_t {
        if (m.screenCount >= m.screenCapacity) return -1;
        const ScreenVertex& a = m.screen[static_cast<size_t>(clipped[prevK])];
        const ScreenVertex& b = m.screen[static_cast<size_t>(clipped[curK])];
        // The callers ensure that the two distances differ, so the divisor is not 0. Distances 3
        // and -1 give t = 0.75.
        const float t = d[prevK] / (d[prevK] - d[curK]);
        ScreenVertex& c = m.screen[static_cast<size_t>(m.screenCount)];
        Vec3Lerp(a.view, b.view, t, c.view);
        c.u = a.u + (b.u - a.u) * t;
        c.v = a.v + (b.v - a.v) * t;
        c.light = a.light + (b.light - a.light) * t;
        // Game meshes draw vertex colours, so a new vertex gets them too.
        c.r = a.r + (b.r - a.r) * t;
        c.g = a.g + (b.g - a.g) * t;
        c.b = a.b + (b.b - a.b) * t;
        c.a = a.a + (b.a - a.a) * t;
        // Just the view position and the shading values are set here; the screen position still
        // has to be worked out.
        c.projected = 0;
        return m.screenCount++;
    };

    bool previousInside = d[0] >= 0.0f;
    // Walks the edges and ends with the one back to vertex 0. Distances 1, 1, -1 give vertex 1,
    // two crossings and vertex 0: a count of 4.
    for (int i = 1; i <= n; ++i) {
        const int prevK = i - 1;
        const int curK = i % n;
        const float dc = d[curK];
        if (previousInside) {
            if (dc >= 0.0f) {
                if (!append(clipped[curK])) return -1;
            } else if (dc < -kOnPlane) {
                const int32_t c = crossing(prevK, curK);
                if (c < 0 || !append(c)) return -1;
                previousInside = false;
            }
        } else if (dc >= kOnPlane) {
            const int32_t c = crossing(prevK, curK);
            if (c < 0 || !append(c) || !append(clipped[curK])) return -1;
            previousInside = true;
        }
    }
    if (count < 3) return -1;
    // Copied back only now, because the loop still reads the old indices.
    for (int k = 0; k < count; ++k) clipped[k] = result[k];
    clippedCount = count;
    return count;
}
