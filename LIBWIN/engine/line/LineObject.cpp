/*
 * Carries a two-point segment from model space to pixels. Prepare transforms the ends to clip
 * space, ClipAndProject rejects, cuts and projects them into the screen vertices, and DrawD3D or
 * DrawSoftware paints from those vertices. The drawn flag links the stages: Prepare sets it, a
 * rejected segment clears it, and both draw methods return at once without it. Prepare therefore
 * has to run for the current camera before either draw.
 */
#include "LIBWIN/engine/line/LineObject.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/engine/mesh/ClipSpace.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"

namespace {

constexpr int kLineVertices = 2;
// Ends this close to a plane (view-space units) count as on it.
constexpr double kOnPlane = 0.01;
// Screen coordinates beyond this are not positions on any target.
constexpr float kMaxScreenCoordinate = 1.0e6f;

struct LineVertex {
    float sx, sy, sz, rhw;
    DWORD diffuse;
};
// Direct3D steps through the array by the size the vertex format implies: four floats and one
// DWORD, 4 * 4 + 4 = 20 bytes. Padding would misplace the second vertex.
static_assert(sizeof(LineVertex) == 20);
constexpr DWORD kLineVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// The test is negated so that NaN, for which < is false, is refused along with huge values;
// neither may be cast to an integer. The cast truncates towards zero, so 12.9 gives 12.
bool ToPixel(float value, int32_t& out) {
    if (!(std::fabs(value) < kMaxScreenCoordinate)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

int32_t Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

// Depth in the line's 16.16 walk; out-of-range values cannot be converted.
double LineDepth(float rhw) {
    // An rhw of 0.5 gives depth 5000. The negated test sends NaN to 0, and the upper bound keeps
    // the later product with 65536 inside 64 bits.
    const double z = static_cast<double>(rhw) * 10000.0;
    if (!(z > 0.0)) return 0.0;
    return z < 1.0e9 ? z : 1.0e9;
}

}  // namespace

LineObject::LineObject() {
    Init();
}

LineObject::~LineObject() {
    FreeVertices();
}

void LineObject::Init() {
    kind = kMeshLine;
    AllocVertices(kLineVertices);
}

bool LineObject::HasEnds() const {
    return vertexCount == kLineVertices && positions.size() >= kLineVertices &&
           screen.size() >= kLineVertices;
}

void LineObject::SetPoints(const Vec3& a, const Vec3& b) {
    if (!HasEnds()) return;
    positions[0] = a;
    positions[1] = b;
}

int32_t LineObject::Prepare(Camera* camera) {
    // This returns before drawn is touched, so the flag may still hold an earlier result; the draw
    // methods test hidden themselves for that reason.
    if (hidden) return 0;
    if (!HasEnds()) {
        drawn = 0;
        return 0;
    }
    drawn = 1;
    modelView = Mat4Mul(model, camera->view);
    modelViewProjection = Mat4Mul(modelView, camera->projection);
    for (int i = 0; i < kLineVertices; ++i) clipPositions[i] = Vec3MulMat4(positions[i], modelViewProjection);
    ClipAndProject(camera);
    return 0;
}

int32_t LineObject::ClipAndProject(Camera* camera) {
    if (!HasEnds()) {
        drawn = 0;
        return 0;
    }
    const SoftRenderTarget* target = camera->renderTarget.get();
    const float halfWidth = target != nullptr ? static_cast<float>(target->halfWidth) : 0.0f;
    const float halfHeight = target != nullptr ? static_cast<float>(target->halfHeight) : 0.0f;

    // Bit p of a code marks plane p. A bit left in the AND means both ends lie beyond the same
    // plane, so nothing can be visible. The OR collects the planes to cut against: codes 1 and 2
    // give AND 0 and OR 3, so planes 0 and 1 are tried.
    uint32_t outsideAll = kOutAll;
    uint32_t outsideAny = 0;
    for (int i = 0; i < kLineVertices; ++i) {
        ScreenVertex& s = screen[i];
        s.clip = clipPositions[i];
        s.r = colours[i].r;
        s.g = colours[i].g;
        s.b = colours[i].b;
        s.a = colours[i].a;
        s.projected = 0;
        const uint32_t code = ClassifyClip(s.clip);
        outsideAll &= code;
        outsideAny |= code;
    }
    screenCount = kLineVertices;

    if (outsideAll != 0) {
        drawn = 0;
        return 0;
    }
    // The camera's planes are in view space, so the ends go back through the inverse projection,
    // are cut there and are projected again. A segment wholly inside skips both conversions.
    if (outsideAny != 0) {
        for (int i = 0; i < kLineVertices; ++i)
            screen[i].view = ClipToView(screen[i].clip, camera->inverseProjection);
        for (int p = 0; p < kPlaneCount; ++p) {
            if (!(outsideAny & (1u << p))) continue;
            // The cuts build on one another: a plane works on the ends the previous plane left,
            // and -1 means nothing remains.
            if (ClipToPlane(camera->planes[p]) == -1) {
                screenCount = 0;
                break;
            }
        }
        if (screenCount < kLineVertices) {
            drawn = 0;
            return 0;
        }
        for (int i = 0; i < kLineVertices; ++i)
            screen[i].clip = Vec3MulMat4(screen[i].view, camera->projection);
    }

    for (int i = 0; i < kLineVertices; ++i) {
        ScreenVertex& s = screen[i];
        // Only points in front of the eye have a place on the screen.
        if (!(s.clip.w > 0.0f)) {
            drawn = 0;
            return 0;
        }
        MapToScreen(s, halfWidth, halfHeight);
        s.projected = 1;
    }
    return screenCount;
}

int LineObject::ClipToPlane(const Plane& plane) {
    Vec3& p0 = screen[0].view;
    Vec3& p1 = screen[1].view;
    const double d0 = static_cast<double>(plane.normal.x) * p0.x +
                      static_cast<double>(plane.normal.y) * p0.y +
                      static_cast<double>(plane.normal.z) * p0.z - plane.d;
    const double d1 = static_cast<double>(plane.normal.x) * p1.x +
                      static_cast<double>(plane.normal.y) * p1.y +
                      static_cast<double>(plane.normal.z) * p1.z - plane.d;
    // The distances are positive on the visible side. An end up to 0.01 outside still counts as
    // inside, which spares cuts that would hardly move it.
    if (d0 >= -kOnPlane && d1 >= -kOnPlane) return 0;
    if (d0 < kOnPlane && d1 < kOnPlane) return -1;
    // One end lies below -0.01 and the other at 0.01 or more, so d0 != d1.
    const float t = static_cast<float>(d0 / (d0 - d1));
    Vec3 cut;
    Vec3Lerp(p0, p1, t, cut);
    // The end with the negative distance is replaced. With d0 = -1 and d1 = 3, t is -1 / -4 =
    // 0.25, so p0 moves a quarter of the way towards p1.
    if (d0 < 0.0) {
        p0 = cut;
    } else {
        p1 = cut;
    }
    return 2;
}

void LineObject::DrawD3D(Camera* /*camera*/) {
    if (!drawn || hidden || !HasEnds()) return;
    IDirect3DDevice3* device = g_D3DDevice;
    if (device == nullptr) return;

    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
    LineVertex vertices[kLineVertices];
    for (int i = 0; i < kLineVertices; ++i) {
        const ScreenVertex& s = screen[i];
        vertices[i] =
            LineVertex{s.sx, s.sy, s.sz, s.rhw,
                       0xFF000000u | (ColourByte(s.r) << 16) | (ColourByte(s.g) << 8) | ColourByte(s.b)};
    }
    device->DrawPrimitive(D3DPT_LINELIST, kLineVertexFormat, vertices, kLineVertices, D3DDP_WAIT);
    // Specular is switched on here whatever it was before the call.
    device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
}

void LineObject::DrawSoftware(SoftRenderTarget* target) {
    if (!drawn || hidden || !HasEnds() || target == nullptr || target->colour == nullptr ||
        target->depth.empty()) {
        return;
    }

    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!ToPixel(screen[0].sx, x0) || !ToPixel(screen[0].sy, y0) || !ToPixel(screen[1].sx, x1) ||
        !ToPixel(screen[1].sy, y1)) {
        return;
    }
    const double z0 = LineDepth(screen[0].rhw);
    const double z1 = LineDepth(screen[1].rhw);

    if (x0 > target->right || y0 > target->bottom || x1 < target->left || y1 < target->top) return;
    if (x0 < target->left) x0 = target->left;
    if (y0 < target->top) y0 = target->top;
    if (x1 >= target->right) x1 = target->right - 1;
    if (y1 >= target->bottom) y1 = target->bottom - 1;

    const int32_t dx = x1 - x0;
    const int32_t dy = y1 - y0;
    // The end point is never plotted, so a line of no length draws nothing.
    if (dx == 0 && dy == 0) return;
    const int32_t sx = Sign(dx);
    const int32_t sy = Sign(dy);
    // Doubled lengths let the error term start at half a step without fractions.
    const int32_t ax = 2 * std::abs(dx);
    const int32_t ay = 2 * std::abs(dy);

    int64_t z = static_cast<int64_t>(z0 * 65536.0);
    int32_t x = x0;
    int32_t y = y0;
    const size_t depthSize = target->depth.size();
    auto plot = [&]() {
        // Clamped ends keep the walk inside the viewport; checked all the same.
        if (x < target->left || x > target->right || y < target->top || y > target->bottom) return;
        // One depth per viewport pixel, the first at the viewport's corner.
        const size_t at = static_cast<size_t>(y - target->top) * static_cast<size_t>(target->width) +
                          static_cast<size_t>(x - target->left);
        if (at >= depthSize) return;
        const uint16_t depth = static_cast<uint16_t>(z >> 16);
        // Depth grows with rhw, the reciprocal of w, so the larger value is nearer. On a tie the
        // pixel already there stays.
        if (depth > target->depth[at]) {
            // Colour is addressed from the surface's origin by pitch, unlike depth, which starts
            // at the viewport's corner and uses its width.
            target->colour[static_cast<ptrdiff_t>(y) * target->pitch + x] = colour;
            target->depth[at] = depth;
        }
    };

    // Steps along x and moves y when the error reaches 0. For dx = 4, dy = 2, err starts at 4 - 4
    // = 0 and the pixels are (0,0), (1,1), (2,1), (3,2). Here ax > ay, so dividing by dx cannot be
    // a division by zero.
    if (ax > ay) {
        const int64_t dz = static_cast<int64_t>((z1 - z0) * 65536.0 / std::abs(dx));
        int32_t err = ay - ax / 2;
        while (x != x1) {
            plot();
            if (err >= 0) {
                y += sy;
                err -= ax;
            }
            x += sx;
            z += dz;
            err += ay;
        }
    } else {
        // dy is not 0 here: ay is at least ax, and the case of both being 0 has already returned.
        const int64_t dz = static_cast<int64_t>((z1 - z0) * 65536.0 / std::abs(dy));
        int32_t err = ax - ay / 2;
        while (y != y1) {
            plot();
            if (err >= 0) {
                x += sx;
                err -= ay;
            }
            y += sy;
            z += dz;
            err += ax;
        }
    }
}
