// The under-water backdrop: a gradient wall ahead of the camera.
#include "oc/scenery/OcSeaBackdrop.h"

#include <algorithm>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TLVertexBuffer.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "oc/camera/OcCameraController.h"

namespace {

// Raises the two top corners above height zero, where Prepare anchors the wall.
constexpr float kRaise = 5.0f;

// Truncates rather than rounds: 0.4039 gives 102.99 and so 102. The negated test also sends NaN to
// 0, and both limits are checked before the cast because converting an out-of-range float is
// undefined.
DWORD Byte(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<DWORD>(static_cast<int>(scaled));
}

}  // namespace

OcSeaBackdrop::OcSeaBackdrop() {
    AllocVertices(4);
    AllocFaces(1);
    Face& face = faces[0];
    face.vertexCount = 4;
    for (int k = 0; k < 4; ++k) face.vertices[k] = k;
    face.draw = 1;
    // Corners 0 and 1 are the top edge and 2 and 3 the bottom one, the same order in which Prepare
    // fills positions.
    for (int i = 0; i < 4; ++i) {
        const OcRgba& c = i < 2 ? topColour : bottomColour;
        colours[static_cast<size_t>(i)] = VertexColour{c.r, c.g, c.b, c.a};
    }
}

OcSeaBackdrop::~OcSeaBackdrop() = default;

int32_t OcSeaBackdrop::Prepare(Camera* camera) {
    if (camera == nullptr || !g_Underwater || Direct3DMode != 1) {
        drawn = 0;
        return 0;
    }
    drawn = 1;
    // Dropping y keeps the wall upright. The shortened vectors are not rescaled, so the wall comes
    // nearer as the camera pitches.
    Vec3 forward = camera->frame.Forward();
    forward.y = 0.0f;
    Vec3 right = camera->frame.Right();
    right.y = 0.0f;
    const Vec3 fh = Vec3Scale(forward, distance);
    const Vec3 rh = Vec3Scale(right, halfWidth);
    const Vec3 up(0.0f, height, 0.0f);
    positions[0] = Vec3Add(Vec3Sub(fh, rh), Vec3(0.0f, kRaise, 0.0f));
    positions[1] = Vec3Add(Vec3Add(fh, rh), Vec3(0.0f, kRaise, 0.0f));
    positions[2] = Vec3Sub(Vec3Add(fh, rh), up);
    positions[3] = Vec3Sub(Vec3Sub(fh, rh), up);

    model.SetIdentity();
    // Only x and z follow the camera, so the wall keeps its height while the camera dives or
    // rises.
    model.Translate(camera->frame.position.x, 0.0f, camera->frame.position.z);
    TransformToClip(*camera, positions);
    MarkAllFacesVisible();
    ProjectToDepthTree(camera);
    return 0;
}

void OcSeaBackdrop::DrawD3D(Camera*) {
    IDirect3DDevice3* device = g_D3DDevice;
    // Mode and water state are tested again, so a change since Prepare also stops the drawing.
    if (Direct3DMode != 1 || !drawn || !g_Underwater || device == nullptr) return;
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetTexture(0, nullptr);
    for (const Face& face : faces) {
        if (!face.draw || face.clippedCount < 3) continue;
        for (int k = 0; k < face.clippedCount; ++k) {
            const ScreenVertex& s = screen[static_cast<size_t>(face.clipped[k])];
            D3DTLVERTEX& v = g_TLVertexBuffer[k];
            v.sx = s.sx;
            v.sy = s.sy;
            v.sz = s.sz;
            v.rhw = s.rhw;
            // Alpha is forced opaque, since the wall's own colours carry alpha 0. The colour
            // (0.2117, 0.4039, 0.6) packs to 0xFF356699.
            v.color = 0xFF000000u | (Byte(s.r) << 16) | (Byte(s.g) << 8) | Byte(s.b);
            // The alpha of specular is the fog factor of a transformed vertex; 0xFF means no fog.
            v.specular = 0xFF000000u;
            v.tu = 0.0f;
            v.tv = 0.0f;
        }
        device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, g_TLVertexBuffer,
                              static_cast<DWORD>(face.clippedCount), 0);
    }
}
