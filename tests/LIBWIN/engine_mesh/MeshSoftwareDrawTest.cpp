// The triangle mesh's software draw hands its faces to the rasteriser.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/soft/SoftRaster.h"
#include "tests/support/TestDevice.h"

namespace {

// Draws one triangle into a plain byte array so that the tests can judge the software path by
// counting pixels. The fixture owns camera, mesh and pixels, and the render target writes straight
// into pixels_.
class MeshSoftwareDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UseSoftwareRenderer();
        camera_ = MakeGameCamera();
        SoftRenderTarget& target = *camera_->renderTarget;
        target.SetPixelSize(1);
        target.AllocBuffers();
        target.SetBuffer(pixels_.data(), 640);
        // The buffer starts at 0 and the light-map row filled below holds 100 to 115, so a byte of
        // 100 or more marks a pixel the triangle reached.
        target.ClearDepth(0);
        // Untextured faces draw in light-map row 150.
        for (int k = 0; k < 16; ++k) g_LightMap[150][k] = static_cast<uint8_t>(100 + k);

        mesh_.AllocVertices(3);
        mesh_.positions[0] = Vec3(-2.0f, -2.0f, 10.0f);
        mesh_.positions[1] = Vec3(0.0f, 2.0f, 10.0f);
        mesh_.positions[2] = Vec3(2.0f, -2.0f, 10.0f);
        mesh_.AllocFaces(1);
        for (int k = 0; k < 3; ++k) mesh_.faces[0].vertices[k] = k;
        mesh_.faces[0].ComputeNormal();
        mesh_.faces[0].twoSided = 1;
        // With the lights off, the brightness set by hand on the next line reaches the rasteriser
        // unchanged.
        mesh_.flags |= MeshBase::kNoLights;
        mesh_.faces[0].light = 1.0f;
        std::fill(mesh_.faceUseCounts.begin(), mesh_.faceUseCounts.end(), 1);
    }

    // The renderer mode outlives the fixture, so it is put back for the tests that follow.
    void TearDown() override { UseDirect3D(); }

    // The triangle's area on the screen: 4 x 4 at depth 10 (about 24,600 pixels).
    int ScreenArea() const {
        // The triangle spans x from -2 to 2. Dividing by the depth and multiplying by the
        // projection scale gives clip units, and 320 is half the screen width: 0.4 * 1.73 * 320 is
        // about 222 pixels.
        const float width = 4.0f / 10.0f * camera_->projection.At(0, 0) * 320.0f;
        const float height = 4.0f / 10.0f * camera_->projection.At(1, 1) * 240.0f;
        return static_cast<int>(0.5f * width * height);
    }

    int CountFlatPixels() const {
        return static_cast<int>(
            std::count_if(pixels_.begin(), pixels_.end(), [](uint8_t p) { return p >= 100; }));
    }

    std::unique_ptr<Camera> camera_;
    std::vector<uint8_t> pixels_ = std::vector<uint8_t>(640 * 480, 0);
    TriMesh mesh_;
};

TEST_F(MeshSoftwareDrawTest, UntexturedFaceIsFilledFlat) {
    mesh_.Prepare(camera_.get());
    mesh_.DrawSoftware(camera_.get());
    // One percent, about 245 pixels, leaves room for how the edges are rounded.
    EXPECT_NEAR(CountFlatPixels(), ScreenArea(), ScreenArea() / 100);
    EXPECT_EQ(pixels_[240 * 640 + 320], 115);  // full light: level 15
}

TEST_F(MeshSoftwareDrawTest, TextureWithoutPixelsIsDrawnFlat) {
    Material material;
    material.texture = std::make_unique<Texture>();  // its file failed to load
    mesh_.faces[0].material = &material;
    mesh_.Prepare(camera_.get());
    mesh_.DrawSoftware(camera_.get());
    EXPECT_NEAR(CountFlatPixels(), ScreenArea(), ScreenArea() / 100);
}

TEST_F(MeshSoftwareDrawTest, NothingIsDrawnWithDirect3DOrBeforePrepare) {
    mesh_.DrawSoftware(camera_.get());
    EXPECT_EQ(CountFlatPixels(), 0);
    // The mesh is now ready to draw, so only the switch to Direct3D can keep the buffer empty.
    mesh_.Prepare(camera_.get());
    UseDirect3D();
    mesh_.DrawSoftware(camera_.get());
    EXPECT_EQ(CountFlatPixels(), 0);
}

}  // namespace
