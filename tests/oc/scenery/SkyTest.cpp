// The sky's cloud picture, preset and placement.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "oc/scenery/OcSky.h"

namespace {

// The folder before the word stays as it is; the digit and the extension are written anew.
TEST(CloudTexture, TheNameFromCloudOnIsReplaced) {
    char name[64] = "C:\\Games\\models\\object\\sky\\24\\CLOUD0.bmp";
    EXPECT_TRUE(OC_RenameCloudTexture(name, sizeof name, 3));
    EXPECT_STREQ(name, "C:\\Games\\models\\object\\sky\\24\\CLOUD3.bmp");
}

TEST(CloudTexture, ANameWithoutCloudOrWithoutRoomIsKept) {
    char plain[32] = "sky\\24\\haze.bmp";
    EXPECT_FALSE(OC_RenameCloudTexture(plain, sizeof plain, 2));
    EXPECT_STREQ(plain, "sky\\24\\haze.bmp");
    char tight[12] = "ab\\CLOUD";  // "CLOUD4.bmp" would need 10 bytes after "ab\"
    // The size passed is 10, while the new name needs 3 + 10 characters and the terminator, 14 in
    // all. A refusal must leave the old text whole, not half replaced.
    EXPECT_FALSE(OC_RenameCloudTexture(tight, 9 + 1, 4));
    EXPECT_STREQ(tight, "ab\\CLOUD");
    EXPECT_FALSE(OC_RenameCloudTexture(nullptr, 10, 1));
}

class Clouds : public ::testing::Test {
  protected:
    void SetUp() override {
        BuildMathTables();
        UseSoftwareRenderer();
        // The mesh comes from the sky and is only borrowed here, while the material belongs to the
        // fixture.
        mesh = sky.CreateMesh();
        mesh->AllocVertices(2);
        // The two vertices are opposite corners of the model's box, whose centre is (100, 50,
        // 100).
        mesh->positions[0].Set(-100.0f, -50.0f, 0.0f);
        mesh->positions[1].Set(300.0f, 150.0f, 200.0f);
        mesh->AllocFaces(1);
        material.texture = std::make_unique<Texture>();
        material.texture->path = "models\\object\\sky\\8\\CLOUD0.bmp";
        mesh->faces[0].material = &material;
    }
    // A seed whose first draw modulo 5 is n.
    static unsigned SeedFor(int n) {
        // Searching for a seed avoids relying on the number sequence of one C library. The search
        // uses up draws itself, so the caller must pass the result to srand() again.
        for (unsigned seed = 1;; ++seed) {
            srand(seed);
            if (rand() % 5 == n) return seed;
        }
    }
    OcSky sky;
    TriMesh* mesh = nullptr;
    Material material;
};

TEST_F(Clouds, SoftwareRendererKeepsTheModelsPictureForPresetOne) {
    srand(SeedFor(1));
    sky.SetClouds(0.0432f, 0.06f, 0.0432f, 0.0f, 60.0f, 0.0f);
    // The seed draws 1, yet the preset ends as 0 and the picture name is not touched.
    EXPECT_EQ(sky.preset, 0);
    EXPECT_EQ(material.texture->path, "models\\object\\sky\\8\\CLOUD0.bmp");
}

TEST_F(Clouds, OtherPresetsTakeTheirPicture) {
    srand(SeedFor(3));
    sky.SetClouds(0.0432f, 0.06f, 0.0432f, 0.0f, 60.0f, 0.0f);
    EXPECT_EQ(sky.preset, 3);
    EXPECT_EQ(material.texture->path, "models\\object\\sky\\8\\CLOUD3.bmp");
    // 0.396078 is 101 / 255.
    EXPECT_FLOAT_EQ(sky.PresetColour().x, 0.396078f);
}

TEST_F(Clouds, TheLayerIsRecentredTurnedScaledAndLifted) {
    srand(SeedFor(0));
    // Three scales come first, then three offsets, and the scales act on world axes after the
    // turn. The first vertex ends at (-99, 70, -23): its y is model z, -100, negated, times 0.1,
    // plus 60.
    sky.SetClouds(0.5f, 0.1f, 0.25f, 1.0f, 60.0f, 2.0f);
    // Recentred: (-200, -100, -100) and (200, 100, 100). The quarter turn
    // takes model z to world -y and model y to world z.
    EXPECT_NEAR(mesh->positions[0].x, -200.0f * 0.5f + 1.0f, 1e-3f);
    EXPECT_NEAR(mesh->positions[0].y, 100.0f * 0.1f + 60.0f, 0.05f);
    EXPECT_NEAR(mesh->positions[0].z, -100.0f * 0.25f + 2.0f, 0.05f);
    EXPECT_NEAR(mesh->positions[1].y, -100.0f * 0.1f + 60.0f, 0.05f);
}

}  // namespace
