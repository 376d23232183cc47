/*
 * Loads the textures of a scene under each renderer and looks at what the materials then hold. The
 * fixture writes a tiny bitmap to a temporary folder and hangs three materials in one world: one
 * with that file, one whose file does not exist and one with no texture at all. The renderer must
 * be chosen before LoadTextures, as it decides whether pixels are read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/scene/SceneRoot.h"

namespace {

// Low byte first, as the BMP format stores its numbers; PutU32 builds on this by writing the low
// half before the high half.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// An 8-bit BMP of 8 x 2 pixels, bottom-up: the bottom row holds 1s, the top row 2s.
std::vector<uint8_t> SmallBmp() {
    // File header, info header and a palette of 256 four-byte entries: the pixels start at byte
    // 1078.
    const uint32_t offset = 14 + 40 + 1024;
    std::vector<uint8_t> b;
    // 19778 is 0x4D42, which is written as the letters BM.
    PutU16(b, 19778);
    PutU32(b, offset + 16);
    PutU32(b, 0);
    PutU32(b, offset);
    PutU32(b, 40);
    PutU32(b, 8);
    PutU32(b, 2);
    PutU16(b, 1);
    PutU16(b, 8);
    // The info header has 16 bytes so far; six more zero fields of 4 bytes complete its 40.
    for (int i = 0; i < 6; ++i) PutU32(b, 0);
    // Fills the palette with zeros and brings the size up to the pixel offset. Rows of 8 bytes are
    // already a multiple of four and need no padding.
    b.resize(offset, 0);
    b.insert(b.end(), 8, 1);
    b.insert(b.end(), 8, 2);
    return b;
}

class LoadTexturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("load_textures_test_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        const std::vector<uint8_t> bmp = SmallBmp();
        std::ofstream(dir / "hull.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        world = new World();
        root.AddWorld(world);
        textured = AddMaterial("HULL", (dir / "hull.bmp").string());
        missing = AddMaterial("SAIL", (dir / "missing.bmp").string());
        // LoadTextures has to step over a material whose texture is null.
        auto* plain = new Material();
        plain->name = "PLAIN";
        world->materials.Append(plain);
    }
    void TearDown() override {
        UseDirect3D();
        std::filesystem::remove_all(dir);
    }
    Material* AddMaterial(const char* name, const std::string& path) {
        auto* m = new Material();
        m->name = name;
        m->texture = std::make_unique<Texture>();
        m->texture->path = path;
        world->materials.Append(m);
        return m;
    }

    std::filesystem::path dir;
    SceneRoot root;
    World* world = nullptr;  // owned by the root
    Material* textured = nullptr;
    Material* missing = nullptr;
};

TEST_F(LoadTexturesTest, SoftwareRendererReadsEachTexturesBitmap) {
    UseSoftwareRenderer();
    root.LoadTextures();
    const Texture& t = *textured->texture;
    ASSERT_EQ(t.width, 8);
    ASSERT_EQ(t.height, 2);
    // Stops the test here if the size is wrong, since the checks below index up to 15.
    ASSERT_EQ(t.pixels.size(), 16u);
    EXPECT_EQ(t.pixels[0], 2);  // row 0 is the top row of the image
    EXPECT_EQ(t.pixels[15], 1);
    EXPECT_EQ(t.path, (dir / "hull.bmp").string());
    // A missing file leaves its texture without pixels; nothing else happens.
    EXPECT_TRUE(missing->texture->pixels.empty());
}

TEST_F(LoadTexturesTest, Direct3DBindsTheTextureListsEntries) {
    UseDirect3D();
    root.LoadTextures();
    // No entry in the texture list for these names: no interface, no pixels read.
    EXPECT_EQ(textured->texture->d3dTexture, nullptr);
    EXPECT_TRUE(textured->texture->pixels.empty());
}

}  // namespace
