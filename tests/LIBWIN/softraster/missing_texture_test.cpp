// A texture whose bitmap failed to load (or whose texels do not cover its
// size) is never read: textured set-ups refuse the face, and the mesh draws
// it in the untextured colours instead.
#include <memory>

#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "tests/LIBWIN/softraster/SoftRasterFixture.h"

namespace softraster_test {
namespace {

class MissingTextureTest : public SoftTargetTest {
  protected:
    // The state LoadBmp leaves behind when the file is not there.
    static std::unique_ptr<Material> FailedLoadMaterial() {
        auto material = std::make_unique<Material>();
        material->texture = std::make_unique<Texture>();
        EXPECT_FALSE(material->texture->LoadBmp("/nonexistent/folder/missing.bmp"));
        EXPECT_TRUE(material->texture->pixels.empty());
        return material;
    }
};

TEST_F(MissingTextureTest, TexturedSetupsRefuseTheFaceAndFillsDrawNothing) {
    auto failed = FailedLoadMaterial();
    auto shortTexels =
        TexturedMaterial(8, 8, 3, [](int x, int y) { return static_cast<uint8_t>(x + y + 1); });
    shortTexels->texture->pixels.resize(10);  // fewer texels than 8 x 8
    auto badMask = TexturedMaterial(8, 8, 3, [](int x, int y) { return static_cast<uint8_t>(x + y + 1); });
    badMask->texture->mask = 1 << 20;
    Material* cases[] = {failed.get(), shortTexels.get(), badMask.get()};
    for (Material* material : cases) {
        ScreenFace f(Rect(0.0f, 0.0f, 8.0f, 8.0f), material);
        EXPECT_FALSE(f.face().SetupAffineEdges(&target_));
        f.face().FillAffine(&target_, 1);
        EXPECT_FALSE(f.face().SetupPerspectiveEdges(&target_));
        f.face().FillPerspective(&target_, 0);
        EXPECT_FALSE(f.face().SetupPerspectiveLitEdges(&target_));
        f.face().FillPerspectiveLit(&target_, 1);
        // Even after an untextured set-up of the same face, the textured
        // fills do not read the texture.
        ASSERT_TRUE(f.face().SetupFlatEdges(&target_));
        f.face().FillAffine(&target_, 1);
        f.face().FillPerspective(&target_, 0);
        f.face().FillPerspectiveLit(&target_, 1);
        EXPECT_EQ(DrawnCount(), 0);
    }
}

TEST_F(MissingTextureTest, MeshDrawsTheFaceUntextured) {
    auto failed = FailedLoadMaterial();
    auto good = TexturedMaterial(8, 8, 3, [](int, int) { return uint8_t{33}; });
    UseSoftwareRenderer();
    Camera camera;
    auto* target = new SoftRenderTarget();
    target->SetViewport(0, 0, kWidth - 1, kHeight - 1);
    target->SetPixelSize(1);
    target->AllocBuffers();
    target->SetBuffer(buffer_.data(), kPitch);
    camera.SetRenderTarget(target);

    ScreenFace missing(Rect(0.0f, 0.0f, 8.0f, 8.0f), failed.get());
    missing.mesh().drawn = 1;
    missing.mesh().DrawSoftware(&camera);
    EXPECT_EQ(Pixel(4, 4), LightMapValue(kUntexturedLightRow, 15));

    ScreenFace textured(Rect(20.0f, 0.0f, 28.0f, 8.0f), good.get());
    textured.mesh().drawn = 1;
    textured.mesh().DrawSoftware(&camera);
    EXPECT_EQ(Pixel(24, 4), 33);
}

}  // namespace
}  // namespace softraster_test
