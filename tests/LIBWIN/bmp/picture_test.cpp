/*
 * Draws an 8 x 6 picture partly outside a 640 x 480 surface and counts the pixels that changed,
 * which checks both clipping and the transparency of black. A missing bitmap must end the process
 * with exit code 255.
 */
#include <gtest/gtest.h>

#include "platform/testing_ddraw.h"

#include <string>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/bmp/OcPicture.h"
#include "tools/demodata/bmp_writer.h"

namespace {

TEST(Picture, PointerAtTheCornerDrawsOnlyWhatIsOnTheScreen) {
    IDirectDraw* first = nullptr;
    IDirectDraw4* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
    ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&dd)), DD_OK);
    first->Release();
    dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    IDirectDrawSurface4* screen = CreateSystemMemorySurface(dd, 640, 480);
    ASSERT_NE(screen, nullptr);

    demodata::Picture arrow(8, 6, {255, 255, 255});
    arrow.At(7, 5) = {0, 0, 0};  // transparent corner
    const std::string path = ::testing::TempDir() + "picture_arrow.bmp";
    demodata::WriteBmp24(path, arrow);

    RECT screenRect{0, 0, 640, 480};
    {
        OcPicture pointer(screen, dd, &screenRect, path.c_str());
        const platform::testing::SurfacePixels memory = platform::testing::PixelsOf(screen);
        const uint8_t* pixels = memory.data;
        pointer.Draw(636, 477);
        int changed = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) changed += pixels[y * memory.pitch + x * 2] != 0;
        // Columns 636 to 639 and rows 477 to 479 are on the surface, so 4 x 3 white pixels appear;
        // the black corner falls outside.
        EXPECT_EQ(changed, 4 * 3);
        EXPECT_EQ(pixels[479 * memory.pitch + 639 * 2], 0xFF);
        pointer.Draw(-7, -5);  // only the bottom-right pixel would show, and it is black
        EXPECT_EQ(pixels[0], 0);
        // One column further right, the white pixel (6, 5) of the picture lands on the surface's
        // first pixel.
        pointer.Draw(-6, -5);
        EXPECT_EQ(pixels[0], 0xFF);
    }
    EXPECT_EXIT(OcPicture(screen, dd, &screenRect, (::testing::TempDir() + "picture_missing.bmp").c_str()),
                ::testing::ExitedWithCode(255), "");
    screen->Release();
    dd->Release();
}

}  // namespace
