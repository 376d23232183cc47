// The sea: a wave grid around the camera, rebuilt every rendered frame, and
// its two draws.
#include "oc/scenery/OcSea.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/D3DFrame/d3dtextr.h"
#include "LIBWIN/engine/core/Timer.h"
#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TLVertexBuffer.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/World.h"
#include "oc/camera/OcCameraController.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/scenery/OcSeaBackdrop.h"
#include "oc/scenery/OcSky.h"
#include "oc/shell/OcPaths.h"
#include "platform/crt.h"

float g_SeaFadeStart = 0.95f;

namespace {

// One water-frame clock for the program, started expired so the first
// prepared frame already moves on.
Timer g_WaterFrameTimer;

// These are bits in one face tag: BuildGrid joins the Gouraud bit with one of the two mappings, so
// a near face above the water gets 1 | 4 = 5.
constexpr uint16_t kTagGouraud = 1;
constexpr uint16_t kTagAffine = 2;
constexpr uint16_t kTagPerspective = 4;
constexpr float kLightCentreAhead = 4.0f;
constexpr float kNearTextureDistance = 30.0f;
constexpr float kUnderwaterLightRange = 25.0f;

// Values outside 0 to 1 are clamped, and NaN gives 0 through the negated test.
DWORD Byte(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<DWORD>(static_cast<int>(scaled));
}

DWORD Grey(float value) {
    const DWORD g = Byte(value);
    return 0xFF000000u | (g << 16) | (g << 8) | g;
}

DWORD Colour(float r, float g, float b) {
    return 0xFF000000u | (Byte(r) << 16) | (Byte(g) << 8) | Byte(b);
}

// The material is handed to the world's list and the sea keeps only a plain pointer. The texture
// is loaded for the device in Direct3D mode only.
Material* NewWaterMaterial(World* world, const char* name, const std::string& path) {
    auto* material = new Material();
    material->name = name;
    material->texture = std::make_unique<Texture>();
    material->texture->path = path;
    if (Direct3DMode == 1) AddTexture(path.c_str(), 0, 0);
    if (world != nullptr) world->materials.Append(material);
    return material;
}

}  // namespace

// The height depends on world cell numbers and not on the place within the grid, so waves stay put
// while the grid follows the camera. The sine and cosine product keeps it within plus or minus
// amplitude. The phase is cut to 16 bits, one full turn of the angle.
float OC_WaveHeight(int32_t x, int32_t z, int32_t rows, float amplitude, uint32_t phase) {
    const int p = static_cast<int>(phase & 0xFFFF);
    return TableSin(kWaveAngleStep * x + p) * TableCos(kWaveAngleStep * (z + rows - 1) + p) * amplitude;
}

OcSea::OcSea() = default;

OcSea::~OcSea() {
    Release();
}

// Only clears the material pointers and does not delete the materials, which were also put into
// the world's list.
void OcSea::Release() {
    FreeVertices();
    FreeFaces();
    for (Material*& frame : waterFrames) frame = nullptr;
    waterLight = nullptr;
    waterShadow = nullptr;
}

// Builds the materials, the arrays and the starting state, and can be called again because it
// releases the old arrays first. The grid's contents come later, from BuildGrid.
void OcSea::Create(int32_t columnCount, int32_t rowCount, float cellSize) {
    char folder[OC_PATH_SIZE];
    OC_MakeObjectPath("Sea", folder);
    Release();
    waterFrameCount = kWaterFrameCount;
    waterFrame = 0;
    waterFrameStep = 1;
    World* owner = world != nullptr ? world : g_World;
    for (int i = 0; i < kWaterFrameCount; ++i) {
        char file[32];
        // The file numbers go up in tens: ff0010.bmp, ff0020.bmp and so on.
        std::snprintf(file, sizeof file, "ff%04d.bmp", 10 * (i + 1));
        waterFrames[i] = NewWaterMaterial(owner, "WATER ANI", std::string(folder) + file);
    }
    waterLight = NewWaterMaterial(owner, "WATER LIGHT", std::string(folder) + "WaterLight.bmp");
    waterShadow = NewWaterMaterial(owner, "WATER SHADOW", std::string(folder) + "Water.bmp");

    // A face needs two vertices each way, so smaller sizes are raised to 2.
    columns = columnCount > 1 ? columnCount : 2;
    rows = rowCount > 1 ? rowCount : 2;
    cell = cellSize;
    width = static_cast<float>(columns) * cell;
    depth = static_cast<float>(rows) * cell;
    AllocVertices(columns * rows);
    // There is one face fewer than vertices each way: 20 by 30 vertices make 600 vertices and 19 x
    // 29 = 551 faces.
    AllocFaces((columns - 1) * (rows - 1));
    model.SetIdentity();

    amplitude = kWaveAmplitude;
    phase = 0;
    // Picks a fade start between 0.95 and 0.985 for each sea created.
    g_SeaFadeStart = 0.95f + 0.035f * static_cast<float>(rand()) / static_cast<float>(OC_RAND_MAX);
}

// Plays the frames forwards and then backwards, turning at either end. With 4 frames the order is
// 0, 1, 2, 3, 2, 1, 0, 1.
void OcSea::StepWaterFrame() {
    if (!g_WaterFrameTimer.ExpiredRestart(kWaterFrameMs)) return;
    waterFrame += waterFrameStep;
    if (waterFrame < 1 || waterFrame >= waterFrameCount - 1) waterFrameStep = -waterFrameStep;
}

// Fills positions, light levels, texture coordinates and faces for the current view. It does
// nothing when the arrays do not match the grid's size, so the loops below can index them without
// further checks.
void OcSea::BuildGrid(const Camera& camera) {
    if (vertexCount != columns * rows || faceCount != (columns - 1) * (rows - 1)) return;
    // The look direction is flattened, so pitching the camera up or down does not shift the grid.
    Vec3 f = camera.frame.Forward();
    f.y = 0.0f;
    f.Normalize();
    const Vec3& eye = camera.frame.position;
    // Places most of the grid ahead of the camera. With 40 by 40 cells and the eye in cell 0,
    // looking along +z gives x0 = -20 and z0 = 35, so the rows run from 35 ahead to 4 behind.
    // Looking along +x gives x0 = -5 and z0 = 20.
    const int32_t x0 = static_cast<int32_t>(eye.x / cell) -
                       static_cast<int32_t>((1.0f - f.x) * columns / 2.0f) - static_cast<int32_t>(5.0f * f.x);
    const int32_t z0 = static_cast<int32_t>((f.z + 1.0f) / 2.0f * rows) + static_cast<int32_t>(eye.z / cell) -
                       static_cast<int32_t>(5.0f * f.z);
    // The origin is always a whole number of cells, so the vertices fall on the same wave points
    // from frame to frame and the surface does not swim as the camera moves.
    originX = static_cast<float>(x0) * cell;
    originZ = static_cast<float>(z0) * cell;
    // Uses the full look direction, unlike the grid, so the lit patch draws closer as the camera
    // looks up or down.
    const Vec3 light = Vec3Add(eye, Vec3Scale(camera.frame.Forward(), kLightCentreAhead));
    const bool underwater = g_Underwater != 0;
    const bool direct3D = Direct3DMode == 1;
    Material* water = waterFrames[waterFrame >= 0 && waterFrame < kWaterFrameCount ? waterFrame : 0];

    for (int32_t r = 0; r < rows; ++r) {
        const int32_t z = z0 - r;
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t x = x0 + c;
            const int32_t n = r * columns + c;
            const float h = OC_WaveHeight(x, z, rows, amplitude, phase);
            Vec3& p = positions[static_cast<size_t>(n)];
            p.Set(static_cast<float>(x) * cell, h, static_cast<float>(z) * cell);
            const float dx = p.x - light.x;
            const float dz = p.z - light.z;
            // The two added terms keep d above zero even right at the light, so the division by d
            // * d below stays finite.
            const float d = FastSqrt(dx * dx + dz * dz + 0.1f) + 0.1f;
            float level;
            uint16_t tag;
            if (!underwater) {
                level = 0.5f;
                tag = d < kNearTextureDistance ? kTagPerspective : kTagAffine;
            } else if (d >= kUnderwaterLightRange) {
                level = 0.0f;
                tag = kTagAffine;
            } else {
                // Light falls off with the square of the distance: at d = 10 it is 0.2, and at d =
                // 4 it is 1.25, which Direct3D caps at 1. The software branch adds a base of 0.45
                // and stops at 0.8, so d = 10 gives 0.65.
                const float l = 20.0f / (d * d);
                if (direct3D) {
                    level = l < 1.0f ? l : 1.0f;
                    tag = kTagPerspective;
                } else {
                    level = l + 0.45f < 0.8f ? l + 0.45f : 0.8f;
                    tag = kTagAffine;
                }
            }
            tag |= kTagGouraud;
            vertexLights[static_cast<size_t>(n)] = level;
            // Each cell covers exactly one texture tile, so the pattern does not jump when the
            // grid shifts by whole cells.
            texCoords[static_cast<size_t>(n)] = TexCoord{static_cast<float>(c), static_cast<float>(r)};
            // The last column and row have no neighbour to close a cell, so they only add
            // vertices. The face takes its tag from its first corner alone.
            if (c < columns - 1 && r < rows - 1) {
                Face& face = faces[static_cast<size_t>(r * (columns - 1) + c)];
                face.vertexCount = 4;
                // The corners go round the cell, as a triangle fan needs. With 20 columns the
                // first face is 0, 1, 21, 20.
                face.vertices[0] = n;
                face.vertices[1] = n + 1;
                face.vertices[2] = n + columns + 1;
                face.vertices[3] = n + columns;
                face.material = water;
                face.draw = 1;
                face.twoSided = 1;
                face.tag = tag;
                face.light = 1.0f;
            }
        }
    }
}

// Must run before either draw in a frame. The water frame steps first so the faces get the current
// material, and the grid must exist before it is transformed, clipped and projected. The result is
// 0 in every case.
int32_t OcSea::Prepare(Camera* camera) {
    if (camera == nullptr) return 0;
    StepWaterFrame();
    drawn = 1;
    BuildGrid(*camera);
    TransformToClip(*camera, positions);
    ClipAndProject(camera);
    return 0;
}

// Draws the clipped faces as triangle fans through the shared vertex buffer, blending the far
// water into the sky or, under the surface, into the backdrop's top colour.
void OcSea::DrawD3D(Camera*) {
    IDirect3DDevice3* device = g_D3DDevice;
    if (Direct3DMode != 1 || !drawn || device == nullptr) return;
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    const Material* current = waterFrames[waterFrame >= 0 && waterFrame < kWaterFrameCount ? waterFrame : 0];
    IDirect3DTexture2* texture =
        current != nullptr && current->texture ? current->texture->d3dTexture : nullptr;
    const bool underwater = g_Underwater != 0;
    const Vec3 sky = g_Sky != nullptr ? g_Sky->PresetColour() : Vec3(0.0f, 0.0f, 0.0f);
    const OcRgba top = g_SeaBackdrop != nullptr ? g_SeaBackdrop->topColour : OcRgba{0.0f, 0.0f, 0.0f, 0.0f};
    const float fadeStart = underwater ? kSeaUnderwaterFadeStart : g_SeaFadeStart;
    // No face tagged by BuildGrid has the value 0, so the first one drawn always sets the shading
    // and texture states.
    uint16_t previousTag = 0;

    for (const Face& face : faces) {
        // Clipping can leave a face with fewer than three corners, which has no area to fill.
        if (!face.draw || face.clippedCount < 3) continue;
        for (int k = 0; k < face.clippedCount; ++k) {
            const ScreenVertex& s = screen[static_cast<size_t>(face.clipped[k])];
            D3DTLVERTEX& v = g_TLVertexBuffer[k];
            v.sx = s.sx;
            v.sy = s.sy;
            v.sz = s.sz;
            v.rhw = s.rhw;
            v.tu = s.u;
            v.tv = s.v;
            // The factor is 1 up to fadeStart and falls to 0 at depth 1: with a start of 0.95, a
            // depth of 0.975 gives 0.5. The start must stay below 1 or the division breaks down.
            const float f = s.sz < fadeStart ? 1.0f : 1.0f - (s.sz - fadeStart) / (1.0f - fadeStart);
            if (underwater) {
                if (s.sz < kSeaUnderwaterFadeStart) {
                    v.color = 0xFFFFFFFFu;
                    // Near water keeps its texture at full strength, and the light level is added
                    // on top through the specular colour.
                    v.specular = Grey(s.light);
                } else {
                    v.color = Grey(f);
                    v.specular = Colour(top.r * (1.0f - f), top.g * (1.0f - f), top.b * (1.0f - f));
                }
            } else {
                v.color = Grey(f);
                // The diffuse colour scales the texture by f and the specular colour adds 1 - f of
                // the sky, so the two make a blend without alpha.
                v.specular = Colour(sky.x * (1.0f - f), sky.y * (1.0f - f), sky.z * (1.0f - f));
            }
        }
        // States are changed only when the tag differs from the last face drawn, which saves calls
        // across long runs of like faces.
        if (face.tag != previousTag) {
            device->SetRenderState(D3DRENDERSTATE_SHADEMODE,
                                   (face.tag & kTagGouraud) ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
            const uint16_t mapping = face.tag & (kTagAffine | kTagPerspective);
            if (mapping == 0) {
                device->SetTexture(0, nullptr);
            } else {
                device->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE,
                                       mapping == kTagPerspective ? TRUE : FALSE);
                device->SetTexture(0, texture);
            }
            previousTag = face.tag;
        }
        device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, g_TLVertexBuffer,
                              static_cast<DWORD>(face.clippedCount), D3DDP_WAIT);
    }
    // Culling was turned off to show the sea from both sides; it is put back here together with
    // perspective mapping, so later draws do not inherit the sea's settings.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, TRUE);
}

// The software counterpart of DrawD3D, using the same clipped faces. It takes the texture from
// each face's material, which BuildGrid set to the current water frame.
void OcSea::DrawSoftware(Camera* camera) {
    if (Direct3DMode != 0 || !drawn || camera == nullptr) return;
    SoftRenderTarget* target = camera->renderTarget.get();
    if (target == nullptr) return;
    const bool underwater = g_Underwater != 0;
    for (Face& face : faces) {
        if (!face.draw || face.clippedCount < 3) continue;
        const Texture* texture = face.material != nullptr ? face.material->texture.get() : nullptr;
        if (texture == nullptr || texture->pixels.empty()) continue;
        // Only the underwater fill uses light; above the surface BuildGrid gives every vertex the
        // same level. A face whose edges cannot be set up is skipped.
        if (underwater) {
            if (face.SetupPerspectiveLitEdges(target)) face.FillPerspectiveLit(target, 1);
        } else {
            if (face.SetupAffineEdges(target)) face.FillAffine(target, 1);
        }
    }
}
