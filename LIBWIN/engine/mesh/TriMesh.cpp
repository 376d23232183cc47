/*
 * Takes a polygon mesh from model space to the screen for one camera and draws it through Direct3D
 * or the software rasteriser. Prepare marks the faces drawable, transforms positions and normals,
 * culls and lights, then clips and projects; after the marking, these stages only clear draw
 * flags, and the draw methods read what is left. The stages share the screen array, whose first
 * slots mirror the mesh vertices, and each face's clipped list of indices into it. Lights must
 * already be prepared for the same camera, because faces are lit with view-space normals.
 */
#include "LIBWIN/engine/mesh/TriMesh.h"

#include <algorithm>
#include <cmath>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/math/Mat3.h"
#include "LIBWIN/engine/mesh/ClipSpace.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TLVertexBuffer.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/Light.h"
#include "LIBWIN/engine/scene/World.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"

namespace {

// The far plane is never clipped: a face partly beyond it is drawn whole.
constexpr int kClippedPlanes = 5;

// Haze: the farthest depths get up to grey 127 added.
uint32_t DepthSpecular(float sz) {
    if (!(sz >= 0.96f)) return 0xFF000000u;
    // The factor maps 0.96..1 to about 0..0.5: a depth of 0.98 gives 0.25, one of 1 gives 0.5.
    const uint32_t s = ColourByte((sz - 0.96f) * 24.999987f * 0.5f);
    return 0xFF000000u | (s << 16) | (s << 8) | s;
}

// Both halves are 0 without a camera or a target, so callers need no null test of their own.
void HalfSizes(const Camera* camera, int32_t& halfWidth, int32_t& halfHeight) {
    const SoftRenderTarget* target = camera != nullptr ? camera->renderTarget.get() : nullptr;
    halfWidth = target != nullptr ? target->halfWidth : 0;
    halfHeight = target != nullptr ? target->halfHeight : 0;
}

}  // namespace

TriMesh::TriMesh() {
    kind = kMeshTriangles;
}

TriMesh::~TriMesh() = default;

void TriMesh::CopyFrom(const TriMesh& other) {
    if (&other == this) return;
    MeshBase::CopyFrom(other);
    faceCount = other.faceCount;
    faces = other.faces;
    // The copied faces still point to the other mesh; lights reach the view normals through
    // face->mesh, so they would read the wrong mesh's.
    for (Face& face : faces) face.mesh = this;
    normals = other.normals;
    viewNormals = other.viewNormals;
    morphNormals = other.morphNormals;
    pivot = other.pivot;
    morphSource = other.morphSource;
    morphTarget = other.morphTarget;
    morphFraction = other.morphFraction;
}

void TriMesh::AllocFaces(int32_t n) {
    FreeFaces();
    if (n <= 0) return;
    const size_t count = static_cast<size_t>(n);
    faces.assign(count, Face{});
    for (int32_t i = 0; i < n; ++i) {
        Face& face = faces[static_cast<size_t>(i)];
        // Face i starts with normal i, which keeps the one-normal-per-face arrays below in step
        // with the faces.
        face.index = i;
        face.mesh = this;
        face.normalIndex = i;
    }
    normals.assign(count, Vec3(0.0f, 0.0f, 0.0f));
    viewNormals.assign(count, Vec3(0.0f, 0.0f, 0.0f));
    morphNormals.assign(count, Vec3(0.0f, 0.0f, 0.0f));
    faceCount = n;
}

void TriMesh::FreeFaces() {
    // Clearing this keeps both draw methods idle until the next Prepare.
    drawn = 0;
    faces = {};
    normals = {};
    viewNormals = {};
    morphNormals = {};
    faceCount = 0;
}

void TriMesh::MarkAllFacesVisible() {
    for (Face& face : faces) face.draw = 1;
}

// Later stages index the vertex and normal arrays without further tests, so a face must pass here
// first. Vertex indices are held against vertexCount, not against the array sizes.
bool TriMesh::FaceIsValid(const Face& face) const {
    if (face.vertexCount < 3 || face.vertexCount > Face::kMaxVertices) return false;
    for (int k = 0; k < face.vertexCount; ++k) {
        if (face.vertices[k] < 0 || face.vertices[k] >= vertexCount) return false;
    }
    return face.normalIndex >= 0 && static_cast<size_t>(face.normalIndex) < normals.size();
}

void TriMesh::ComputeRadius() {
    Vec3 lo, hi;
    // Half the box's diagonal: a 2 x 4 x 4 box has a diagonal of 6 and a radius of 3. It is
    // measured from the box's centre, which is the origin only after Recentre.
    radius = PositionBounds(lo, hi) ? Vec3Sub(hi, lo).Length() * 0.5f : 0.0f;
}

void TriMesh::Recentre() {
    Vec3 lo, hi;
    if (PositionBounds(lo, hi)) {
        // With x running from 2 to 6 the centre is 4, and the positions end up between -2 and 2.
        const Vec3 centre = Vec3Scale(Vec3Add(lo, hi), 0.5f);
        for (Vec3& p : positions) p = Vec3Sub(p, centre);
    }
    ComputeRadius();
}

void TriMesh::TransformToClip(const Camera& camera, const std::vector<Vec3>& source) {
    // Vectors are rows, so the matrices apply from left to right: model, view, projection. The
    // view must be current, which means Camera::BeginFrame comes first.
    modelView = Mat4Mul(model, camera.view);
    modelViewProjection = Mat4Mul(modelView, camera.projection);
    const size_t vertices =
        std::min({static_cast<size_t>(std::max(vertexCount, 0)), source.size(), clipPositions.size()});
    for (size_t i = 0; i < vertices; ++i) clipPositions[i] = Vec3MulMat4(source[i], modelViewProjection);
}

int32_t TriMesh::Prepare(Camera* camera) {
    drawn = 1;
    MarkAllFacesVisible();
    TransformToClip(*camera, ActivePositions());

    Mat3 normalMatrix;
    // Needs the modelView that TransformToClip has just set. Only the view normals are rebuilt, so
    // the model-space ones stay usable for the next frame.
    normalMatrix.SetFromMat4(modelView);
    normalMatrix.NormalizeColumns();
    const std::vector<Vec3>& faceNormals = ActiveNormals();
    const size_t normalCount = std::min(faceNormals.size(), viewNormals.size());
    for (size_t i = 0; i < normalCount; ++i) viewNormals[i] = Vec3MulMat3(faceNormals[i], normalMatrix);

    // Zero means that no valid face was found, so there is nothing to project.
    if (CullAndLight() == 0) return 0;
    ClipAndProject(camera);
    return 0;
}

// Works on faces still marked for drawing. Back-facing faces count as examined and add their
// ambient light to their vertices, because the use counts they are later divided by do not depend
// on the camera. Invalid faces do neither.
int32_t TriMesh::CullAndLight() {
    std::fill(vertexLights.begin(), vertexLights.end(), 0.0f);
    const float ambient = world != nullptr ? world->ambient : 0.0f;
    int32_t examined = 0;
    for (Face& face : faces) {
        if (!face.draw) continue;
        if (!FaceIsValid(face)) {
            face.draw = 0;
            continue;
        }
        ++examined;
        if (face.IsBackFacing()) {
            face.draw = 0;
            face.light = ambient;
        } else if (!(flags & kNoLights) && world != nullptr) {
            // Lights run in list order on the same face, so each one sees, and may replace, the
            // value left by the one before.
            for (Light* light = world->lights.first; light != nullptr; light = light->next) {
                light->LightFace(&face);
            }
        }
        if (averageLight == 1) {
            for (int k = 0; k < face.vertexCount; ++k) {
                // Sums first and divides after the loop: four faces of light 1, 1, 0.5 and 0.3
                // give 2.8, and a use count of 4 makes it 0.7.
                vertexLights[static_cast<size_t>(face.vertices[k])] += face.light;
            }
        }
    }
    if (averageLight == 1) {
        const size_t n = std::min(vertexLights.size(), faceUseCounts.size());
        for (size_t i = 0; i < n; ++i) {
            // A vertex no face claims keeps its sum; a light never exceeds 1,
            // whatever use count the model file gave.
            if (faceUseCounts[i] > 0) vertexLights[i] /= static_cast<float>(faceUseCounts[i]);
            vertexLights[i] = std::clamp(vertexLights[i], 0.0f, 1.0f);
        }
    }
    return examined;
}

// Refills the slots of the mesh's own vertices for this frame. Texture coordinates, colours and
// lights are read by the same index without a size test, so they must be at least as long as the
// count taken here, as AllocVertices makes them.
void TriMesh::CopyVerticesToScreen() {
    const size_t n =
        std::min({static_cast<size_t>(std::max(vertexCount, 0)), clipPositions.size(), screen.size()});
    for (size_t i = 0; i < n; ++i) {
        ScreenVertex& s = screen[i];
        s.clip = clipPositions[i];
        s.u = texCoords[i].u;
        s.v = texCoords[i].v;
        s.r = colours[i].r;
        s.g = colours[i].g;
        s.b = colours[i].b;
        s.a = colours[i].a;
        s.light = vertexLights[i];
        // Makes the first face that uses the vertex project it again for this frame.
        s.projected = 0;
    }
    // Sets the count back to the mesh's own vertices, which drops those that clipping made for an
    // earlier frame.
    screenCount = static_cast<int32_t>(n);
}

// Returns false and leaves the vertex unprojected when w is zero, negative or not a number;
// callers then drop the whole face.
bool TriMesh::ProjectScreenVertex(int32_t i, int32_t halfWidth, int32_t halfHeight) {
    ScreenVertex& s = screen[static_cast<size_t>(i)];
    // Only points in front of the eye have a place on the screen.
    if (!(s.clip.w > 0.0f)) return false;
    MapToScreen(s, static_cast<float>(halfWidth), static_cast<float>(halfHeight));
    s.projected = 1;
    return true;
}

// Sorts each face by the planes its vertices lie outside: wholly outside one plane is dropped,
// inside is projected directly, and the rest is cut in view space first. Needs the clip positions
// from TransformToClip.
void TriMesh::ClipAndProject(Camera* camera) {
    CopyVerticesToScreen();
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;
    HalfSizes(camera, halfWidth, halfHeight);

    for (Face& face : faces) {
        if (!face.draw) continue;
        if (!FaceIsValid(face)) {
            face.draw = 0;
            continue;
        }
        // Starts with every bit set so that the AND keeps only planes that all vertices are
        // outside of. Vertices with codes 1, 1 and 4 give all = 0 and any = 5: the face may be
        // visible and is cut by planes[0] and planes[2], left and top.
        uint32_t outsideAll = kOutAll;
        uint32_t outsideAny = 0;
        for (int k = 0; k < face.vertexCount; ++k) {
            const uint32_t code = ClassifyClip(screen[static_cast<size_t>(face.vertices[k])].clip);
            outsideAll &= code;
            outsideAny |= code;
        }
        if (outsideAll != 0) {
            face.draw = 0;
            continue;
        }

        face.clippedCount = face.vertexCount;
        // The vertex list is copied because clipping changes it each frame, while the face's own
        // indices must survive.
        for (int k = 0; k < face.vertexCount; ++k) face.clipped[k] = face.vertices[k];

        bool projected = true;
        // The far bit is masked out, so a face that crosses only the far plane also takes this
        // short path.
        if ((outsideAny & ~static_cast<uint32_t>(kOutFar)) == 0) {
            for (int k = 0; k < face.clippedCount && projected; ++k) {
                const int32_t i = face.clipped[k];
                // Vertices shared between faces are projected once per frame on this path.
                if (!screen[static_cast<size_t>(i)].projected) {
                    projected = ProjectScreenVertex(i, halfWidth, halfHeight);
                }
            }
            if (!projected) face.draw = 0;
            continue;
        }

        for (int k = 0; k < face.clippedCount; ++k) {
            ScreenVertex& s = screen[static_cast<size_t>(face.clipped[k])];
            // The camera's planes are in view space, so the view positions are recovered from the
            // clip positions before cutting.
            s.view = ClipToView(s.clip, camera->inverseProjection);
        }
        for (int p = 0; p < kClippedPlanes; ++p) {
            // Bit p of the code belongs to planes[p], so the outside codes and CameraPlane must
            // keep the same order.
            if (!(outsideAny & (1u << p))) continue;
            if (face.ClipToPlane(camera->planes[p]) == -1) {
                face.clippedCount = 0;
                break;
            }
        }
        if (face.clippedCount < 3) {
            face.draw = 0;
            continue;
        }
        // The cut was made on view positions, so clip positions are rebuilt from them and
        // projected again, whatever the projected mark says.
        for (int k = 0; k < face.clippedCount && projected; ++k) {
            const int32_t i = face.clipped[k];
            ScreenVertex& s = screen[static_cast<size_t>(i)];
            s.clip = Vec3MulMat4(s.view, camera->projection);
            projected = ProjectScreenVertex(i, halfWidth, halfHeight);
        }
        if (!projected) face.draw = 0;
    }
}

// Relies on clip positions and draw flags that are already set. No plane is tested, so faces
// outside the view stay marked; only invalid faces and those with a vertex not in front of the eye
// are dropped.
void TriMesh::ProjectToDepthTree(Camera* camera) {
    CopyVerticesToScreen();
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;
    HalfSizes(camera, halfWidth, halfHeight);
    for (Face& face : faces) {
        if (!face.draw) continue;
        if (!FaceIsValid(face)) {
            face.draw = 0;
            continue;
        }
        face.clippedCount = face.vertexCount;
        bool projected = true;
        for (int k = 0; k < face.vertexCount && projected; ++k) {
            face.clipped[k] = face.vertices[k];
            projected = ProjectScreenVertex(face.clipped[k], halfWidth, halfHeight);
        }
        if (!projected) face.draw = 0;
    }
}

void TriMesh::DrawD3D(Camera* /*camera*/) {
    if (Direct3DMode != 1 || !drawn) return;
    IDirect3DDevice3* device = g_D3DDevice;
    if (device == nullptr) return;

    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
    // One and zero make the source replace the target, even where blending is switched on below.
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);

    // The first drawn face always sets both.
    bool first = true;
    const Material* previousMaterial = nullptr;
    uint32_t previousTwoSided = 0;
    ColourRGB colour{1.0f, 1.0f, 1.0f};

    for (const Face& face : faces) {
        if (!face.draw || face.clippedCount < 3) continue;
        // State is changed only when it differs from the previous face. Without the first flag, an
        // opening face with no material would match the null start value and keep whatever texture
        // was set before.
        if (first || face.material != previousMaterial) {
            const Material* material = face.material;
            if (material != nullptr && material->texture) {
                device->SetTexture(0, material->texture->d3dTexture);
                // White leaves the vertex colour to the light alone; untextured faces take the
                // material's ambient colour instead.
                colour = ColourRGB{1.0f, 1.0f, 1.0f};
            } else if (material != nullptr) {
                device->SetTexture(0, nullptr);
                colour = material->ambient;
            } else {
                device->SetTexture(0, nullptr);
                colour = ColourRGB{1.0f, 1.0f, 1.0f};
            }
            previousMaterial = material;
        }
        if (first || face.twoSided != previousTwoSided) {
            const bool twoSided = face.twoSided != 0;
            device->SetRenderState(D3DRENDERSTATE_CULLMODE, twoSided ? D3DCULL_NONE : D3DCULL_CCW);
            device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, twoSided ? TRUE : FALSE);
            device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, twoSided ? TRUE : FALSE);
            previousTwoSided = face.twoSided;
        }
        first = false;

        for (int k = 0; k < face.clippedCount; ++k) {
            const ScreenVertex& s = screen[static_cast<size_t>(face.clipped[k])];
            D3DTLVERTEX& out = g_TLVertexBuffer[k];
            out.sx = s.sx;
            out.sy = s.sy;
            out.sz = s.sz;
            out.rhw = s.rhw;
            // Colour and light are multiplied per channel: red 0.5 under light 0.5 passes 0.25 to
            // ColourByte. Alpha is always full.
            out.color = 0xFF000000u | (ColourByte(colour.r * s.light) << 16) |
                        (ColourByte(colour.g * s.light) << 8) | ColourByte(colour.b * s.light);
            out.specular = DepthSpecular(s.sz);
            out.tu = s.u;
            out.tv = s.v;
        }
        // A fan of n vertices makes n - 2 triangles, so a triangle cut to five corners is drawn as
        // three.
        device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, g_TLVertexBuffer,
                              static_cast<DWORD>(face.clippedCount), D3DDP_WAIT);
    }

    // Switched off again so that the last face's settings do not leak into later draws.
    device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, FALSE);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
}

// Draws from the same clipped lists as DrawD3D, choosing a fill by whether texels exist. A face
// whose edge setup returns false is skipped.
void TriMesh::DrawSoftware(Camera* camera) {
    if (Direct3DMode != 0 || !drawn || camera == nullptr) return;
    SoftRenderTarget* target = camera->renderTarget.get();
    if (target == nullptr) return;
    for (Face& face : faces) {
        if (!face.draw || face.clippedCount < 3) continue;
        // A texture whose bitmap failed to load has no texels to read.
        const Texture* texture = face.material != nullptr ? face.material->texture.get() : nullptr;
        if (texture != nullptr && !texture->pixels.empty()) {
            if (face.SetupPerspectiveEdges(target)) face.FillPerspective(target, 0);
        } else {
            if (face.SetupFlatEdges(target)) face.FillFlat(target, 0);
        }
    }
}
