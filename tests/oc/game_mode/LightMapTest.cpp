// The software renderer's palette and light map from "PAL.BMP".
#include <gtest/gtest.h>

#include <filesystem>

#include "LIBWIN/engine/mesh/RendererMode.h"
#include "oc/mode/OcGameMode.h"
#include "tests/oc/game_mode/GameModeFixture.h"
#include "tools/demodata/bmp_writer.h"

namespace {

// Writes small PAL.BMP files and checks what OC_LoadLightMap makes of them: g_LightMap from the
// pixels and g_Palette from the colour table, or an exit with 255 for a file it refuses. Pixel and
// TestPalette both fill the file and supply the expected values. SetUp chooses the software
// renderer and the depth folder before a test writes its file.
uint8_t Pixel(int c, int k) {
    return static_cast<uint8_t>((c * 7 + k * 13 + 1) & 0xFF);
}

demodata::Palette TestPalette() {
    demodata::Palette palette{};
    // Entry 9 becomes red 9, green 246 and blue 92; unequal channels like these reveal a swapped
    // order.
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i ^ 0x55)};
    return palette;
}

class LightMap : public GameModeTest {
  protected:
    void SetUp() override {
        GameModeTest::SetUp();
        UseSoftwareRenderer();
        OC_SelectDepthFolder();
        folder = install / "models" / "object" / "PLAY" / "8";
        std::filesystem::create_directories(folder);
    }
    void WriteMap(int width, int height) {
        std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
        for (int c = 0; c < height; ++c)
            for (int k = 0; k < width; ++k) indices[static_cast<size_t>(c) * width + k] = Pixel(c, k);
        demodata::WriteBmp8(folder / "PAL.BMP", indices, width, height, TestPalette());
    }
    std::filesystem::path folder;
};

// Row 0 starts with 1 and row 255 with 250, so a map loaded upside down would fail. This matters
// because BMP files commonly store the bottom row first.
TEST_F(LightMap, RowCCountedFromTheTopHoldsColourC) {
    WriteMap(16, 256);
    OC_LoadLightMap();
    for (int c : {0, 1, 17, 128, 254, 255})
        for (int k : {0, 1, 7, 15}) EXPECT_EQ(g_LightMap[c][k], Pixel(c, k)) << c << "," << k;
    const demodata::Palette palette = TestPalette();
    for (int i : {0, 9, 200, 255}) {
        EXPECT_EQ(g_Palette[i].peRed, palette[i].r);
        EXPECT_EQ(g_Palette[i].peGreen, palette[i].g);
        EXPECT_EQ(g_Palette[i].peBlue, palette[i].b);
        EXPECT_EQ(g_Palette[i].peFlags, PC_NOCOLLAPSE);
    }
}

// Each case breaks one dimension of the accepted 16 by 256, and its name becomes the suffix of the
// test's name.
struct BadMap {
    const char* name;
    int width, height;
};

class BadLightMap : public LightMap, public ::testing::WithParamInterface<BadMap> {};

TEST_P(BadLightMap, EndsTheProgramWith255) {
    WriteMap(GetParam().width, GetParam().height);
    EXPECT_EXIT(OC_LoadLightMap(), ::testing::ExitedWithCode(255), "");
}

INSTANTIATE_TEST_SUITE_P(GameMode, BadLightMap,
                         ::testing::Values(BadMap{"Narrow", 8, 256}, BadMap{"Short", 16, 255},
                                           BadMap{"Tall", 16, 257}),
                         [](const ::testing::TestParamInfo<BadMap>& info) {
                             return std::string(info.param.name);
                         });

// The order counts: first no file, then one cut to 2000 bytes although its pixels alone need 4096,
// then a 24-bit picture with the accepted dimensions. EXPECT_EXIT runs the load in a child
// process, so the test continues after each exit.
TEST_F(LightMap, MissingOrTruncatedFileEndsTheProgram) {
    EXPECT_EXIT(OC_LoadLightMap(), ::testing::ExitedWithCode(255), "");
    WriteMap(16, 256);
    std::filesystem::resize_file(folder / "PAL.BMP", 2000);
    EXPECT_EXIT(OC_LoadLightMap(), ::testing::ExitedWithCode(255), "");
    demodata::Picture rgb(16, 256, {10, 20, 30});
    demodata::WriteBmp24(folder / "PAL.BMP", rgb);
    EXPECT_EXIT(OC_LoadLightMap(), ::testing::ExitedWithCode(255), "");
}

}  // namespace
