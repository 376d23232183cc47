/*
 * Draws the fish mesh in one of two ways, chosen by g_Underwater, from faces and screen vertices
 * that are already clipped and projected. Both ways look up the owning fish for its height, set
 * the device's blend states and pass a colour rule to DrawFaces, which sends each face as a
 * triangle fan. Above water that is one pass, opaque or additive; underwater it is a tinted pass
 * and, near the surface, a second additive one. The order of state changes matters, because
 * DrawFaces relies on the states its caller has set.
 */
#include "oc/fish/OcFishMesh.h"

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/scenery/OcSea.h"
#include "oc/scenery/OcSeaBackdrop.h"

namespace {

constexpr float kGhostDistance = 65.0f;
// The second underwater pass starts at this height and grows stronger up to the surface at 0.
constexpr float kTintDepth = -8.0f;
// Black specular adds no colour, and its high byte, which Direct3D reads as the fog factor of a
// transformed vertex, stands for no fog.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

uint32_t ClampedByte(float factor) {
    // Written as a negated test so that a NaN also gives 0; it would pass a plain "factor <= 0"
    // check and reach the cast.
    if (!(factor > 0.0f)) return 0;
    if (factor >= 1.0f) return 255;
    const int value = static_cast<int>(factor * 255.0f);
    return static_cast<uint32_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// The fan of one face, built in a buffer of its own.
D3DTLVERTEX g_FanVertices[Face::kMaxClipped];

struct VertexColours {
    uint32_t diffuse;
    uint32_t specular;
};

}  // namespace

// Fractions are cut off, not rounded: factors 1, 0.5, 0 and 0 give 0xFF7F0000.
uint32_t FishColourWord(float alpha, float red, float green, float blue) {
    return ClampedByte(alpha) << 24 | ClampedByte(red) << 16 | ClampedByte(green) << 8 | ClampedByte(blue);
}

namespace {

// Draws every visible face as a fan; colourOf gives each screen vertex's two
// colours, uShift slides the texture. With textures, a material change binds
// the material's texture; a change of sidedness sets the cull mode.
template <typename ColourOf>
void DrawFaces(IDirect3DDevice3* device, const TriMesh& mesh, ColourOf colourOf, bool withTextures,
               float uShift) {
    const Material* previousMaterial = nullptr;
    uint32_t previousTwoSided = 0;
    for (const Face& face : mesh.faces) {
        if (!face.draw || face.clippedCount < 3) continue;
        if (withTextures) {
            if (face.material != previousMaterial && face.material != nullptr && face.material->texture) {
                device->SetTexture(0, face.material->texture->d3dTexture);
            }
            // Remembered even when the face has no texture to bind. Such a face is drawn with the
            // texture already set, and the next textured material is bound afresh.
            previousMaterial = face.material;
            if (face.twoSided != previousTwoSided) {
                device->SetRenderState(D3DRENDERSTATE_CULLMODE, face.twoSided ? D3DCULL_NONE : D3DCULL_CCW);
                previousTwoSided = face.twoSided;
            }
        }
        const int count = face.clippedCount > Face::kMaxClipped ? Face::kMaxClipped : face.clippedCount;
        // Counts the vertices really written. A bad index is skipped and the rest close up, so the
        // fan has no stale entries, but it can shrink below a triangle and needs the second check
        // after the loop.
        int used = 0;
        for (int k = 0; k < count; ++k) {
            const auto index = static_cast<size_t>(face.clipped[k]);
            if (index >= mesh.screen.size()) continue;
            const ScreenVertex& s = mesh.screen[index];
            const VertexColours colours = colourOf(s);
            D3DTLVERTEX& out = g_FanVertices[used++];
            out.sx = s.sx;
            out.sy = s.sy;
            out.sz = s.sz;
            out.rhw = s.rhw;
            out.color = colours.diffuse;
            out.specular = colours.specular;
            out.tu = s.u - uShift;
            out.tv = s.v;
        }
        if (used < 3) continue;
        device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, g_FanVertices, static_cast<DWORD>(used),
                              D3DDP_WAIT);
    }
}

// Gives null when the mesh has no group or its group is not an OcFish; the callers then draw
// nothing.
const OcFish* OwnerFish(const MeshBase& mesh) {
    return dynamic_cast<const OcFish*>(mesh.group);
}

}  // namespace

void OcFishMesh::DrawD3D(Camera*) {
    if (g_Underwater) {
        DrawUnderwater();
    } else {
        DrawAboveWater();
    }
}

void OcFishMesh::DrawSoftware(Camera* camera) {
    const OcFish* fish = OwnerFish(*this);
    if (fish == nullptr) return;
    if (g_Underwater || fish->frame.position.y >= 0.0f) TriMesh::DrawSoftware(camera);
}

void OcFishMesh::DrawAboveWater() {
    IDirect3DDevice3* device = g_D3DDevice;
    const OcFish* fish = OwnerFish(*this);
    if (!drawn || !g_AlphaBlendOk || device == nullptr || fish == nullptr) return;
    const float y = fish->frame.position.y;
    // Without a camera the distance counts as 0, which gives a submerged fish the strongest ghost.
    const float d = g_Camera ? Vec3Sub(g_Camera->frame.position, fish->frame.position).Length() : 0.0f;
    float a = 1.0f;
    const bool ghost = y < 0.0f && d < kGhostDistance;
    if (!ghost) {
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
    } else {
        // Fades from 0.4 at the camera to 0 at 65 units: at 32.5 the result is 0.5 * 0.4 = 0.2.
        // The early return below comes before any state is changed, so it has nothing to restore.
        a = (kGhostDistance - d) / kGhostDistance * 0.4f;
        if (a <= 0.0001f) return;
        // With depth writes and the depth test both off, the ghost shows over what is already
        // drawn and leaves the depth buffer as it was.
        device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    }
    const uint32_t diffuse = FishColourWord(a, a, a, a);
    DrawFaces(
        device, *this,
        [diffuse](const ScreenVertex&) {
            return VertexColours{diffuse, kOpaqueBlack};
        },
        true, 0.0f);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
}

void OcFishMesh::DrawUnderwater() {
    IDirect3DDevice3* device = g_D3DDevice;
    const OcFish* fish = OwnerFish(*this);
    if (!drawn || device == nullptr || fish == nullptr) return;
    float tint[3] = {0.0f, 0.0f, 0.0f};
    if (g_SeaBackdrop) {
        tint[0] = g_SeaBackdrop->underwaterTint.x;
        tint[1] = g_SeaBackdrop->underwaterTint.y;
        tint[2] = g_SeaBackdrop->underwaterTint.z;
    }
    DrawFaces(
        device, *this,
        [&tint](const ScreenVertex& s) {
            // Vertices nearer than 0.78 keep full colour; from there to 1 the texture fades while
            // the tint grows by the same share. At depth 0.89, f is 0.5, so half of each is used.
            const float f = s.sz < 0.78f ? 1.0f : 1.0f - (s.sz - 0.78f) / 0.22f;
            return VertexColours{
                FishColourWord(1.0f, f, f, f),
                FishColourWord(1.0f, tint[0] * (1.0f - f), tint[1] * (1.0f - f), tint[2] * (1.0f - f))};
        },
        true, 0.0f);

    const float height = fish->frame.position.y;
    if (!g_AlphaBlendOk || height < kTintDepth) return;
    // Gives 0 at height -8, 0.425 at -4 and 0.85 at the surface. A leaping fish can exceed 1, as
    // height 2 gives 1.0625, and the colour word clamps that.
    const float k = (height - kTintDepth) / -kTintDepth * 0.85f;
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    IDirect3DTexture2* light = nullptr;
    if (g_Sea && g_Sea->waterLight && g_Sea->waterLight->texture)
        light = g_Sea->waterLight->texture->d3dTexture;
    device->SetTexture(0, light);
    // The fins take the tint from their front side only.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    const uint32_t diffuse = FishColourWord(1.0f, k, k, k);
    // Textures are off here so that DrawFaces leaves the light texture and the cull mode set above
    // in place; with them on, the fish's own materials would replace the light.
    DrawFaces(
        device, *this,
        [diffuse](const ScreenVertex&) {
            return VertexColours{diffuse, kOpaqueBlack};
        },
        false, fish->surfacePhase);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
}
