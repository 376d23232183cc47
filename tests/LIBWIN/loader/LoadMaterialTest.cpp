/*
 * Loads models with material entries and checks the materials added to the world, the faces that
 * refer to them and the textures they name. Materials belong to the world and not to a group, so a
 * name loaded once is shared by later files. Names are stored in upper case, and faces are tied to
 * materials by that name. The renderer mode, the texture list and the palette are globals that a
 * test sets before it loads.
 */
#include <gtest/gtest.h>

#include "LIBWIN/engine/loader/ModelPalette.h"
#include "LoaderFixture.h"
#include "TinyBmp.h"

namespace {

using namespace modelwriter;

TEST_F(LoaderTest, MaterialsAreNamedColouredAndAssignedToFaces) {
    const Chunk model = Model({MaterialEntry({"paint", 255, 0, 51, true, "", ""}),
                               MaterialEntry({"Plain", 0, 255, 0, false, "", ""}),
                               BoxObject("box", 1, 0, "PAINT"), BoxObject("raw", 1, 2, "missing")});
    ASSERT_EQ(Load(model), 2);
    Material* paint = world_.FindMaterial("PAINT");
    ASSERT_NE(paint, nullptr);
    // The lookup compares case, so callers have to pass the upper-case form.
    EXPECT_EQ(world_.FindMaterial("paint"), nullptr);
    EXPECT_FLOAT_EQ(paint->ambient.r, 1.0f);
    EXPECT_FLOAT_EQ(paint->ambient.g, 0.0f);
    // Byte colours are divided by 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(paint->ambient.b, 0.2f);
    EXPECT_TRUE(paint->IsTwoSided());
    EXPECT_EQ(paint->texture, nullptr);
    Material* plain = world_.FindMaterial("PLAIN");
    ASSERT_NE(plain, nullptr);
    // The diffuse colour is not the ambient one.
    EXPECT_FLOAT_EQ(plain->ambient.g, 1.0f);
    EXPECT_FLOAT_EQ(plain->ambient.r, 0.0f);
    EXPECT_FALSE(plain->IsTwoSided());

    TriMesh* box = Mesh(LastGroup(), "BOX");
    for (const Face& f : box->faces) {
        EXPECT_EQ(f.material, paint);
        // The two-sided setting is copied from the material into each of its faces.
        EXPECT_EQ(f.twoSided, 1u);
    }
    for (const Face& f : Mesh(LastGroup(), "RAW")->faces) {
        // A face list that names an unknown material does not fail the load; its faces are left
        // without one.
        EXPECT_EQ(f.material, nullptr);
        EXPECT_EQ(f.twoSided, 0u);
    }
}

TEST_F(LoaderTest, FloatColourAndFaceIndicesOutsideTheMeshAreIgnored) {
    Chunk entry(0xAFFF);
    entry.Add(Chunk(0xA000).Str("steel"));
    entry.Add(Chunk(0xA010).Add(Chunk(0x0010).F32(0.5f).F32(0.25f).F32(1.0f)));
    Chunk faces = Faces({{0, 1, 2}});
    // The mesh has one face, so index 9 is passed over while index 0 of the same list still takes
    // effect.
    faces.Add(FaceMaterial("STEEL", {0, 9}));
    Chunk object =
        NamedObject("t", {TriangleObject({Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), std::move(faces)})});
    ASSERT_EQ(Load(Model({std::move(entry), std::move(object)})), 1);
    Material* steel = world_.FindMaterial("STEEL");
    ASSERT_NE(steel, nullptr);
    EXPECT_FLOAT_EQ(steel->ambient.g, 0.25f);
    EXPECT_EQ(Mesh(LastGroup(), "T")->faces[0].material, steel);
}

TEST_F(LoaderTest, MaterialNamedInTwoFilesIsCreatedOnce) {
    ASSERT_EQ(
        Load(Model({MaterialEntry({"wood", 10, 10, 10}), BoxObject("a", 1, 0, "WOOD")}), nullptr, 3, "a.lmo"),
        1);
    ASSERT_EQ(Load(Model({MaterialEntry({"wood", 200, 0, 0, true}), BoxObject("b", 1, 0, "WOOD")}), nullptr,
                   3, "b.lmo"),
              1);
    // The material from the first file is kept, and the second file's box is bound to it.
    EXPECT_EQ(world_.materials.count, 1);
    Material* wood = world_.FindMaterial("WOOD");
    // The second file's entry is ignored as a whole.
    EXPECT_FALSE(wood->IsTwoSided());
    EXPECT_NEAR(wood->ambient.r, 10 / 255.0f, 1e-6f);
    EXPECT_EQ(Mesh(LastGroup(), "B")->faces[0].material, wood);
}

TEST_F(LoaderTest, TextureMapsAreLookedForNextToTheModel) {
    const Chunk model = Model({MaterialEntry({"skin", 1, 2, 3, false, "scales.bmp", "bumps.bmp"}),
                               BoxObject("fish", 1, 0, "SKIN")});
    ASSERT_EQ(Load(model, nullptr, 1), 1);
    Material* skin = world_.FindMaterial("SKIN");
    ASSERT_NE(skin->texture, nullptr);
    // The path is the model's folder plus the upper-cased map name. It is set although no such
    // bitmap was written.
    EXPECT_EQ(skin->texture->path, dir_.string() + "/SCALES.BMP");
    // The software renderer makes no texture list entries.
    EXPECT_EQ(g_TextureList, nullptr);
}

TEST_F(LoaderTest, WithoutMapsWantedMaterialsGetNoTexture) {
    ASSERT_EQ(
        Load(Model({MaterialEntry({"skin", 1, 2, 3, false, "scales.bmp"}), BoxObject("f", 1, 0, "SKIN")}),
             nullptr, 2),
        1);
    EXPECT_EQ(world_.FindMaterial("SKIN")->texture, nullptr);
}

TEST_F(LoaderTest, Direct3DModeListsEveryMapIncludingBumpMaps) {
    WriteTinyBmp((dir_ / "SCALES.BMP").string(), 8, 8);
    // One file is written in upper case and one in lower case: both must be found on disk, and
    // both are listed under the upper-case path.
    WriteTinyBmp((dir_ / "bumps.bmp").string(), 8, 8);
    // The mode has to be set before the load, since it decides whether maps are entered in the
    // texture list.
    UseDirect3D();
    ASSERT_EQ(Load(Model({MaterialEntry({"skin", 1, 2, 3, false, "scales.bmp", "bumps.bmp"}),
                          BoxObject("fish", 1, 0, "SKIN")})),
              1);
    const std::string folder = dir_.string() + "/";
    EXPECT_NE(FindTexture((folder + "SCALES.BMP").c_str()), nullptr);
    EXPECT_NE(FindTexture((folder + "BUMPS.BMP").c_str()), nullptr);
    EXPECT_EQ(FindTexture((folder + "SCALES.BMP").c_str())->options, kTextureBlackTransparent);
    // Only the texture map becomes the material's texture.
    EXPECT_EQ(world_.FindMaterial("SKIN")->texture->path, folder + "SCALES.BMP");
}

TEST_F(LoaderTest, ByteColourPicksTheNearestPaletteEntry) {
    PALETTEENTRY palette[256] = {};
    palette[7] = {255, 0, 0, 0};
    // The colour (0, 0, 250) is 5 away from this entry in blue and 250 away from the black ones,
    // so 9 is the nearest.
    palette[9] = {0, 0, 255, 0};
    g_ModelPalette = palette;
    ASSERT_EQ(Load(Model({MaterialEntry({"blue", 0, 0, 250}), BoxObject("b", 1, 0, "BLUE")})), 1);
    // The global points at the local array above, so it must not keep that value once the test has
    // returned.
    g_ModelPalette = nullptr;
    EXPECT_EQ(world_.FindMaterial("BLUE")->paletteIndex, 9);
}

}  // namespace
