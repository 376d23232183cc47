/*
 * Checks how DirectDraw surfaces copy, stretch, colour-key and fill pixels. The tests write known
 * values straight into surface memory, run a blit and read single pixels or the whole surface
 * back, so neither the setup nor the check depends on the blits being tested. Destinations are
 * mostly filled first with a value the source does not contain, which makes an untouched pixel
 * tell itself apart from a copied one. A keyed blit needs two things in order: a colour key set on
 * the source, then the flag on the call that uses it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ddraw.h"
#include "tests/support/SurfaceTest.h"

namespace {

class BlitTest : public SurfaceTest {
  protected:
    // Rows are pitch bytes apart, which may be more than the width needs, so the address is built
    // from the pitch. Values go in low byte first, and an 8-bit surface takes the low byte alone.
    // The coordinates must lie inside the surface.
    static void Put(IDirectDrawSurface4* s, int x, int y, uint32_t v) {
        platform::testing::SurfacePixels view = platform::testing::PixelsOf(s);
        uint8_t* p = view.data + y * view.pitch + x * view.bytesPerPixel;
        p[0] = static_cast<uint8_t>(v);
        if (view.bytesPerPixel == 2) p[1] = static_cast<uint8_t>(v >> 8);
    }
    static void FillAll(IDirectDrawSurface4* s, uint32_t v) {
        platform::testing::SurfacePixels view = platform::testing::PixelsOf(s);
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) Put(s, x, y, v);
    }
    // Both ends of the range belong to the key. Setting it changes nothing by itself: a blit skips
    // these pixels only when it also passes the source-key flag.
    static void Key(IDirectDrawSurface4* s, DWORD low, DWORD high) {
        DDCOLORKEY key{low, high};
        ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    }
};

// A 3 x 2 source: top row 1, 0, 2; bottom row 0, 3, 0 (0 is the key colour).
void Pattern(IDirectDrawSurface4* s) {
    const uint32_t values[2][3] = {{0xF800, 0, 0x07E0}, {0, 0x001F, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            platform::testing::SurfacePixels view = platform::testing::PixelsOf(s);
            // Two bytes per pixel are assumed, so the surface must be a 16-bit one. 0x07E0 is
            // stored as E0 07.
            uint8_t* p = view.data + y * view.pitch + x * 2;
            p[0] = static_cast<uint8_t>(values[y][x]);
            p[1] = static_cast<uint8_t>(values[y][x] >> 8);
        }
}

TEST_F(BlitTest, BltFastCopiesOpaqueAndKeyedPixelsExactly) {
    IDirectDrawSurface4* source = Make(3, 2);
    IDirectDrawSurface4* dest = Make(8, 6);
    Pattern(source);

    FillAll(dest, 0x1234);
    ASSERT_EQ(dest->BltFast(2, 1, source, nullptr, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Get(dest, 2, 1), 0xF800u);
    EXPECT_EQ(Get(dest, 3, 1), 0u);  // opaque: the key colour is copied too
    EXPECT_EQ(Get(dest, 4, 1), 0x07E0u);
    // With its corner at (2, 1), the blit puts source pixel (1, 1) at (3, 2). The three checks
    // after this one look just outside the copied block, to the left, to the right and below.
    EXPECT_EQ(Get(dest, 3, 2), 0x001Fu);
    EXPECT_EQ(Get(dest, 1, 1), 0x1234u);
    EXPECT_EQ(Get(dest, 5, 1), 0x1234u);
    EXPECT_EQ(Get(dest, 2, 3), 0x1234u);

    FillAll(dest, 0x1234);
    Key(source, 0, 0);
    ASSERT_EQ(dest->BltFast(2, 1, source, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Get(dest, 2, 1), 0xF800u);
    EXPECT_EQ(Get(dest, 3, 1), 0x1234u);  // keyed: left as it was
    EXPECT_EQ(Get(dest, 2, 2), 0x1234u);
    EXPECT_EQ(Get(dest, 3, 2), 0x001Fu);
}

TEST_F(BlitTest, BltFastCopiesOnlyTheSourceRectangle) {
    IDirectDrawSurface4* source = Make(3, 2);
    IDirectDrawSurface4* dest = Make(4, 4);
    Pattern(source);
    FillAll(dest, 0x1111);
    // Right and bottom are exclusive, so this is columns 1 and 2 of row 1: two pixels, which land
    // at the destination's (0, 0) and (1, 0).
    RECT part{1, 1, 3, 2};  // 0x001F, 0
    ASSERT_EQ(dest->BltFast(0, 0, source, &part, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Get(dest, 0, 0), 0x001Fu);
    EXPECT_EQ(Get(dest, 1, 0), 0u);
    EXPECT_EQ(Get(dest, 2, 0), 0x1111u);
    EXPECT_EQ(Get(dest, 0, 1), 0x1111u);
}

TEST_F(BlitTest, RectanglesThatDoNotFitFailWholeAndDrawNothing) {
    IDirectDrawSurface4* source = Make(3, 2);
    IDirectDrawSurface4* dest = Make(8, 6);
    Pattern(source);
    FillAll(dest, 0x1234);
    const std::vector<uint8_t> before = Bytes(dest);

    RECT tooWide{0, 0, 4, 2};
    RECT inverted{2, 0, 1, 2};
    EXPECT_EQ(dest->BltFast(6, 0, source, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);  // x + 3 > 8
    EXPECT_EQ(dest->BltFast(0, 5, source, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    // As an unsigned number -1 is 0xFFFFFFFF, and adding the width of 3 in 32 bits wraps round to
    // 2, which would seem to fit. The range check must not be taken in by that.
    EXPECT_EQ(dest->BltFast(static_cast<DWORD>(-1), 0, source, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    EXPECT_EQ(dest->BltFast(0, 0, source, &tooWide, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    EXPECT_EQ(dest->BltFast(0, 0, source, &inverted, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    // This rectangle and the negative one below are 3 x 2 like the source, so only their position
    // can be the reason for the refusal.
    RECT destOutside{6, 0, 9, 2};
    EXPECT_EQ(dest->Blt(&destOutside, source, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    RECT negative{-1, 0, 2, 2};
    EXPECT_EQ(dest->Blt(&negative, source, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    // Comparing every byte shows that a rectangle which does not fit is neither clipped nor drawn
    // in part.
    EXPECT_EQ(Bytes(dest), before);

    // Exactly at the edge still fits.
    EXPECT_EQ(dest->BltFast(5, 4, source, nullptr, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Get(dest, 7, 4), 0x07E0u);
}

TEST_F(BlitTest, EmptySourceRectangleDrawsNothing) {
    IDirectDrawSurface4* source = Make(3, 2);
    IDirectDrawSurface4* dest = Make(4, 4);
    FillAll(dest, 0x1111);
    const std::vector<uint8_t> before = Bytes(dest);
    // Left equals right, so there is no width, and the rectangle sits on the source's right edge.
    // That counts as success with nothing to do, unlike the inverted rectangle, which is an error.
    RECT empty{3, 0, 3, 2};
    EXPECT_EQ(dest->BltFast(1, 1, source, &empty, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Bytes(dest), before);
}

TEST_F(BlitTest, MismatchedFormatsLostAndLockedSurfacesAreRefused) {
    IDirectDrawSurface4* source8 = Make(2, 2, 8);
    IDirectDrawSurface4* source16 = Make(2, 2);
    IDirectDrawSurface4* dest = Make(4, 4);
    EXPECT_EQ(dest->BltFast(0, 0, source8, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDPIXELFORMAT);
    // The flag asks for a key, but none was set on this source.
    EXPECT_EQ(dest->BltFast(0, 0, source16, nullptr, DDBLTFAST_SRCCOLORKEY), DDERR_NOCOLORKEY);
    platform::testing::SetLost(source16, true);
    EXPECT_EQ(dest->BltFast(0, 0, source16, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
    // Restored before the lock, so that the refusal below can only come from the locked
    // destination.
    platform::testing::SetLost(source16, false);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(dest->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(dest->BltFast(0, 0, source16, nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
    dest->Unlock(nullptr);
}

TEST_F(BlitTest, EightBitBlitsKeyOnPaletteIndexRange) {
    IDirectDrawSurface4* source = Make(4, 1, 8);
    IDirectDrawSurface4* dest = Make(4, 1, 8);
    for (int x = 0; x < 4; ++x) Put(source, x, 0, static_cast<uint32_t>(x * 10));  // 0, 10, 20, 30
    FillAll(dest, 99);
    // The key covers indices 5 to 20 inclusive: 10 and 20 are left out, while 0 and 30 are copied
    // over the 99.
    Key(source, 5, 20);
    ASSERT_EQ(dest->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    EXPECT_EQ(Get(dest, 0, 0), 0u);
    EXPECT_EQ(Get(dest, 1, 0), 99u);
    EXPECT_EQ(Get(dest, 2, 0), 99u);
    EXPECT_EQ(Get(dest, 3, 0), 30u);
}

TEST_F(BlitTest, BltStretchesByNearestPixel) {
    IDirectDrawSurface4* source = Make(2, 2);
    IDirectDrawSurface4* dest = Make(4, 4);
    Put(source, 0, 0, 1);
    Put(source, 1, 0, 2);
    Put(source, 0, 1, 3);
    Put(source, 1, 1, 4);
    ASSERT_EQ(dest->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // Column x takes source column x * 2 / 4 in whole numbers, 0, 0, 1, 1, and rows go the same
    // way. Values are repeated and never blended.
    const uint32_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Get(dest, x, y), expected[y][x]) << x << "," << y;

    // Shrinking the 4 x 4 back onto 2 x 2 takes every second pixel.
    IDirectDrawSurface4* small = Make(2, 2);
    ASSERT_EQ(small->Blt(nullptr, dest, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Get(small, 0, 0), 1u);
    EXPECT_EQ(Get(small, 1, 1), 4u);
}

TEST_F(BlitTest, BltWithSourceKeyAndRectangles) {
    IDirectDrawSurface4* source = Make(3, 2);
    IDirectDrawSurface4* dest = Make(6, 4);
    Pattern(source);
    Key(source, 0, 0);
    FillAll(dest, 0x2222);
    // Both rectangles are 3 x 2, so nothing is stretched, and source pixel (1, 1) lands at (2, 2).
    RECT from{0, 0, 3, 2}, to{1, 1, 4, 3};
    ASSERT_EQ(dest->Blt(&to, source, &from, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Get(dest, 1, 1), 0xF800u);
    EXPECT_EQ(Get(dest, 2, 1), 0x2222u);
    EXPECT_EQ(Get(dest, 2, 2), 0x001Fu);
    EXPECT_EQ(Get(dest, 0, 0), 0x2222u);
}

TEST_F(BlitTest, ColourFillCoversTheRectangleOrTheWholeSurface) {
    IDirectDrawSurface4* dest = Make(5, 3);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0xABCD;
    ASSERT_EQ(dest->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(Get(dest, x, y), 0xABCDu);
    fx.dwFillColor = 7;
    // Covers (1, 1) and (2, 1) only. The surface still holds 0xABCD from the first fill, which
    // shows where the second one stops.
    RECT part{1, 1, 3, 2};
    ASSERT_EQ(dest->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    EXPECT_EQ(Get(dest, 1, 1), 7u);
    EXPECT_EQ(Get(dest, 2, 1), 7u);
    EXPECT_EQ(Get(dest, 3, 1), 0xABCDu);
    EXPECT_EQ(Get(dest, 1, 0), 0xABCDu);
    EXPECT_EQ(dest->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDPARAMS);

    IDirectDrawSurface4* dest8 = Make(3, 1, 8);
    // On an 8-bit surface the fill colour is a palette index, written as it stands.
    fx.dwFillColor = 249;
    ASSERT_EQ(dest8->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    EXPECT_EQ(Get(dest8, 2, 0), 249u);
}

TEST_F(BlitTest, BlitOntoItselfReadsTheOriginalPixels) {
    IDirectDrawSurface4* s = Make(4, 1);
    for (int x = 0; x < 4; ++x) Put(s, x, 0, static_cast<uint32_t>(x + 1));
    RECT from{0, 0, 3, 1};
    // Source and destination overlap by two pixels. 1 2 3 4 must become 1 1 2 3; copying in place
    // from left to right would read pixels already overwritten and give 1 1 1 1.
    ASSERT_EQ(s->BltFast(1, 0, s, &from, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Get(s, 0, 0), 1u);
    EXPECT_EQ(Get(s, 1, 0), 1u);
    EXPECT_EQ(Get(s, 2, 0), 2u);
    EXPECT_EQ(Get(s, 3, 0), 3u);
}

}  // namespace
