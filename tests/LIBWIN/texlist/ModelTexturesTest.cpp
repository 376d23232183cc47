// A model's maps, through the texture list, onto its materials.
#include <gtest/gtest.h>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "LIBWIN/engine/scene/SceneRoot.h"
#include "LIBWIN/engine/scene/World.h"
#include "TextureListFixture.h"
#include "tests/LIBWIN/loader/ModelWriter.h"

namespace {

using namespace modelwriter;

// The test never calls AddTexture itself: loading the model puts the bitmap on the texture list.
// The order matters, because RestoreAllTextures makes the device textures that LoadTextures then
// hands to the materials.
TEST_F(TextureListTest, LoadedModelMaterialsBindTheListTextures) {
    Bitmap8("HULL.BMP");
    const std::string model = Path("boat.lmo");
    // The model spells its names in lower case, while the checks below look for upper case, also
    // in the stored path. The second material has no map and must end up without a texture.
    SaveFile(model, Serialize(Model({MaterialEntry({"hull", 1, 2, 3, false, "hull.bmp"}),
                                     MaterialEntry({"bare", 9, 9, 9}), BoxObject("boat", 1, 0, "HULL")})));
    UseDirect3D();
    SceneRoot root;
    auto* world = new World();
    root.AddWorld(world);
    ASSERT_EQ(world->LoadModel(model.c_str(), nullptr, 3), 1);
    ASSERT_EQ(RestoreAllTextures(device_), 0);
    root.LoadTextures();
    UseSoftwareRenderer();

    const std::string map = Path("HULL.BMP");
    Material* hull = world->FindMaterial("HULL");
    ASSERT_NE(hull->texture, nullptr);
    EXPECT_EQ(hull->texture->path, map);
    ASSERT_NE(GetTexture(map.c_str()), nullptr);
    EXPECT_EQ(hull->texture->d3dTexture, GetTexture(map.c_str()));
    EXPECT_EQ(world->FindMaterial("BARE")->texture, nullptr);
    const auto* boat = static_cast<const TriMesh*>(world->groups.last->FindMesh("BOAT"));
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->faces[0].material, hull);
    // Frees the materials while the list is still filled, to show that a material borrows its
    // device texture and does not own it.
    root.FreeMaterials();
    // The texture list still owns its texture.
    EXPECT_NE(GetTexture(map.c_str()), nullptr);
}

}  // namespace
