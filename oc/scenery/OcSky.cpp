// The sky: its cloud layer follows the camera overhead and is drawn behind
// everything else.
#include "oc/scenery/OcSky.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/D3DFrame/d3dtextr.h"
#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TLVertexBuffer.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "oc/camera/OcCameraController.h"
#include "oc/shell/OcPaths.h"
#include "platform/crt.h"

namespace {

constexpr int kCloudTurn = 16380;  // just under a quarter turn about x
constexpr DWORD kCloudTextureOptions = 2;

}  // namespace

// Cuts the name at the first "CLOUD", matched by case, and writes the new ending there. With
// "maps/CLOUD0.bmp" in 20 bytes and n = 3, the match is at offset 5, room is 15 and the 10
// characters of "CLOUD3.bmp" fit.
bool OC_RenameCloudTexture(char* name, size_t size, int n) {
    if (name == nullptr || size == 0) return false;
    char* at = std::strstr(name, "CLOUD");
    if (at == nullptr) return false;
    const size_t room = size - static_cast<size_t>(at - name);
    char replacement[32];
    const int length = std::snprintf(replacement, sizeof replacement, "CLOUD%d.bmp", n);
    // room includes the terminator, so a length equal to room is already too long. Testing before
    // the copy is what leaves name untouched on failure.
    if (length < 0 || static_cast<size_t>(length) >= room) return false;
    std::memcpy(at, replacement, static_cast<size_t>(length) + 1);
    return true;
}

OcSky::OcSky() {
    SetName("SKY");
}

OcSky::~OcSky() = default;

TriMesh* OcSky::CreateMesh() {
    auto* mesh = new OcCloudMesh();
    AttachMesh(mesh);
    return mesh;
}

// preset is a public field, so a value outside the table falls back to the first colour instead of
// reading past it.
const Vec3& OcSky::PresetColour() const {
    return presets[preset >= 0 && preset < kSkyPresetCount ? preset : 0];
}

// Works on the first mesh only and takes the texture from its first face. Without a triangle mesh
// it returns early, and preset keeps its value.
void OcSky::SetClouds(float sx, float sy, float sz, float px, float py, float pz) {
    auto* mesh = meshes.first != nullptr && meshes.first->kind == kMeshTriangles
                     ? static_cast<TriMesh*>(meshes.first)
                     : nullptr;
    if (mesh == nullptr) return;
    Texture* texture = nullptr;
    if (!mesh->faces.empty() && mesh->faces[0].material != nullptr)
        texture = mesh->faces[0].material->texture.get();

    // Gives 0 to 4. The software renderer turns 1 into 0, so there 0 comes up for two of the five
    // remainders.
    int n = rand() % kSkyPresetCount;
    if (Direct3DMode == 0 && n == 1) n = 0;
    if (n > 0 && texture != nullptr) {
        char name[OC_PATH_SIZE];
        std::snprintf(name, sizeof name, "%s", texture->path.c_str());
        // snprintf cuts a path that is too long, so the size test keeps a shortened path from
        // being renamed and loaded.
        if (texture->path.size() < sizeof name && OC_RenameCloudTexture(name, sizeof name, n)) {
            if (Direct3DMode == 1) {
                // The old texture is released by its old path, so this must come before
                // texture->path is overwritten.
                ReleaseTexture(texture->path.c_str());
                AddTexture(name, 0, kCloudTextureOptions);
            }
            texture->path = name;
        }
    }
    preset = n;

    // Recentring comes first so that the turn and the scaling act about the layer's middle. The
    // placement goes into the vertices because Prepare resets the model matrix on each call.
    mesh->Recentre();
    Mat4 m = Mat4::Identity();
    m.RotateX(kCloudTurn);
    m.Scale(sx, sy, sz);
    m.Translate(px, py, pz);
    mesh->TransformVertices(m);
}

// Unlike the backdrop, this does not test the renderer mode, because both draw methods use its
// result. Only x and z follow the camera; the height stays the one SetClouds gave.
int32_t OcCloudMesh::Prepare(Camera* camera) {
    if (camera == nullptr || g_Underwater) {
        drawn = 0;
        return 0;
    }
    drawn = 1;
    model.SetIdentity();
    model.Translate(camera->frame.position.x, 0.0f, camera->frame.position.z);
    TransformToClip(*camera, positions);
    MarkAllFacesVisible();
    ClipAndProject(camera);
    return 0;
}

void OcCloudMesh::DrawD3D(Camera*) {
    IDirect3DDevice3* device = g_D3DDevice;
    if (Direct3DMode != 1 || !drawn || g_Underwater || device == nullptr) return;
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
    // Decal takes the texture's colour without shading, and with culling off the layer shows from
    // either side.
    device->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    // The texture of the first face serves the whole layer; DrawSoftware looks it up face by face
    // instead.
    const Material* material = faces.empty() ? nullptr : faces[0].material;
    device->SetTexture(0, material != nullptr && material->texture ? material->texture->d3dTexture : nullptr);
    for (const Face& face : faces) {
        if (!face.draw || face.clippedCount < 3) continue;
        for (int k = 0; k < face.clippedCount; ++k) {
            const ScreenVertex& s = screen[static_cast<size_t>(face.clipped[k])];
            D3DTLVERTEX& v = g_TLVertexBuffer[k];
            v.sx = s.sx;
            v.sy = s.sy;
            v.sz = s.sz;
            v.rhw = s.rhw;
            v.color = 0xFFFFFFFFu;
            v.specular = 0xFF000000u;
            v.tu = s.u;
            v.tv = s.v;
        }
        device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, g_TLVertexBuffer,
                              static_cast<DWORD>(face.clippedCount), D3DDP_WAIT);
    }
    // These are fixed values, not the states found on entry. Without them, meshes drawn later
    // would inherit the missing depth test and the decal blending.
    device->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
}

void OcCloudMesh::DrawSoftware(Camera* camera) {
    if (Direct3DMode != 0 || !drawn || g_Underwater || camera == nullptr) return;
    SoftRenderTarget* target = camera->renderTarget.get();
    if (target == nullptr) return;
    for (Face& face : faces) {
        if (!face.draw || face.clippedCount < 3) continue;
        const Texture* texture = face.material != nullptr ? face.material->texture.get() : nullptr;
        if (texture == nullptr || texture->pixels.empty()) continue;
        // A face whose edge setup returns false is not filled.
        if (face.SetupAffineEdges(target)) face.FillAffine(target, 1);
    }
}
