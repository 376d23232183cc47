// The fish mesh's drawing on the recording device: the ghost above the water,
// the opaque leap, the fade and the surface tint under water, and the colour
// words.
#include <gtest/gtest.h>

#include <vector>

#include "LIBWIN/engine/mesh/RendererMode.h"
#include "PlayScene.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/fish/OcFishMesh.h"
#include "oc/mode/OcGameMode.h"
#include "tests/support/TestDevice.h"

namespace playtest {
namespace {

using platform::testing::RecordedDraw;

// One hand-made triangle stands in for the fish model. Its screen vertices and clipped face are
// filled in directly, so DrawD3D can be tested without transforming or clipping anything first.
// What varies is the fish's height, the camera distance and the global water and blending flags.
class FishMeshTest : public PlayScene {
  protected:
    void SetUp() override {
        PlayScene::SetUp();
        ASSERT_TRUE(device_.ok());
        fish_ = std::make_unique<OcFish>();
        fish_->SetSpecies(1);
        mesh_ = new OcFishMesh();
        fish_->AttachMesh(mesh_);
        mesh_->AllocVertices(3);
        mesh_->AllocFaces(1);
        // The three depths cover the fade under water: nearer than its start at 0.78, halfway to
        // 1.0, and beyond the far plane.
        const float depths[3] = {0.5f, 0.89f, 1.2f};
        for (int i = 0; i < 3; ++i) {
            ScreenVertex& s = mesh_->screen[static_cast<size_t>(i)];
            s = ScreenVertex{};
            s.sx = 100.0f + 10.0f * i;
            s.sy = 100.0f + 5.0f * (i % 2);
            s.sz = depths[i];
            s.rhw = 1.0f;
            s.u = 0.5f;
            s.v = 0.25f;
        }
        Face& face = mesh_->faces[0];
        face.draw = 1;
        face.clippedCount = 3;
        for (int i = 0; i < 3; ++i) face.clipped[i] = i;
        mesh_->drawn = 1;
        g_AlphaBlendOk = 1;
        g_Underwater = 0;
        g_Camera->frame.position = Vec3{0.0f, 2.0f, 0.0f};
        // The game's default states test and write depth.
        device_.device()->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
        device_.device()->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
        // Reading the record also empties it, so each later call returns just the draws made since
        // the one before.
        TestDevice::Draws();
    }
    void TearDown() override {
        // These globals are shared with other tests, so both go back to the values that SetUp
        // assumes.
        g_AlphaBlendOk = 1;
        g_Underwater = 0;
        fish_.reset();
        PlayScene::TearDown();
    }

    // The camera is put at the fish's own height, so the distance between them is exactly the z
    // offset.
    void PlaceFish(float y, float distance) {
        fish_->frame.position = Vec3{0.0f, y, 0.0f};
        g_Camera->frame.position = Vec3{0.0f, y, distance};
    }

    TestDevice device_{64, 64};
    std::unique_ptr<OcFish> fish_;
    OcFishMesh* mesh_ = nullptr;
};

TEST_F(FishMeshTest, ASubmergedFishNearTheCameraIsAnAdditiveGhostWithoutDepthTest) {
    PlaceFish(-2.0f, 13.0f);
    mesh_->DrawD3D(g_Camera);
    const std::vector<RecordedDraw> draws = TestDevice::Draws();
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& d = draws[0];
    EXPECT_EQ(d.primitive, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(d.vertexFormat, 0x1C4u);
    EXPECT_EQ(d.states[D3DRENDERSTATE_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
    EXPECT_EQ(d.states[D3DRENDERSTATE_ZENABLE], static_cast<DWORD>(FALSE));
    EXPECT_EQ(d.states[D3DRENDERSTATE_ZWRITEENABLE], static_cast<DWORD>(FALSE));
    // The source is scaled by its alpha and added to what is already there, so the ghost can
    // brighten the water but not darken it.
    EXPECT_EQ(d.states[D3DRENDERSTATE_SRCBLEND], D3DBLEND_SRCALPHA);
    EXPECT_EQ(d.states[D3DRENDERSTATE_DESTBLEND], D3DBLEND_ONE);
    // 0.32 x 255 is 81.6, cut to 81. The same byte goes into alpha and all three colours, so the
    // ghost fades in brightness as well as in alpha.
    const uint32_t a = static_cast<uint32_t>(0.32f * 255.0f);  // (65 - 13) / 65 x 0.4
    EXPECT_EQ(d.vertices[0].color, a << 24 | a << 16 | a << 8 | a);
    EXPECT_EQ(d.vertices[0].specular, 0xFF000000u);
    // The states come back for the next drawer.
    IDirect3DDevice3* dev = device_.device();
    DWORD value = 0;
    dev->GetRenderState(D3DRENDERSTATE_ZENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
}

TEST_F(FishMeshTest, AboveTheWaterFarSubmergedOrLeapingFishAreOpaqueAndWithoutBlendingNothingIsDrawn) {
    struct Case {
        float y, distance;
    };
    // Two rows mark the edges of the ghost: at exactly 65 m a submerged fish is already opaque,
    // and at a height of exactly 0 it no longer counts as submerged.
    for (const Case& c : {Case{-2.0f, 65.0f}, Case{-2.0f, 80.0f}, Case{0.0f, 13.0f}, Case{1.0f, 5.0f}}) {
        PlaceFish(c.y, c.distance);
        mesh_->DrawD3D(g_Camera);
        const std::vector<RecordedDraw> draws = TestDevice::Draws();
        ASSERT_EQ(draws.size(), 1u) << c.y << " " << c.distance;
        EXPECT_EQ(draws[0].states[D3DRENDERSTATE_ALPHABLENDENABLE], static_cast<DWORD>(FALSE));
        EXPECT_EQ(draws[0].states[D3DRENDERSTATE_ZENABLE], static_cast<DWORD>(TRUE));
        EXPECT_EQ(draws[0].vertices[0].color, 0xFFFFFFFFu);
    }
    // Just inside 65 m the ghost formula applies again, but its alpha is below a millionth and
    // becomes 0 as a byte, so no draw is issued.
    PlaceFish(-2.0f, 64.99999f);
    mesh_->DrawD3D(g_Camera);
    EXPECT_TRUE(TestDevice::Draws().empty());  // almost transparent: skipped
    // A ghost needs blending. Without it the fish is left out altogether and not drawn opaque,
    // even at 13 m, where it would otherwise show.
    g_AlphaBlendOk = 0;
    PlaceFish(-2.0f, 13.0f);
    mesh_->DrawD3D(g_Camera);
    EXPECT_TRUE(TestDevice::Draws().empty());
}

TEST_F(FishMeshTest, UnderWaterTheFishFadesWithDepthAndNearTheSurfaceTakesTheSlidingTint) {
    g_Underwater = 1;
    fish_->surfacePhase = 0.125f;
    PlaceFish(-4.0f, 10.0f);
    mesh_->DrawD3D(g_Camera);
    std::vector<RecordedDraw> draws = TestDevice::Draws();
    // Two passes are expected in a fixed order: the faded fish first, then the tint added on top
    // of it.
    ASSERT_EQ(draws.size(), 2u);
    const RecordedDraw& fade = draws[0];
    EXPECT_EQ(fade.vertices[0].color, 0xFFFFFFFFu);  // nearer than 0.78
    EXPECT_EQ(fade.vertices[0].specular, 0xFF000000u);
    // The fade runs from 0.78 to 1.0, so at 0.89 the factor is 0.11 / 0.22 = 0.5, and 127.5 is cut
    // to 127, or 0x7F.
    EXPECT_EQ(fade.vertices[1].color, 0xFF7F7F7Fu);  // half faded at 0.89
    EXPECT_EQ(fade.vertices[2].color, 0xFF000000u);  // beyond the far plane: clamped, not wrapped
    const uint32_t expectedTint = FishColourWord(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(fade.vertices[2].specular, expectedTint);  // no sea backdrop: black tint
    const RecordedDraw& tint = draws[1];
    EXPECT_EQ(tint.states[D3DRENDERSTATE_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
    EXPECT_EQ(tint.states[D3DRENDERSTATE_SRCBLEND], D3DBLEND_ONE);
    EXPECT_EQ(tint.states[D3DRENDERSTATE_DESTBLEND], D3DBLEND_ONE);
    EXPECT_EQ(tint.states[D3DRENDERSTATE_CULLMODE], D3DCULL_CCW);
    // 0.425 x 255 is 108.4, cut to 108. The strength falls in a straight line with depth and
    // reaches 0 at 8 m down.
    const uint32_t k = static_cast<uint32_t>(0.425f * 255.0f);  // (-4 + 8) / 8 x 0.85
    EXPECT_EQ(tint.vertices[0].color, 0xFF000000u | k << 16 | k << 8 | k);
    // The tint slides because the fish's surface phase is subtracted from the texture coordinate,
    // here 0.5 - 0.125 = 0.375.
    EXPECT_FLOAT_EQ(tint.vertices[0].tu, 0.5f - 0.125f);

    // At -8.5 m the strength would be negative, so the second pass is dropped and just the fade
    // remains.
    PlaceFish(-8.5f, 10.0f);
    mesh_->DrawD3D(g_Camera);
    EXPECT_EQ(TestDevice::Draws().size(), 1u);  // too deep for the tint
}

TEST_F(FishMeshTest, TheSoftwareRendererSkipsASubmergedFishSeenFromAbove) {
    // No render target is locked here, so only the decision is visible: a
    // submerged fish from above returns before touching the target.
    UseSoftwareRenderer();
    PlaceFish(-1.0f, 10.0f);
    mesh_->DrawSoftware(g_Camera);
    // Direct3D is selected again before the test ends, so the software choice does not carry over
    // into later drawing.
    UseDirect3D();
    SUCCEED();
}

// The arguments fill the word from the highest byte down. In the second case 2.0 is held at 0xFF,
// -1.0 at 0x00 and 1.5 at 0xFF, while 0.5 gives 127.5, cut to 0x7F. Without the clamp, a factor
// out of range would spill into the neighbouring bytes.
TEST(FishColourWord, ClampsEveryFactorAndByte) {
    EXPECT_EQ(FishColourWord(1.0f, 1.0f, 1.0f, 1.0f), 0xFFFFFFFFu);
    EXPECT_EQ(FishColourWord(2.0f, -1.0f, 0.5f, 1.5f), 0xFF007FFFu);
    EXPECT_EQ(FishColourWord(0.0f, 0.0f, 0.0f, 0.0f), 0u);
}

}  // namespace
}  // namespace playtest
