// The triangle mesh's frame: cull, light, clip and project, checked through
// the vertices and states each draw call hands the 3D device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/DirectionalLight.h"
#include "LIBWIN/engine/scene/World.h"
#include "tests/support/TestDevice.h"

namespace {

using platform::testing::RecordedDraw;

// The game's lighting: ambient 0.6 and one light straight down.
class MeshDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(device_.ok());
        UseDirect3D();
        world_.ambient = 0.6f;
        auto* sun = new DirectionalLight();
        sun->direction = Vec3(0.0f, -1.0f, 0.0f);
        world_.AddLight(sun);
        camera_ = MakeGameCamera();
        sun->Prepare(camera_.get());
        mesh_.SetWorld(&world_);
    }

    // One face over the given points, stored in that order, used once each.
    void AddFaces(const std::vector<Vec3>& points, const std::vector<std::vector<int>>& faces) {
        mesh_.AllocVertices(static_cast<int32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            mesh_.positions[i] = points[i];
            mesh_.texCoords[i] = TexCoord{static_cast<float>(i), 0.5f};
        }
        mesh_.AllocFaces(static_cast<int32_t>(faces.size()));
        for (size_t f = 0; f < faces.size(); ++f) {
            Face& face = mesh_.faces[f];
            face.vertexCount = static_cast<int32_t>(faces[f].size());
            for (size_t k = 0; k < faces[f].size(); ++k) {
                face.vertices[k] = faces[f][k];
                ++mesh_.faceUseCounts[static_cast<size_t>(faces[f][k])];
            }
            face.ComputeNormal();
        }
    }

    std::vector<RecordedDraw> Frame() {
        TestDevice::Draws();
        mesh_.Prepare(camera_.get());
        mesh_.DrawD3D(camera_.get());
        return TestDevice::Draws();
    }

    // Where the camera puts a view-space point on the screen.
    void Expect(const D3DTLVERTEX& v, const Vec3& p) {
        const Vec4 c = Vec3MulMat4(p, camera_->projection);
        EXPECT_NEAR(v.sx, (c.x / c.w + 1.0f) * 320.0f, 1e-3);
        EXPECT_NEAR(v.sy, (1.0f - c.y / c.w) * 240.0f, 1e-3);
        EXPECT_NEAR(v.sz, c.z / c.w, 1e-5);
        EXPECT_NEAR(v.rhw, 1.0f / c.w, 1e-6);
    }

    TestDevice device_;
    World world_;
    std::unique_ptr<Camera> camera_;
    TriMesh mesh_;
};

// A triangle facing the camera at depth 10, and the same seen from behind.
const std::vector<Vec3> kFacing = {{0.0f, 0.0f, 10.0f}, {0.0f, 1.0f, 10.0f}, {1.0f, 0.0f, 10.0f}};

TEST_F(MeshDrawTest, VisibleFaceIsProjectedLitAndDrawnAsOneFan) {
    AddFaces(kFacing, {{0, 1, 2}});
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& d = draws[0];
    EXPECT_EQ(d.primitive, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(d.vertexFormat, 0x1C4u);
    ASSERT_EQ(d.vertices.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        Expect(d.vertices[k], kFacing[k]);
        // Lit from above, seen edge-on by the light: ambient only, 0.6 x 255.
        EXPECT_EQ(d.vertices[k].color, 0xFF999999u);
        EXPECT_EQ(d.vertices[k].specular, 0xFF000000u);
        EXPECT_FLOAT_EQ(d.vertices[k].tu, static_cast<float>(k));
    }
    EXPECT_EQ(d.states[D3DRENDERSTATE_SHADEMODE], D3DSHADE_GOURAUD);
    EXPECT_EQ(d.states[D3DRENDERSTATE_SRCBLEND], D3DBLEND_ONE);
    EXPECT_EQ(d.states[D3DRENDERSTATE_DESTBLEND], D3DBLEND_ZERO);
    EXPECT_EQ(d.states[D3DRENDERSTATE_CULLMODE], D3DCULL_CCW);
    EXPECT_EQ(d.states[D3DRENDERSTATE_COLORKEYENABLE], 0u);
    EXPECT_EQ(d.states[D3DRENDERSTATE_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(d.texture, nullptr);
}

TEST_F(MeshDrawTest, FaceTurnedToTheLightIsFullyLit) {
    // Floor below the eye, normal up: 0.6 + 1 clamps to 1.
    AddFaces({{0.0f, -2.0f, 10.0f}, {0.0f, -2.0f, 11.0f}, {1.0f, -2.0f, 10.0f}}, {{0, 1, 2}});
    ASSERT_GT(mesh_.normals[0].y, 0.99f);
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    for (const D3DTLVERTEX& v : draws[0].vertices) EXPECT_EQ(v.color, 0xFFFFFFFFu);
}

TEST_F(MeshDrawTest, BackFacingFaceIsCulledAndGetsTheAmbientLight) {
    AddFaces(kFacing, {{0, 2, 1}});
    mesh_.faces[0].light = 0.25f;
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(mesh_.faces[0].draw, 0u);
    EXPECT_FLOAT_EQ(mesh_.faces[0].light, 0.6f);
}

TEST_F(MeshDrawTest, TwoSidedFaceIsNeverCulledAndDrawsWithCullingOff) {
    AddFaces(kFacing, {{0, 2, 1}});
    mesh_.faces[0].twoSided = 1;
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].states[D3DRENDERSTATE_CULLMODE], D3DCULL_NONE);
    EXPECT_EQ(draws[0].states[D3DRENDERSTATE_COLORKEYENABLE], 1u);
    EXPECT_EQ(draws[0].states[D3DRENDERSTATE_ALPHABLENDENABLE], 1u);
    // Keying and blending are off again after the mesh; culling stays.
    DWORD value = 0;
    device_.device()->GetRenderState(D3DRENDERSTATE_COLORKEYENABLE, &value);
    EXPECT_EQ(value, 0u);
    device_.device()->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 0u);
    device_.device()->GetRenderState(D3DRENDERSTATE_CULLMODE, &value);
    EXPECT_EQ(value, D3DCULL_NONE);
}

TEST_F(MeshDrawTest, FacesWhollyOutsideOnePlaneAreDroppedWithoutClipping) {
    struct Case {
        const char* where;
        std::vector<Vec3> points;
    };
    const Case cases[] = {
        {"left", {{-30.0f, 0.0f, 10.0f}, {-30.0f, 1.0f, 10.0f}, {-29.0f, 0.0f, 10.0f}}},
        {"below", {{0.0f, -30.0f, 10.0f}, {0.0f, -29.0f, 10.0f}, {1.0f, -30.0f, 10.0f}}},
        {"behind the eye", {{0.0f, 0.0f, -5.0f}, {0.0f, 1.0f, -5.0f}, {1.0f, 0.0f, -5.0f}}},
        {"beyond far", {{0.0f, 0.0f, 200.0f}, {0.0f, 1.0f, 200.0f}, {1.0f, 0.0f, 200.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        AddFaces(c.points, {{0, 1, 2}});
        EXPECT_TRUE(Frame().empty());
        EXPECT_EQ(mesh_.faces[0].draw, 0u);
        EXPECT_EQ(mesh_.screenCount, mesh_.vertexCount);  // no vertex made by clipping
    }
}

TEST_F(MeshDrawTest, FacePartlyBeyondFarIsDrawnWhole) {
    AddFaces({{0.0f, 0.0f, 50.0f}, {0.0f, 5.0f, 150.0f}, {5.0f, 0.0f, 50.0f}}, {{0, 1, 2}});
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 3u);
    EXPECT_GT(draws[0].vertices[1].sz, 1.0f);
    Expect(draws[0].vertices[1], {0.0f, 5.0f, 150.0f});
}

TEST_F(MeshDrawTest, FaceAcrossTheLeftEdgeIsCutAtTheEdge) {
    // At depth 10 the left edge is at x = -10 / 1.7326.
    AddFaces({{-10.0f, 0.0f, 10.0f}, {0.0f, 1.0f, 10.0f}, {0.0f, 0.0f, 10.0f}}, {{0, 1, 2}});
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    int onEdge = 0;
    for (const D3DTLVERTEX& p : v) {
        EXPECT_GE(p.sx, -0.01f);
        if (std::fabs(p.sx) < 0.01f) ++onEdge;
        // The light is carried into the vertices made by clipping.
        EXPECT_EQ(p.color, 0xFF999999u);
    }
    EXPECT_EQ(onEdge, 2);
    EXPECT_EQ(mesh_.screenCount, mesh_.vertexCount + 2);
}

TEST_F(MeshDrawTest, FaceThroughTheNearPlaneKeepsOnlyWhatIsInFront) {
    // A floor just below the eye, from behind it to depth 6.
    AddFaces({{0.0f, -0.2f, -4.0f}, {-1.0f, -0.2f, 6.0f}, {1.0f, -0.2f, 6.0f}}, {{0, 1, 2}});
    ASSERT_GT(mesh_.normals[0].y, 0.99f);
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 4u);
    int onNearPlane = 0;
    for (const D3DTLVERTEX& p : draws[0].vertices) {
        EXPECT_GE(p.sz, -1e-4f);
        EXPECT_LE(p.rhw, 1.0f + 1e-4f);  // nothing nearer than the near plane
        if (p.rhw > 0.999f) ++onNearPlane;
        EXPECT_GE(p.sx, -0.01f);
        EXPECT_LE(p.sx, 640.01f);
        EXPECT_GE(p.sy, -0.01f);
        EXPECT_LE(p.sy, 480.01f);
    }
    EXPECT_EQ(onNearPlane, 2);
}

TEST_F(MeshDrawTest, ClippingThatLeavesNoAreaDropsTheFace) {
    // Two corners far left, the third just on the left edge.
    const float edgeX = -10.0f / camera_->projection.At(0, 0);
    AddFaces({{-30.0f, 0.0f, 10.0f}, {-30.0f, 1.0f, 10.0f}, {edgeX, 0.0f, 10.0f}}, {{0, 1, 2}});
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(mesh_.faces[0].draw, 0u);
}

TEST_F(MeshDrawTest, ClippingStopsWhenScreenVerticesRunOut) {
    // Many faces over one triangle that crosses four edges: each clip makes
    // new vertices until the array (3n + 100) is full; the rest are dropped.
    const std::vector<Vec3> huge = {
        {-100.0f, -100.0f, 10.0f}, {0.0f, 100.0f, 10.0f}, {100.0f, -100.0f, 10.0f}};
    std::vector<std::vector<int>> faces(60, std::vector<int>{0, 1, 2});
    AddFaces(huge, faces);
    mesh_.averageLight = 0;
    if (mesh_.normals[0].z > 0.0f) {
        for (Face& f : mesh_.faces) f.twoSided = 1;
    }
    const auto draws = Frame();
    // Each face makes two vertices at each of the four planes on its way to
    // the screen's rectangle: 3 + 13 x 8 = 107 of the 109, and the 14th face
    // finds no room.
    EXPECT_EQ(draws.size(), 13u);
    EXPECT_LE(mesh_.screenCount, mesh_.screenCapacity);
    for (const RecordedDraw& d : draws) EXPECT_EQ(d.vertices.size(), 4u);
}

TEST_F(MeshDrawTest, VertexLightIsTheMeanOfItsFacesAndStaysInRange) {
    // Two faces share an edge: one lit fully (floor), one at ambient (wall).
    const std::vector<Vec3> points = {
        {0.0f, -2.0f, 10.0f}, {1.0f, -2.0f, 10.0f}, {0.0f, -2.0f, 11.0f}, {0.0f, -1.0f, 10.0f}};
    struct Case {
        const char* name;
        std::vector<int32_t> useCounts;
        DWORD sharedVertexColour;
    };
    const Case cases[] = {
        {"counts from the file", {2, 2, 1, 1}, 0xFFCCCCCCu},  // (1 + 0.6) / 2
        // A count of 0 would divide by zero; too small a count would push
        // the light past 1.
        {"zero counts", {0, 0, 0, 0}, 0xFFFFFFFFu},
        {"too small counts", {1, 1, 1, 1}, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddFaces(points, {{0, 2, 1}, {0, 1, 3}});
        for (Face& f : mesh_.faces) f.twoSided = 1;
        mesh_.faceUseCounts = c.useCounts;
        const auto draws = Frame();
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].vertices[0].color, c.sharedVertexColour);
        for (float light : mesh_.vertexLights) {
            EXPECT_GE(light, 0.0f);
            EXPECT_LE(light, 1.0f);
        }
    }
}

TEST_F(MeshDrawTest, WithoutLightCallsFacesKeepTheirLight) {
    AddFaces(kFacing, {{0, 1, 2}});
    mesh_.flags |= MeshBase::kNoLights;
    mesh_.faces[0].light = 0.2f;
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices[0].color, 0xFF333333u);  // 0.2 x 255 = 51

    AddFaces(kFacing, {{0, 2, 1}});
    mesh_.flags |= MeshBase::kNoLights;
    mesh_.faces[0].light = 0.2f;
    Frame();
    EXPECT_FLOAT_EQ(mesh_.faces[0].light, 0.6f);  // back faces still get the ambient
}

TEST_F(MeshDrawTest, MorphingUsesTheMorphPositions) {
    AddFaces({{50.0f, 50.0f, -10.0f}, {50.0f, 51.0f, -10.0f}, {51.0f, 50.0f, -10.0f}}, {{0, 1, 2}});
    EXPECT_TRUE(Frame().empty());
    for (size_t i = 0; i < 3; ++i) mesh_.morphPositions[i] = kFacing[i];
    mesh_.morphNormals[0] = Vec3(0.0f, 0.0f, -1.0f);
    mesh_.flags |= MeshBase::kMorphing;
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    Expect(draws[0].vertices[2], kFacing[2]);
}

TEST_F(MeshDrawTest, ModelMatrixPlacesTheMesh) {
    AddFaces({{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, {{0, 1, 2}});
    Mat4 move = Mat4::Identity();
    move.Translate(0.0f, 0.0f, 10.0f);
    mesh_.Transform(move);
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    for (int k = 0; k < 3; ++k) Expect(draws[0].vertices[k], kFacing[k]);
}

TEST_F(MeshDrawTest, FacesWithIndicesOutsideTheMeshAreNeverDrawn) {
    AddFaces(kFacing, {{0, 1, 2}, {0, 1, 2}});
    mesh_.faces[1].vertices[2] = 99;
    const auto draws = Frame();
    EXPECT_EQ(draws.size(), 1u);
    EXPECT_EQ(mesh_.faces[1].draw, 0u);
}

TEST_F(MeshDrawTest, NothingIsDrawnBeforePrepareOrWithTheSoftwareRenderer) {
    AddFaces(kFacing, {{0, 1, 2}});
    mesh_.DrawD3D(camera_.get());
    EXPECT_TRUE(TestDevice::Draws().empty());
    UseSoftwareRenderer();
    EXPECT_TRUE(Frame().empty());
    UseDirect3D();
}

// New vertex or face arrays make the last prepare's clipped lists meaningless:
// nothing is drawn from them until the mesh is prepared again.
TEST_F(MeshDrawTest, NothingIsDrawnAfterReallocationUntilTheNextPrepare) {
    // Crossing the left edge, so its clipped list holds vertices past the first three.
    AddFaces({{-10.0f, 0.0f, 10.0f}, {0.0f, 1.0f, 10.0f}, {0.0f, 0.0f, 10.0f}}, {{0, 1, 2}});
    ASSERT_EQ(Frame().size(), 1u);
    ASSERT_GT(mesh_.faces[0].clipped[3], 2);

    mesh_.AllocVertices(3);
    mesh_.DrawD3D(camera_.get());
    EXPECT_TRUE(TestDevice::Draws().empty());

    AddFaces(kFacing, {{0, 1, 2}});
    EXPECT_EQ(Frame().size(), 1u);
    mesh_.AllocFaces(1);
    mesh_.DrawD3D(camera_.get());
    EXPECT_TRUE(TestDevice::Draws().empty());
}

TEST_F(MeshDrawTest, MaterialSetsTextureAndColourOnlyWhenItChanges) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 8;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    IDirectDrawSurface4* surface = nullptr;
    ASSERT_EQ(device_.ddraw()->CreateSurface(&desc, &surface, nullptr), DD_OK);
    IDirect3DTexture2* d3dTexture = nullptr;
    ASSERT_EQ(surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<LPVOID*>(&d3dTexture)), DD_OK);

    Material textured;
    textured.texture = std::make_unique<Texture>();
    textured.texture->d3dTexture = d3dTexture;
    textured.ambient = ColourRGB{0.1f, 0.1f, 0.1f};  // ignored for textured faces
    Material plain;
    plain.ambient = ColourRGB{1.0f, 0.5f, 2.0f};  // out of range: clamped per byte

    AddFaces(kFacing, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}});
    for (Face& f : mesh_.faces) f.light = 1.0f;
    mesh_.flags |= MeshBase::kNoLights;
    mesh_.averageLight = 0;
    mesh_.faces[0].material = &textured;
    mesh_.faces[1].material = &textured;
    mesh_.faces[2].material = &plain;
    mesh_.faces[3].material = nullptr;
    // With averageLight 0 the vertex lights stay 0; give the screen a light.
    mesh_.Prepare(camera_.get());
    for (int i = 0; i < 3; ++i) mesh_.screen[static_cast<size_t>(i)].light = 1.0f;
    TestDevice::Draws();
    mesh_.DrawD3D(camera_.get());
    const auto draws = TestDevice::Draws();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].texture, d3dTexture);
    EXPECT_EQ(draws[0].vertices[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(draws[1].texture, d3dTexture);
    EXPECT_EQ(draws[2].texture, nullptr);
    EXPECT_EQ(draws[2].vertices[0].color, 0xFFFF7FFFu);
    EXPECT_EQ(draws[3].texture, nullptr);
    EXPECT_EQ(draws[3].vertices[0].color, 0xFFFFFFFFu);
    // State calls: shade mode and blend factors, then the first face's texture
    // and its three two-sided states; a later face only sets its texture, and
    // only when its material differs from the one before.
    EXPECT_EQ(draws[0].stateCalls, 7u);
    EXPECT_EQ(draws[1].stateCalls, 0u);
    EXPECT_EQ(draws[2].stateCalls, 1u);
    EXPECT_EQ(draws[3].stateCalls, 1u);

    device_.device()->SetTexture(0, nullptr);
    d3dTexture->Release();
    surface->Release();
}

TEST_F(MeshDrawTest, FarDepthsGetGreyHazeInTheSpecularColour) {
    struct Case {
        float sz;
        DWORD specular;
    };
    const Case cases[] = {
        {0.5f, 0xFF000000u}, {0.96f, 0xFF000000u}, {0.98f, 0xFF3F3F3Fu}, {1.0f, 0xFF7F7F7Fu}};
    AddFaces(kFacing, {{0, 1, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sz);
        mesh_.Prepare(camera_.get());
        for (int i = 0; i < 3; ++i) mesh_.screen[static_cast<size_t>(i)].sz = c.sz;
        TestDevice::Draws();
        mesh_.DrawD3D(camera_.get());
        const auto draws = TestDevice::Draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].vertices[0].specular, c.specular);
    }
}

}  // namespace
