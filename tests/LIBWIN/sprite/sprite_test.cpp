/*
 * Checks OcSprite pixel by pixel: loading and reloading a bitmap, opaque and keyed drawing,
 * clipping, filling, stretched copies and screen snapshots. The fixture makes a 640 x 480
 * system-memory surface to stand for the screen, fills it with a known background value and writes
 * a small sample bitmap to the temporary folder. A typical test builds a sprite on that surface,
 * loads a bitmap, draws, and then reads single pixels back and counts how many no longer hold the
 * background. The pixel helpers work directly on surface memory and assume 16 bits per pixel, so
 * expected colours are written as 5-6-5 values.
 */
#include <gtest/gtest.h>

#include "platform/testing_ddraw.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/log/LogFile.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "tools/demodata/bmp_writer.h"

namespace {

using demodata::Picture;
using demodata::Rgb;

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kWhite{255, 255, 255};
// The 24-bit colours above as they look on the surface: five bits of red at the top, six of green,
// five of blue. Full green is 63 << 5 = 0x07E0.
constexpr uint32_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F, kWhite565 = 0xFFFF;
// Differs from black and from the other test colours, so a pixel left alone can be told from one
// that was drawn, even when it was drawn black.
constexpr uint32_t kBackground = 0x1234;

// Returns the path so that a call can be nested in a load call: the temporary string behind
// Save(...).c_str() lives until the end of the whole statement.
std::string Save(const std::string& name, const Picture& picture) {
    const std::string path = ::testing::TempDir() + "sprite_" + name + ".bmp";
    demodata::WriteBmp24(path, picture);
    return path;
}

// 4 x 3: row 0 red, black, green, blue; row 1 white, then black; row 2 blue, then black.
Picture Sample() {
    // Five of the twelve pixels are not black. The tests count on this: an opaque copy changes 12
    // pixels and a keyed one 5.
    Picture p(4, 3, kBlack);
    p.At(0, 0) = kRed;
    p.At(2, 0) = kGreen;
    p.At(3, 0) = kBlue;
    p.At(0, 1) = kWhite;
    p.At(0, 2) = kBlue;
    return p;
}

// Owns the DirectDraw object and the surfaces made through Make. Sprites are locals of the test
// bodies, so they are destroyed before TearDown releases the surfaces they refer to.
class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&dd_)), DD_OK);
        // dd_ holds its own reference after QueryInterface, so the first interface can be dropped
        // here.
        first->Release();
        ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        // A global that outlives the test, so it is set again for each one. It has the same size
        // as screen_, which the centring numbers below rely on.
        g_ScreenRect = {0, 0, 640, 480};
        screen_ = Make(640, 480);
        Clear(screen_);
        samplePath_ = Save("sample", Sample());
    }
    void TearDown() override {
        // Surfaces go first, then the DirectDraw object that made them. A surface put in made_
        // must not be released by the test as well.
        for (IDirectDrawSurface4* s : made_) s->Release();
        dd_->Release();
    }

    // On failure the test is marked as failed but goes on with a null pointer, which is kept out
    // of made_ so that TearDown does not call Release on it.
    IDirectDrawSurface4* Make(int w, int h) {
        IDirectDrawSurface4* s = CreateSystemMemorySurface(dd_, w, h);
        EXPECT_NE(s, nullptr);
        if (s) made_.push_back(s);
        return s;
    }
    // Writes v low byte first over the whole memory block, including any padding at the row ends.
    // The bound i + 1 < size keeps the second byte of the pair inside the block.
    static void Clear(IDirectDrawSurface4* s, uint32_t v = kBackground) {
        const platform::testing::SurfacePixels memory = platform::testing::PixelsOf(s);
        for (size_t i = 0; i + 1 < memory.size; i += 2) {
            memory.data[i] = static_cast<uint8_t>(v);
            memory.data[i + 1] = static_cast<uint8_t>(v >> 8);
        }
    }
    static uint32_t Get(IDirectDrawSurface4* s, int x, int y) {
        const platform::testing::SurfacePixels memory = platform::testing::PixelsOf(s);
        // Rows are pitch bytes apart, which may be more than width * 2, so the row offset must
        // come from the pitch. There is no range check: x and y must lie on the surface.
        const uint8_t* p = memory.data + y * memory.pitch + x * 2;
        return static_cast<uint32_t>(p[0] | (p[1] << 8));
    }
    static void Put(IDirectDrawSurface4* s, int x, int y, uint32_t v) {
        const platform::testing::SurfacePixels memory = platform::testing::PixelsOf(s);
        uint8_t* p = memory.data + y * memory.pitch + x * 2;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
    // Pixels of the screen that differ from the background.
    int Changed() const {
        // Compares with kBackground and nothing else. After a Clear to another value, untouched
        // pixels count as changed too, so the tests that clear to 0 or white read single pixels
        // instead.
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) n += Get(screen_, x, y) != kBackground;
        return n;
    }

    IDirectDraw4* dd_ = nullptr;
    IDirectDrawSurface4* screen_ = nullptr;
    std::vector<IDirectDrawSurface4*> made_;
    std::string samplePath_;
};

TEST_F(SpriteTest, LoadedBitmapBlitsOpaqueAndDrawsKeyed) {
    // A null clip rectangle is allowed; the sprite then clips to the whole destination.
    OcSprite sprite(dd_, screen_, nullptr);
    EXPECT_EQ(sprite.DDLoadBitmap(samplePath_.c_str()), 1);
    EXPECT_EQ(sprite.loaded, 1);
    EXPECT_EQ(sprite.GetWidth(), 4);
    EXPECT_EQ(sprite.GetHeight(), 3);

    sprite.Blit(10, 20);
    EXPECT_EQ(Get(screen_, 10, 20), kRed565);
    EXPECT_EQ(Get(screen_, 11, 20), 0u);  // black copied as it is
    EXPECT_EQ(Get(screen_, 12, 20), kGreen565);
    EXPECT_EQ(Get(screen_, 13, 20), kBlue565);
    EXPECT_EQ(Get(screen_, 10, 21), kWhite565);
    EXPECT_EQ(Get(screen_, 10, 22), kBlue565);
    // All 4 x 3 pixels count, as the seven black ones overwrite the background too.
    EXPECT_EQ(Changed(), 12);

    // Without this the black pixels of the opaque copy would still be there and would count as
    // drawn.
    Clear(screen_);
    sprite.Draw(10, 20);
    EXPECT_EQ(Get(screen_, 10, 20), kRed565);
    EXPECT_EQ(Get(screen_, 11, 20), kBackground);  // black is transparent
    EXPECT_EQ(Get(screen_, 13, 20), kBlue565);
    EXPECT_EQ(Changed(), 5);
}

TEST_F(SpriteTest, PartsDrawOnlyTheirTopLeftRectangle) {
    OcSprite sprite(dd_, screen_, nullptr);
    sprite.DDLoadBitmap(samplePath_.c_str());
    // Three columns of row 0 are red, black and green. Black is keyed out, so two pixels change;
    // the blue one in column 3 lies outside the part.
    sprite.DrawPart(0, 0, 3, 1);
    EXPECT_EQ(Get(screen_, 0, 0), kRed565);
    EXPECT_EQ(Get(screen_, 2, 0), kGreen565);
    EXPECT_EQ(Get(screen_, 3, 0), kBackground);
    EXPECT_EQ(Get(screen_, 0, 1), kBackground);
    EXPECT_EQ(Changed(), 2);

    IDirectDrawSurface4* other = Make(8, 8);
    Clear(other);
    // Takes the position, then the width and height, then the target surface: one column and two
    // rows give red at (4, 4) and white below it.
    sprite.DrawTo(4, 4, 1, 2, other);
    EXPECT_EQ(Get(other, 4, 4), kRed565);
    EXPECT_EQ(Get(other, 4, 5), kWhite565);
    EXPECT_EQ(Get(other, 5, 4), kBackground);
}

TEST_F(SpriteTest, ABlitThatDoesNotFitDrawsNothing) {
    OcSprite sprite(dd_, screen_, nullptr);
    sprite.DDLoadBitmap(samplePath_.c_str());
    // 637 + 4 = 641 is more than 640. The next two calls fail in the same way: 478 + 3 = 481 is
    // below the bottom edge, and -1 starts left of the screen. Plain drawing refuses the whole
    // picture instead of cutting it; cutting is the work of DrawClipped.
    sprite.Blit(637, 0);  // one column past the right edge
    sprite.Draw(0, 478);
    sprite.Blit(-1, 0);
    EXPECT_EQ(Changed(), 0);
    // 636 + 4 = 640 and 477 + 3 = 480, so the picture just fits, and its blue top-right pixel
    // lands in the last screen column.
    sprite.Blit(636, 477);  // exactly in the corner
    EXPECT_EQ(Get(screen_, 639, 477), kBlue565);
}

TEST_F(SpriteTest, DrawClippedCutsAtTheInclusiveClipRectangle) {
    // A 6 x 2 picture, every pixel a different non-black colour: column c red level 40 * (c + 1).
    Picture wide(6, 2, kBlack);
    // The levels run from 40 to 240, so they fit a byte and stay distinct after the cut to five
    // bits: 5, 10, 15, 20, 25 and 30. None is 0, so the colour key removes nothing and the counts
    // depend on clipping alone.
    for (int c = 0; c < 6; ++c) wide.At(c, 0) = wide.At(c, 1) = Rgb{static_cast<uint8_t>(40 * (c + 1)), 0, 0};
    const std::string path = Save("wide", wide);
    // The 16-bit value of source column c. For c = 2 the level is 120, 120 >> 3 is 15, and 15 <<
    // 11 gives 0x7800.
    auto column = [](int c) { return static_cast<uint32_t>(((40 * (c + 1)) >> 3) << 11); };

    RECT clip{10, 10, 19, 19};  // right and bottom inclusive
    OcSprite sprite(dd_, screen_, &clip);
    sprite.DDLoadBitmap(path.c_str());

    struct Case {
        int x, y;
        int firstColumn;  // source column drawn at the left edge of what shows
        int drawnX;
        int columns;
        int rows;
    };
    // With L = 10 and R = 19, x = 8 skips 10 - 8 = 2 columns and shows the other 4 at screen
    // columns 10 to 13. At x = 16 there is room for 19 - 16 + 1 = 4 columns, starting from source
    // column 0.
    const Case cases[] = {
        {12, 12, 0, 12, 6, 2},  // inside
        {8, 12, 2, 10, 4, 2},   // over the left edge: from column L - x
        {16, 12, 0, 16, 4, 2},  // over the right edge: R - x + 1 columns
        {12, 19, 0, 12, 6, 1},  // over the bottom edge: one row
        {12, 9, 0, 12, 6, 1},   // over the top edge: from row 1
        {4, 12, 0, 0, 0, 0},    // x + w == L: touches from outside, nothing
        {20, 12, 0, 0, 0, 0},   // x > R
        {12, 20, 0, 0, 0, 0},   // y > B
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Clear(screen_);
        sprite.DrawClipped(c.x, c.y, sprite.GetWidth(), sprite.GetHeight());
        EXPECT_EQ(Changed(), c.columns * c.rows);
        if (c.columns) {
            // The first visible row is the picture's own row or the top of the clip rectangle,
            // whichever is lower on the screen: for y = 9 it is row 10.
            EXPECT_EQ(Get(screen_, c.drawnX, std::max(c.y, 10)), column(c.firstColumn));
            EXPECT_EQ(Get(screen_, c.drawnX + c.columns - 1, std::max(c.y, 10)),
                      column(c.firstColumn + c.columns - 1));
        }
    }

    // Wider than the rectangle and over both edges: both are cut.
    RECT narrow{10, 10, 12, 19};
    OcSprite cut(dd_, screen_, &narrow);
    cut.DDLoadBitmap(path.c_str());
    Clear(screen_);
    // Screen columns 10 to 12 remain, and at x = 8 they show source columns 2 to 4.
    cut.DrawClipped(8, 12, 6, 2);
    EXPECT_EQ(Changed(), 3 * 2);
    EXPECT_EQ(Get(screen_, 10, 12), column(2));
    EXPECT_EQ(Get(screen_, 12, 12), column(4));
}

TEST_F(SpriteTest, ClipRectangleDefaultsToTheWholeDestination) {
    OcSprite sprite(dd_, screen_, nullptr);
    EXPECT_EQ(sprite.clipLeft, 0);
    EXPECT_EQ(sprite.clipTop, 0);
    // The right and bottom limits are inclusive, so they are the size less one.
    EXPECT_EQ(sprite.clipRight, 639);
    EXPECT_EQ(sprite.clipBottom, 479);
    sprite.DDLoadBitmap(samplePath_.c_str());
    // Two columns and two rows are visible. They hold red, black, white and black, so the key
    // leaves two changed pixels.
    sprite.DrawClipped(638, 478, 4, 3);  // the pointer at the bottom-right corner
    EXPECT_EQ(Get(screen_, 638, 478), kRed565);
    EXPECT_EQ(Get(screen_, 638, 479), kWhite565);
    EXPECT_EQ(Changed(), 2);
}

TEST_F(SpriteTest, ReloadKeepsTheSurfaceSizeAndCentresThePicture) {
    OcSprite sprite(dd_, screen_, nullptr);
    sprite.DDLoadBitmap(Save("big", Picture(200, 100, kRed)).c_str());
    // Kept to prove that the reloads below write into this same surface and do not replace it.
    IDirectDrawSurface4* surface = sprite.bitmapSurface;

    sprite.ReloadBitmap(Save("small", Picture(20, 10, kGreen)).c_str(), sprite.bitmapSurface);
    EXPECT_EQ(sprite.bitmapSurface, surface);
    EXPECT_EQ(platform::testing::PixelsOf(surface).width, 200);
    EXPECT_EQ(platform::testing::PixelsOf(surface).height, 100);
    EXPECT_EQ(sprite.GetWidth(), 20);
    // The centre follows the size of the new picture, not of the surface: (640 - 20) / 2 = 310 and
    // (480 - 10) / 2 = 235.
    EXPECT_EQ(sprite.centredX, 310);
    EXPECT_EQ(sprite.centredY, 235);
    // The smaller picture leaves the rest of the surface as it was.
    EXPECT_EQ(Get(surface, 19, 9), kGreen565);
    EXPECT_EQ(Get(surface, 20, 9), kRed565);
    EXPECT_EQ(Get(surface, 0, 10), kRed565);

    sprite.ReloadBitmap(Save("centre", Picture(200, 100, kBlue)).c_str(), sprite.bitmapSurface);
    EXPECT_EQ(sprite.centredX, 220);
    EXPECT_EQ(sprite.centredY, 190);

    // A larger picture is cut at the surface's right and bottom edges, and still draws.
    sprite.ReloadBitmap(Save("huge", Picture(700, 120, kWhite)).c_str(), sprite.bitmapSurface);
    EXPECT_EQ(platform::testing::PixelsOf(surface).width, 200);
    // A picture wider than the screen gives a negative position: (640 - 700) / 2 = -30.
    EXPECT_EQ(sprite.centredX, -30);
    EXPECT_EQ(sprite.centredY, 180);
    sprite.Blit(0, 0);
    EXPECT_EQ(Get(screen_, 199, 99), kWhite565);
    // The whole 200 x 100 surface is drawn, not 700 x 120, which would not fit on the screen.
    EXPECT_EQ(Changed(), 200 * 100);
    EXPECT_EQ(sprite.loaded, 1);
}

TEST_F(SpriteTest, WithoutASurfaceNothingIsDrawn) {
    OcSprite sprite(nullptr, screen_, nullptr);  // no DirectDraw: the surface cannot be made
    // The return value is 1 even though no surface was made, so a caller has to look at loaded or
    // bitmapSurface to learn whether there is something to draw.
    EXPECT_EQ(sprite.DDLoadBitmap(samplePath_.c_str()), 1);
    EXPECT_EQ(sprite.loaded, 0);
    EXPECT_EQ(sprite.bitmapSurface, nullptr);
    // The drawing and filling calls must accept a sprite with no surface and do nothing, and a
    // reload into a null surface must return as well.
    sprite.Blit(0, 0);
    sprite.Draw(0, 0);
    sprite.DrawClipped(0, 0, 4, 3);
    sprite.Fill(0xFFFF);
    EXPECT_EQ(sprite.ReloadBitmap(samplePath_.c_str(), nullptr), 1);
    EXPECT_EQ(Changed(), 0);
}

TEST_F(SpriteTest, MissingBitmapEndsTheProgram) {
    const std::string missing = ::testing::TempDir() + "sprite_missing.bmp";
    const std::string logPath = ::testing::TempDir() + "sprite_release.log";
    ASSERT_EQ(g_Log.Open(logPath.c_str(), 1), 0);
    // The statement runs in a child process, so the exit with code 255 does not end the test run.
    // The empty pattern accepts whatever the child printed.
    EXPECT_EXIT(
        {
            OcSprite sprite(dd_, screen_, nullptr);
            sprite.DDLoadBitmap(missing.c_str());
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(
        {
            OcSprite sprite(dd_, screen_, nullptr);
            sprite.DDLoadBitmap(samplePath_.c_str());
            sprite.ReloadBitmap(missing.c_str(), sprite.bitmapSurface);
        },
        ::testing::ExitedWithCode(255), "");
    // Closed before the file is read back, and so that the global log is free for other tests.
    g_Log.Close();
    std::ifstream in(logPath);
    std::stringstream log;
    log << in.rdbuf();
    // The release build writes only the failure line, once per death.
    const std::string line = "DDLoadBitmap failed '" + missing + "'\n";
    const size_t first = log.str().find(line);
    ASSERT_NE(first, std::string::npos) << log.str();
    // The failure line has "failed '" between the two words, so this search cannot match it; it
    // would match a plain trace line with the path alone.
    EXPECT_EQ(log.str().find("DDLoadBitmap " + missing + "\n"), std::string::npos);
    EXPECT_EQ(log.str().find("GetObject"), std::string::npos);
}

TEST_F(SpriteTest, FillAndStretchedBlitToSurface) {
    OcSprite sprite(dd_, screen_, nullptr);
    sprite.DDLoadBitmap(samplePath_.c_str());
    sprite.Fill(kGreen565);
    sprite.Blit(0, 0);
    // Fill covers the pixels that were black too, so the whole picture is now one colour.
    EXPECT_EQ(Changed(), 12);
    EXPECT_EQ(Get(screen_, 3, 2), kGreen565);

    IDirectDrawSurface4* board = Make(16, 16);
    Clear(board);
    // Here right and bottom are exclusive, unlike the clip rectangle of a sprite. The 4 x 3 source
    // is stretched to 8 x 6, so (9, 7) is the last pixel written and (10, 8) is outside.
    RECT to{2, 2, 10, 8}, from{0, 0, 4, 3};
    EXPECT_EQ(sprite.BlitToSurface(&to, &from, board), DD_OK);
    EXPECT_EQ(Get(board, 2, 2), kGreen565);
    EXPECT_EQ(Get(board, 9, 7), kGreen565);
    EXPECT_EQ(Get(board, 10, 8), kBackground);
}

TEST_F(SpriteTest, SnapshotCopiesTheScreenAndRecordsTheCentredRectangle) {
    // Both marks lie outside the centred 200 x 100 rectangle, so finding them again after
    // DrawSnapshot shows that the whole screen was kept, not the rectangle alone.
    Put(screen_, 0, 0, 0x1111);
    Put(screen_, 639, 479, 0x2222);
    OcSprite snap(dd_, screen_, nullptr);
    ASSERT_EQ(snap.SnapshotScreen16(200, 100), 1);
    // (640 - 200) / 2 = 220 and (480 - 100) / 2 = 190.
    EXPECT_EQ(snap.snapshotLeft, 220);
    EXPECT_EQ(snap.snapshotTop, 190);
    EXPECT_EQ(snap.snapshotWidth, 200);
    EXPECT_EQ(snap.snapshotHeight, 100);
    EXPECT_EQ(Get(screen_, 0, 0), 0x1111u);  // unchanged

    Clear(screen_, 0);
    snap.DrawSnapshot();
    EXPECT_EQ(Get(screen_, 0, 0), 0x1111u);
    EXPECT_EQ(Get(screen_, 639, 479), 0x2222u);
    EXPECT_EQ(Get(screen_, 300, 300), kBackground);

    // A 16-bit snapshot of an 8-bit screen would read past its rows: refused.
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = 640;
    desc.dwHeight = 480;
    desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    desc.ddpfPixelFormat.dwRGBBitCount = 8;
    IDirectDrawSurface4* screen8 = nullptr;
    ASSERT_EQ(dd_->CreateSurface(&desc, &screen8, nullptr), DD_OK);
    // Handed to the fixture at once, so the surface is released even if a later check fails.
    made_.push_back(screen8);
    OcSprite wrongDepth(dd_, screen8, nullptr);
    EXPECT_EQ(wrongDepth.SnapshotScreen16(10, 10), 0);
    // The refusal must not leave the surface locked.
    EXPECT_FALSE(platform::testing::IsLocked(screen8));
}

TEST_F(SpriteTest, SnapshotBlendMixesThePictureOverTheCentre) {
    constexpr int w = 4, h = 2;
    // Three bytes per pixel in the order red, green, blue. The mask has the same layout: 0 keeps
    // the screen, 255 takes almost all of the picture.
    std::vector<uint8_t> image(w * h * 3), none(w * h * 3, 0), full(w * h * 3, 255);
    // Picture rows bottom-up: row 0 is the bottom row, shown at screen row top + 1.
    for (int i = 0; i < w * h; ++i) {
        image[i * 3] = 200;
        image[i * 3 + 1] = 100;
        image[i * 3 + 2] = 50;
    }
    // Marks one corner so that the test can see the rows being turned over.
    image[0] = 255;  // bottom-left pixel: red 255
    Clear(screen_, kWhite565);
    const int left = (640 - w) / 2, top = (480 - h) / 2;

    OcSprite blend(dd_, screen_, nullptr);
    ASSERT_EQ(blend.SnapshotBlend16(w, h, image.data(), none.data()), 1);
    EXPECT_EQ(blend.redBits, 5);
    EXPECT_EQ(blend.greenBits, 6);
    EXPECT_EQ(blend.blueBits, 5);
    EXPECT_EQ(blend.formatShift, 0);
    // Wipes the screen so that the white checked next must come from the stored snapshot.
    Clear(screen_, 0);
    blend.DrawSnapshot();
    // Mask 0 keeps the screen; white splits into (248, 252, 248) and packs back to white.
    EXPECT_EQ(Get(screen_, left, top), kWhite565);
    EXPECT_EQ(Get(screen_, left + 3, top + 1), kWhite565);

    Clear(screen_, 0);  // a black screen
    ASSERT_EQ(blend.SnapshotBlend16(w, h, image.data(), full.data()), 1);
    blend.DrawSnapshot();
    // s + ((i & 0xF8) - s) * 255 >> 8 from black: 200 -> 199, 100 -> 95 (96 - 1), 50 -> 47.
    auto pack = [](int r, int g, int b) {
        return static_cast<uint32_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    };
    EXPECT_EQ(Get(screen_, left + 1, top), pack(199, 95, 47));
    // 255 & 0xF8 is 248, and 248 * 255 >> 8 is 247. Its top five bits are 30, against 24 for the
    // other pixels, so a picture drawn upside down would fail here.
    EXPECT_EQ(Get(screen_, left, top + 1), pack(247, 95, 47));  // the picture's bottom-left
    EXPECT_EQ(Get(screen_, left - 1, top), 0u);
    EXPECT_EQ(Get(screen_, left + w, top + 1), 0u);

    // A picture larger than the screen would be written outside it: refused.
    EXPECT_EQ(blend.SnapshotBlend16(641, 1, full.data(), full.data()), 0);
    EXPECT_FALSE(platform::testing::IsLocked(screen_));
}

}  // namespace
