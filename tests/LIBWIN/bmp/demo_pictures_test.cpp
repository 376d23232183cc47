// The generated interface pictures open with the readers that load them in the game.
#include <gtest/gtest.h>

#include <filesystem>

#include "LIBWIN/bmp/OcBmpFile.h"
#include "platform/gdi.h"
#include "tools/demodata/bmp_writer.h"
#include "tools/demodata/data_paths.h"
#include "tools/demodata/demodata.h"

namespace {

// Writes the interface pictures on the first call and returns the same directory afterwards, so
// the tests share one set. The old directory is removed first, or files from an earlier run could
// hide a picture that is no longer written.
std::filesystem::path Generated() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path install = std::filesystem::path(::testing::TempDir()) / "demo_interface";
        std::filesystem::remove_all(install);
        for (const demodata::WriterEntry& entry : demodata::Writers()) {
            // The writer is found by its exact name; if none matches, nothing is written and the
            // loads below fail.
            if (entry.name == "interface pictures") entry.write(install);
        }
        return install;
    }();
    return dir;
}

// Returns the size and depth of a picture and frees the image. If loading fails, the failure is
// recorded and a zeroed BITMAP comes back, so the size checks of the caller fail too instead of
// using a null handle.
BITMAP Loaded(const std::filesystem::path& file) {
    BITMAP info{};
    // A DIB section keeps the colour depth of the file rather than taking that of the display,
    // which the bmBitsPixel check relies on.
    HANDLE image =
        LoadImage(nullptr, file.string().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    EXPECT_NE(image, nullptr) << file;
    if (image) {
        GetObject(image, sizeof(info), &info);
        DeleteObject(image);
    }
    return info;
}

TEST(DemoPictures, FontSheetsPointerAndScreensHaveTheirSizes) {
    const auto interface = demodata::InterfaceDir(Generated());
    struct Sheet {
        const char* name;
        int cellHeight;
    };
    // The game spells one sheet with a capital X as well; the path resolver finds it.
    for (Sheet s : {Sheet{"ntext7x13.bmp", 13}, Sheet{"ntext7X13.bmp", 13}, Sheet{"greentext7x13.bmp", 13},
                    Sheet{"graytext7x13.bmp", 13}, Sheet{"Sfont.bmp", 11}}) {
        const BITMAP sheet = Loaded(interface / s.name);
        // A sheet is one row of 95 cells, each 7 pixels wide: 665 in all.
        EXPECT_EQ(sheet.bmWidth, 95 * 7) << s.name;
        EXPECT_EQ(sheet.bmHeight, s.cellHeight) << s.name;
    }
    const BITMAP pointer = Loaded(interface / "point.bmp");
    EXPECT_GT(pointer.bmWidth, 0);
    for (const char* depth : {"8", "24"}) {
        for (const char* name : {"loading.bmp", "waiting.bmp"}) {
            const BITMAP screen = Loaded(demodata::ObjectDir(Generated(), "PLAY", depth) / name);
            EXPECT_EQ(screen.bmWidth, 640) << depth << name;
            EXPECT_EQ(screen.bmHeight, 480) << depth << name;
            // The directory is chosen by depth, and the picture in it must really have that depth.
            EXPECT_EQ(screen.bmBitsPixel, std::string(depth) == "8" ? 8 : 24);
        }
    }
}

TEST(DemoPictures, LightMapIsSixteenLevelsOfEveryGameColour) {
    OcBmpFile pal;
    const auto path = demodata::ObjectDir(Generated(), "PLAY", "8") / "PAL.BMP";
    ASSERT_EQ(pal.Read(path.string().c_str(), 8), 1);
    EXPECT_EQ(pal.width, 16);
    EXPECT_EQ(pal.height, 256);
    PALETTEENTRY palette[256];
    pal.GetPalette(0, 256, palette);
    // The sum is 0 only if all three channels are, so entry 0 is black.
    EXPECT_EQ(palette[0].peRed + palette[0].peGreen + palette[0].peBlue, 0);
    for (int c = 1; c < 256; ++c) {
        // Row c from the top is stored as row 255 - c; its brightest level is the colour itself.
        const uint8_t* row = &pal.pixels[(255 - c) * 16];
        // Column 15 is the brightest level and must hold the index c itself, not just a similar
        // colour.
        EXPECT_EQ(row[15], c);
        for (int k = 0; k < 16; ++k) ASSERT_NE(row[k], 0) << c << " " << k;  // never the transparent index
        EXPECT_NE(palette[c].peRed | palette[c].peGreen | palette[c].peBlue, 0);
        // Comparing with the entries before c covers each pair once. Entry 0 is left out because
        // the check above already shows that c is not black.
        for (int d = 1; d < c; ++d) {
            ASSERT_FALSE(palette[d].peRed == palette[c].peRed && palette[d].peGreen == palette[c].peGreen &&
                         palette[d].peBlue == palette[c].peBlue)
                << "colours " << d << " and " << c << " are the same";
        }
    }
    EXPECT_EQ(pal.pixels[255 * 16 + 7], 0);  // row 0 from the top is black at every level
}

}  // namespace
