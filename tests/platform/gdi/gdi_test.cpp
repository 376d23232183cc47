/*
 * Builds small BMP files in memory, writes them to the temporary folder and loads them as bitmaps
 * through LoadImage. Most tests then copy the bitmap through a memory context onto a DirectDraw
 * surface and compare single pixels with values worked out by hand. The others spoil header fields
 * to see the loader refuse, check when bitmaps can be deleted and surfaces locked, or scale a
 * bitmap straight from memory. A bitmap has to leave its context before it is deleted, and a
 * surface context has to be released before the surface is locked.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "platform/gdi.h"
#include "tests/support/SurfaceTest.h"

namespace {

struct Colour {
    uint8_t r, g, b;
};

// A BMP file image whose header fields a test can spoil afterwards.
struct BmpFile {
    std::vector<uint8_t> bytes;

    // The setters use memcpy because fields such as the one at offset 2 are not aligned. They
    // write in host byte order, which fits the format on little-endian machines, and bytes must
    // already reach past the field.
    void U16(size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); }
    void U32(size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
    void I32(size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); }

    // rows[y][x], top row first.
    static BmpFile Rgb24(const std::vector<std::vector<Colour>>& rows, bool topDown = false) {
        // The first row sets the width, so there must be at least one row and the others must be
        // as long.
        const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        // Rows are padded to a multiple of four bytes: 3 pixels take 9 bytes, and (9 + 3) & ~3
        // gives 12.
        const int stride = (w * 3 + 3) & ~3;
        BmpFile f;
        f.bytes.assign(54 + stride * h, 0xEE);  // padding bytes are not zero on purpose
        // A negative height in the header marks a file whose top row comes first.
        f.Headers(w, topDown ? -h : h, 24, 54, 0);
        for (int y = 0; y < h; ++y) {
            uint8_t* p = &f.bytes[54 + (topDown ? y : h - 1 - y) * stride];
            for (int x = 0; x < w; ++x) {
                p[x * 3] = rows[y][x].b;
                p[x * 3 + 1] = rows[y][x].g;
                p[x * 3 + 2] = rows[y][x].r;
            }
        }
        return f;
    }

    static BmpFile Indexed8(const std::vector<std::vector<uint8_t>>& rows, const std::vector<Colour>& table) {
        const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        const int stride = (w + 3) & ~3;
        // The colour table sits between headers and pixels, four bytes an entry, so 4 colours put
        // the pixels at 54 + 16 = 70.
        const int offset = 54 + static_cast<int>(table.size()) * 4;
        BmpFile f;
        f.bytes.assign(offset + stride * h, 0xEE);
        f.Headers(w, h, 8, offset, static_cast<uint32_t>(table.size()));
        for (size_t i = 0; i < table.size(); ++i) {
            f.bytes[54 + i * 4] = table[i].b;
            f.bytes[54 + i * 4 + 1] = table[i].g;
            f.bytes[54 + i * 4 + 2] = table[i].r;
            f.bytes[54 + i * 4 + 3] = 0;
        }
        // These files are bottom-up, so the last row given is written first.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f.bytes[offset + (h - 1 - y) * stride + x] = rows[y][x];
        return f;
    }

    // Fills all 54 header bytes, so none of the 0xEE filler remains there. The buffer must have
    // its final size before the call, because the size field is taken from it.
    void Headers(int w, int h, int bits, int offset, uint32_t colours) {
        // Stored low byte first, this is the text "BM".
        U16(0, 0x4D42);
        U32(2, static_cast<uint32_t>(bytes.size()));
        U32(6, 0);
        U32(10, static_cast<uint32_t>(offset));
        U32(14, 40);
        I32(18, w);
        I32(22, h);
        U16(26, 1);
        U16(28, static_cast<uint16_t>(bits));
        U32(30, 0);
        U32(34, 0);
        U32(38, 0);
        U32(42, 0);
        U32(46, colours);
        U32(50, 0);
    }

    // The name becomes part of the file name, and an existing file of that name is overwritten.
    // Closing the file flushes it, so the loader sees all the bytes.
    std::string Save(const std::string& name) const {
        const std::string path = ::testing::TempDir() + "gdi_" + name + ".bmp";
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        return path;
    }
};

// Zero for both sizes keeps the file's own size, and LR_CREATEDIBSECTION keeps its pixel format
// instead of converting to the display's. The caller deletes the bitmap; a failed load gives null.
HBITMAP Load(const std::string& path) {
    return reinterpret_cast<HBITMAP>(
        LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

class GdiTest : public SurfaceTest {
  protected:
    // The way a sprite copies its bitmap: memory context, surface context, BitBlt.
    static void Copy(HBITMAP bitmap, IDirectDrawSurface4* surface, int w, int h) {
        // BitBlt reads from whatever bitmap the memory context holds, hence the selection first.
        // The old object goes back at the end so that the caller can delete the bitmap. A failed
        // ASSERT returns from Copy alone, and the calling test runs on.
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        ASSERT_NE(previous, nullptr);
        HDC dc = nullptr;
        ASSERT_EQ(surface->GetDC(&dc), DD_OK);
        EXPECT_TRUE(BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY));
        EXPECT_EQ(surface->ReleaseDC(dc), DD_OK);
        SelectObject(memory, previous);
        EXPECT_TRUE(DeleteDC(memory));
    }
};

const std::vector<std::vector<Colour>> kThreeByTwo = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
    {{255, 255, 255}, {8, 4, 8}, {0, 0, 0}},
};

TEST_F(GdiTest, TwentyFourBitFileLandsExactlyOnA565Surface) {
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        HBITMAP bitmap = Load(BmpFile::Rgb24(kThreeByTwo, topDown).Save(topDown ? "td" : "bu"));
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_EQ(GetObject(bitmap, sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
        EXPECT_EQ(info.bmWidth, 3);
        // The height is reported as positive for the top-down file too, although its header holds
        // -2.
        EXPECT_EQ(info.bmHeight, 2);
        EXPECT_EQ(info.bmBitsPixel, 24);

        IDirectDrawSurface4* surface = Make(3, 2);
        Copy(bitmap, surface, 3, 2);
        // Full red is 31 in the top five bits, 31 << 11 = 0xF800; full green is 63 << 5 = 0x07E0.
        EXPECT_EQ(Get(surface, 0, 0), 0xF800u);
        EXPECT_EQ(Get(surface, 1, 0), 0x07E0u);
        EXPECT_EQ(Get(surface, 2, 0), 0x001Fu);
        EXPECT_EQ(Get(surface, 0, 1), 0xFFFFu);
        // The colour {8, 4, 8} gives 8 >> 3 = 1, 4 >> 2 = 1 and 8 >> 3 = 1, so each channel keeps
        // its lowest bit: 0x0800 + 0x0020 + 0x0001.
        EXPECT_EQ(Get(surface, 1, 1), 0x0821u);  // the darkest opaque colour stays non-zero
        EXPECT_EQ(Get(surface, 2, 1), 0u);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST_F(GdiTest, FiveFiveFiveSurfacePacksWithItsOwnMasks) {
    HBITMAP bitmap = Load(BmpFile::Rgb24(kThreeByTwo).Save("555"));
    ASSERT_NE(bitmap, nullptr);
    IDirectDrawSurface4* surface = Make(3, 2, 15);
    Copy(bitmap, surface, 3, 2);
    // With five bits a channel red moves down to 31 << 10 and green shrinks to 31 << 5; white
    // leaves the top bit clear.
    EXPECT_EQ(Get(surface, 0, 0), 0x7C00u);
    EXPECT_EQ(Get(surface, 1, 0), 0x03E0u);
    EXPECT_EQ(Get(surface, 2, 0), 0x001Fu);
    EXPECT_EQ(Get(surface, 0, 1), 0x7FFFu);
    DeleteObject(bitmap);
}

TEST_F(GdiTest, EightBitFileGoesThroughItsColourTable) {
    const std::vector<Colour> table = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {10, 20, 30}};
    // 5 wide: rows padded to 8 bytes in the file.
    HBITMAP bitmap = Load(BmpFile::Indexed8({{0, 1, 2, 3, 1}, {3, 2, 1, 0, 2}}, table).Save("idx"));
    ASSERT_NE(bitmap, nullptr);

    IDirectDrawSurface4* rgb = Make(5, 2);
    Copy(bitmap, rgb, 5, 2);
    EXPECT_EQ(Get(rgb, 0, 0), 0u);
    EXPECT_EQ(Get(rgb, 1, 0), 0xF800u);
    EXPECT_EQ(Get(rgb, 2, 0), 0x001Fu);
    // The last index of the second row is 2, blue. A reader that took rows as 5 bytes instead of 8
    // would be off here.
    EXPECT_EQ(Get(rgb, 4, 1), 0x001Fu);

    // Without a palette the indices are copied as they are.
    IDirectDrawSurface4* plain = Make(5, 2, 8);
    Copy(bitmap, plain, 5, 2);
    EXPECT_EQ(Get(plain, 3, 0), 3u);
    EXPECT_EQ(Get(plain, 1, 1), 2u);

    // With a palette each colour goes to its entry there.
    PALETTEENTRY entries[256] = {};
    // The matching entries lie at 7, 9 and 11 while the file uses 1, 2 and 3, so a plain copy of
    // indices would fail. Many entries are black, and black is expected at the first, 0.
    entries[7] = {255, 0, 0, 0};
    entries[9] = {0, 0, 255, 0};
    entries[11] = {10, 20, 30, 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
    IDirectDrawSurface4* mapped = Make(5, 2, 8);
    ASSERT_EQ(mapped->SetPalette(palette), DD_OK);
    // The test drops its own reference here and relies on the surface holding one of its own.
    palette->Release();
    Copy(bitmap, mapped, 5, 2);
    EXPECT_EQ(Get(mapped, 0, 0), 0u);
    EXPECT_EQ(Get(mapped, 1, 0), 7u);
    EXPECT_EQ(Get(mapped, 2, 0), 9u);
    EXPECT_EQ(Get(mapped, 3, 0), 11u);
    DeleteObject(bitmap);
}

TEST_F(GdiTest, BitBltClipsToBothBitmapAndSurface) {
    HBITMAP bitmap = Load(BmpFile::Rgb24(kThreeByTwo).Save("clip"));
    ASSERT_NE(bitmap, nullptr);
    // A smaller surface takes the top-left part.
    IDirectDrawSurface4* small = Make(2, 1);
    Copy(bitmap, small, 3, 2);
    EXPECT_EQ(Get(small, 0, 0), 0xF800u);
    EXPECT_EQ(Get(small, 1, 0), 0x07E0u);
    // A larger one keeps what it held outside the bitmap.
    IDirectDrawSurface4* large = Make(4, 3);
    platform::testing::SurfacePixels memory = platform::testing::PixelsOf(large);
    // The fill works on bytes, so an untouched 16-bit pixel reads as 0x5555.
    std::fill(memory.data, memory.data + memory.size, 0x55);
    Copy(bitmap, large, 4, 3);
    // Pixel (2, 1) is the bitmap's black last corner, so 0 proves the copy reached it. The next
    // two lie just right of and just below the bitmap.
    EXPECT_EQ(Get(large, 2, 1), 0u);
    EXPECT_EQ(Get(large, 3, 0), 0x5555u);
    EXPECT_EQ(Get(large, 0, 2), 0x5555u);
    DeleteObject(bitmap);
}

TEST_F(GdiTest, MalformedFilesLoadNothing) {
    const BmpFile good = BmpFile::Rgb24(kThreeByTwo);
    struct Case {
        const char* name;
        void (*spoil)(BmpFile&);
    };
    // Each case spoils one thing in the good 78-byte file. Adding the 24 pixel bytes to offset
    // 0xFFFFFFF0 wraps to 8 in 32 bits, and the minimum height cannot be negated in 32 bits.
    // "truncated" loses just one padding byte of the last row and still has to fail.
    const Case cases[] = {
        {"signature", [](BmpFile& f) { f.U16(0, 0x4D43); }},
        {"compressed", [](BmpFile& f) { f.U32(30, 1); }},
        {"depth16", [](BmpFile& f) { f.U16(28, 16); }},
        {"depth32", [](BmpFile& f) { f.U16(28, 32); }},
        {"zerowidth", [](BmpFile& f) { f.I32(18, 0); }},
        {"negativewidth", [](BmpFile& f) { f.I32(18, -3); }},
        {"zeroheight", [](BmpFile& f) { f.I32(22, 0); }},
        {"hugeheight", [](BmpFile& f) { f.I32(22, 0x7FFFFFFF); }},
        {"minheight", [](BmpFile& f) { f.I32(22, static_cast<int32_t>(0x80000000u)); }},
        {"hugewidth", [](BmpFile& f) { f.I32(18, 100000); }},
        {"offsetpastend", [](BmpFile& f) { f.U32(10, 0xFFFFFFF0u); }},
        {"offsetinheader", [](BmpFile& f) { f.U32(10, 20); }},
        {"infosizehuge", [](BmpFile& f) { f.U32(14, 0x7FFFFFFF); }},
        {"infosizesmall", [](BmpFile& f) { f.U32(14, 12); }},
        {"truncated", [](BmpFile& f) { f.bytes.resize(f.bytes.size() - 1); }},
        {"headeronly", [](BmpFile& f) { f.bytes.resize(30); }},
    };
    for (const Case& c : cases) {
        // Work on a copy, so that one case's damage does not reach the next.
        BmpFile f = good;
        c.spoil(f);
        EXPECT_EQ(Load(f.Save(c.name)), nullptr) << c.name;
    }
    EXPECT_EQ(Load(::testing::TempDir() + "gdi_no_such_file.bmp"), nullptr);

    BmpFile tooManyColours = BmpFile::Indexed8({{0, 1, 2, 3}}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    // An 8-bit index reaches 256 colours, so a count of 257 is refused.
    tooManyColours.U32(46, 257);
    EXPECT_EQ(Load(tooManyColours.Save("colours")), nullptr);
}

TEST_F(GdiTest, SelectedBitmapCannotBeDeleted) {
    HBITMAP bitmap = Load(BmpFile::Rgb24(kThreeByTwo).Save("sel"));
    ASSERT_NE(bitmap, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The refusal must leave the bitmap usable: it is deselected below and the same call then
    // succeeds.
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(memory, previous);
    DeleteDC(memory);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GetObject(bitmap, sizeof(BITMAP), nullptr), 0);  // gone
}

TEST_F(GdiTest, SurfaceContextHoldsTheSurfaceLikeALock) {
    IDirectDrawSurface4* surface = Make(4, 4);
    HDC dc = nullptr, second = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    EXPECT_TRUE(FAILED(surface->GetDC(&second)));
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    // The call has to fail at once despite DDLOCK_WAIT. This thread holds the context itself, so
    // waiting would never end.
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    // Releasing a null context is an error and does not end the hold; the real release after it
    // still succeeds.
    EXPECT_EQ(surface->ReleaseDC(nullptr), DDERR_NODC);
    EXPECT_EQ(surface->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    surface->Unlock(nullptr);
}

TEST_F(GdiTest, StretchDIBitsScalesAPackedDib) {
    // 2 x 2 bottom-up DIB: bottom row blue, white; top row red, green.
    struct {
        // Header and colour array lie together as in BITMAPINFO, which the cast below depends on.
        // The zeroed rest of the header means uncompressed.
        BITMAPINFOHEADER header;
        RGBQUAD colours[1];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = 2;
    info.header.biHeight = 2;
    info.header.biPlanes = 1;
    info.header.biBitCount = 24;
    // Two pixels take 6 bytes, padded to 8, and each is stored blue, green, red.
    const uint8_t bits[16] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    IDirectDrawSurface4* surface = Make(6, 4);
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    // The target covers columns 1 to 4 and rows 0 to 3, so each source pixel becomes a 2 x 2
    // block. The result counts source lines, 2, not the 4 drawn; columns 0 and 5 stay 0.
    EXPECT_EQ(StretchDIBits(dc, 1, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    surface->ReleaseDC(dc);
    EXPECT_EQ(Get(surface, 0, 0), 0u);
    EXPECT_EQ(Get(surface, 1, 0), 0xF800u);
    EXPECT_EQ(Get(surface, 2, 1), 0xF800u);
    EXPECT_EQ(Get(surface, 3, 0), 0x07E0u);
    EXPECT_EQ(Get(surface, 1, 3), 0x001Fu);
    EXPECT_EQ(Get(surface, 4, 2), 0xFFFFu);
    EXPECT_EQ(Get(surface, 5, 2), 0u);
}

}  // namespace
