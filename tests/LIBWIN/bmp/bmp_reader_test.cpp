/*
 * Checks OcBmpFile against pictures encoded in memory, altered byte by byte at fixed BMP header
 * offsets, and saved to the test's temporary directory. Read is asked for 8, 16 or 24 bits and
 * returns 1 or 0; the decoded block is then compared with the colours or indices the picture was
 * built from. Those are computed from x and y, so a flipped, shifted or padded row gives a
 * mismatch. Spoiled files must leave no pixels behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "LIBWIN/bmp/OcBmpFile.h"
#include "tools/demodata/bmp_writer.h"

namespace {

using demodata::Picture;
using demodata::Rgb;
using Bytes = std::vector<uint8_t>;

// memcpy is used because header fields such as the one at offset 10 are not aligned to four bytes.
// The bytes go in host order, which matches the file format on a little-endian machine. The caller
// makes sure that at + 4 lies within the buffer.
void PutU32(Bytes& b, size_t at, uint32_t v) {
    std::memcpy(&b[at], &v, 4);
}
void PutU16(Bytes& b, size_t at, uint16_t v) {
    std::memcpy(&b[at], &v, 2);
}
uint32_t U32(const Bytes& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// Returns the path of the written file. The name must differ between pictures that are needed at
// the same time, since an existing file is overwritten.
std::string Save(const std::string& name, const Bytes& bytes) {
    const std::string path = ::testing::TempDir() + "bmp_" + name + ".bmp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Stores the rows of a bottom-up file image top row first, with a negative height.
Bytes TopDown(Bytes file) {
    // Offset 22 holds the height and offset 10 the start of the pixels. The height must be
    // positive on entry, as it is the divisor and the row count below.
    const int32_t height = static_cast<int32_t>(U32(file, 22));
    const uint32_t offset = U32(file, 10);
    // The stride includes the row padding, as everything after the offset is pixel rows: 5 pixels
    // of 24 bits take 15 bytes and are stored as 16.
    const size_t stride = (file.size() - offset) / height;
    Bytes flipped = file;
    for (int r = 0; r < height; ++r)
        std::memcpy(&flipped[offset + r * stride], &file[offset + (height - 1 - r) * stride], stride);
    // A negative height marks the first stored row as the top one, so the flipped file shows the
    // same picture as the original.
    PutU32(flipped, 22, static_cast<uint32_t>(-height));
    return flipped;
}

// Padding bytes in the file are set, so a reader that keeps them shows it.
Bytes WithDirtyPadding(Bytes file, int rowBytes) {
    // The absolute value lets this work on top-down files as well.
    const int32_t height = std::abs(static_cast<int32_t>(U32(file, 22)));
    const uint32_t offset = U32(file, 10);
    const size_t stride = (file.size() - offset) / height;
    for (int r = 0; r < height; ++r)
        for (size_t i = rowBytes; i < stride; ++i) file[offset + r * stride + i] = 0xAB;
    return file;
}

// Column x of row y (top row 0): a colour unique to the position.
Rgb At(int x, int y) {
    // Stays within a byte for x up to 4 (40 + 200 = 240) and y up to 3 (30 + 180 = 210). Wider or
    // taller pictures wrap around, so tests that compare colours keep to small sizes.
    return {static_cast<uint8_t>(40 + x * 50), static_cast<uint8_t>(30 + y * 60), 200};
}

Picture Gradient(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.At(x, y) = At(x, y);
    return p;
}

// 8-bit: index of (x, y) is 10 * y + x + 1.
Bytes Indexed(int w, int h) {
    // Indices start at 1 and stay unique while w is at most 10; a wider row would run into the
    // next one's numbers.
    std::vector<uint8_t> indices(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) indices[y * w + x] = static_cast<uint8_t>(10 * y + x + 1);
    return WithDirtyPadding(demodata::EncodeBmp8(indices, w, h, demodata::GamePalette()), w);
}

TEST(BmpReader, GoodFilesDecodeToExactPixelsBottomRowFirst) {
    struct Case {
        const char* name;
        Bytes file;
        int width, height;
    };
    // The widths choose the padding: rows of 9, 12 and 15 bytes are stored as 12, 12 and 16.
    const Case cases[] = {
        {"w3", WithDirtyPadding(demodata::EncodeBmp24(Gradient(3, 2)), 9), 3, 2},  // 3 padding bytes a row
        {"w4", demodata::EncodeBmp24(Gradient(4, 3)), 4, 3},                       // none
        {"w5topdown", TopDown(WithDirtyPadding(demodata::EncodeBmp24(Gradient(5, 2)), 15)), 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Save(c.name, c.file);
        OcBmpFile rgb;
        ASSERT_EQ(rgb.Read(path.c_str(), 24), 1);
        EXPECT_EQ(rgb.width, c.width);
        EXPECT_EQ(rgb.height, c.height);
        // Decoded rows follow each other without padding: the 3 by 2 picture gives 18 bytes,
        // though its file holds 24 bytes of rows.
        EXPECT_EQ(rgb.pixelBytes, c.width * c.height * 3);
        OcBmpFile packed;
        ASSERT_EQ(packed.Read(path.c_str(), 16), 1);
        EXPECT_EQ(packed.pixelBytes, c.width * c.height * 2);
        for (int row = 0; row < c.height; ++row) {
            const int y = c.height - 1 - row;  // block row 0 is the picture's bottom row
            for (int x = 0; x < c.width; ++x) {
                const Rgb want = At(x, y);
                // Decoded bytes are in the order red, green, blue, while the file stores blue
                // first.
                const uint8_t* p = &rgb.pixels[(row * c.width + x) * 3];
                EXPECT_EQ(p[0], want.r);
                EXPECT_EQ(p[1], want.g);
                EXPECT_EQ(p[2], want.b);
                uint16_t v;
                std::memcpy(&v, &packed.pixels[(row * c.width + x) * 2], 2);
                EXPECT_EQ(v, PackRgb555(want.r, want.g, want.b));
            }
        }
    }
}

TEST(BmpReader, PacksPrimaryColoursTo555) {
    // Each channel keeps its top five bits, with red highest: 255 becomes 31, and 31 << 10 is
    // 0x7C00. A channel of 7 has only the three dropped bits set and becomes 0.
    EXPECT_EQ(PackRgb555(255, 0, 0), 0x7C00);
    EXPECT_EQ(PackRgb555(0, 255, 0), 0x03E0);
    EXPECT_EQ(PackRgb555(0, 0, 255), 0x001F);
    EXPECT_EQ(PackRgb555(255, 255, 255), 0x7FFF);
    EXPECT_EQ(PackRgb555(7, 7, 7), 0);
}

TEST(BmpReader, EightBitFilesKeepIndicesAndPalette) {
    for (int w : {4, 5}) {  // 5 wide has 3 padding bytes a row in the file
        SCOPED_TRACE(w);
        const std::string path = Save("idx" + std::to_string(w), Indexed(w, 3));
        OcBmpFile bmp;
        ASSERT_EQ(bmp.Read(path.c_str(), 8), 1);
        EXPECT_EQ(bmp.width, w);
        EXPECT_EQ(bmp.height, 3);
        EXPECT_EQ(bmp.pixelBytes, w * 3);
        for (int row = 0; row < 3; ++row)
            for (int x = 0; x < w; ++x) EXPECT_EQ(bmp.pixels[row * w + x], 10 * (2 - row) + x + 1);

        PALETTEENTRY out[256];
        // The fill pattern shows which entries GetPalette writes: 16 to 19 are replaced, while 15
        // and 20 must keep 0x5A.
        std::memset(out, 0x5A, sizeof(out));
        bmp.GetPalette(16, 4, out);
        for (int i = 16; i < 20; ++i) {
            EXPECT_EQ(out[i].peRed, demodata::GamePalette()[i].r);
            EXPECT_EQ(out[i].peGreen, demodata::GamePalette()[i].g);
            EXPECT_EQ(out[i].peBlue, demodata::GamePalette()[i].b);
            EXPECT_EQ(out[i].peFlags, 0);
        }
        EXPECT_EQ(out[15].peRed, 0x5A);
        EXPECT_EQ(out[20].peRed, 0x5A);
        // Entries 250 to 269 are asked for, but both the palette and out end at 255.
        bmp.GetPalette(250, 20, out);  // stops at entry 255
        EXPECT_EQ(out[255].peBlue, demodata::GamePalette()[255].b);
    }
}

TEST(BmpReader, ShortPaletteAndLongerInfoHeaderAreFoundWhereTheFileSaysTheyAre) {
    // Two palette entries, pixels right after them.
    Bytes small(54 + 8 + 4, 0);
    PutU16(small, 0, 0x4D42);
    // The pixels start at 54 + 8 = 62, where a full 256-entry palette would still be running.
    PutU32(small, 10, 62);
    PutU32(small, 14, 40);
    PutU32(small, 18, 4);
    PutU32(small, 22, 1);
    PutU16(small, 26, 1);
    PutU16(small, 28, 8);
    // The count of colours used; entries from 2 on are not in the file and must read as black.
    PutU32(small, 46, 2);
    // Palette entries are stored blue, green, red, reserved, so red is the third byte.
    small[54 + 4 + 2] = 200;  // entry 1 red
    small[62] = 1;
    small[65] = 0;
    OcBmpFile bmp;
    ASSERT_EQ(bmp.Read(Save("clrused", small).c_str(), 8), 1);
    EXPECT_EQ(bmp.pixels[0], 1);
    PALETTEENTRY out[256] = {};
    bmp.GetPalette(0, 256, out);
    EXPECT_EQ(out[1].peRed, 200);
    EXPECT_EQ(out[2].peRed, 0);

    // A 108-byte info header puts the palette 68 bytes later.
    Bytes v4 = Indexed(4, 1);
    // The first 54 bytes are kept, 68 zero bytes extend the info header from 40 to 108, and the
    // palette and pixels follow unchanged.
    Bytes longer(v4.begin(), v4.begin() + 54);
    longer.insert(longer.end(), 68, 0);
    longer.insert(longer.end(), v4.begin() + 54, v4.end());
    PutU32(longer, 14, 108);
    // The pixel offset has to move along with the data, or it would point into the palette.
    PutU32(longer, 10, U32(v4, 10) + 68);
    ASSERT_EQ(bmp.Read(Save("v4", longer).c_str(), 8), 1);
    bmp.GetPalette(0, 256, out);
    EXPECT_EQ(out[20].peGreen, demodata::GamePalette()[20].g);
    EXPECT_EQ(bmp.pixels[3], 4);
}

TEST(BmpReader, BadFilesGiveNoPixels) {
    const Bytes good24 = demodata::EncodeBmp24(Gradient(3, 2));
    const Bytes good8 = Indexed(4, 2);
    struct Case {
        const char* name;
        const Bytes* base;
        // The depth asked of Read, which may differ from the file's own.
        int bits;
        std::function<void(Bytes&)> spoil;
    };
    // Each entry spoils one thing. Some are narrow: truncated24 loses a single byte, which is only
    // padding of the last row, and offsetinheader points the pixels at the start of the palette.
    // Others aim at arithmetic: 60000 by 60000 pixels exceed 32 bits, and the height 0x80000000
    // has no positive counterpart. The last four leave the file intact and ask for a depth it
    // cannot supply.
    const Case cases[] = {
        {"truncated24", &good24, 24, [](Bytes& b) { b.resize(b.size() - 1); }},
        {"truncated24as16", &good24, 16, [](Bytes& b) { b.resize(b.size() - 5); }},
        {"truncated8", &good8, 8, [](Bytes& b) { b.resize(b.size() - 1); }},
        {"nopalette", &good8, 8, [](Bytes& b) { b.resize(54 + 100); }},
        {"headeronly", &good24, 24, [](Bytes& b) { b.resize(20); }},
        {"offsetpastend", &good24, 24, [](Bytes& b) { PutU32(b, 10, 0x7FFFFFF0u); }},
        {"offsetnegative", &good24, 24, [](Bytes& b) { PutU32(b, 10, 0xFFFFFFF0u); }},
        {"offsetinheader", &good8, 8, [](Bytes& b) { PutU32(b, 10, 54); }},
        {"zerowidth", &good24, 24, [](Bytes& b) { PutU32(b, 18, 0); }},
        {"negativewidth", &good24, 24, [](Bytes& b) { PutU32(b, 18, static_cast<uint32_t>(-3)); }},
        {"zeroheight", &good24, 24, [](Bytes& b) { PutU32(b, 22, 0); }},
        {"hugesize", &good24, 24, [](Bytes& b) { PutU32(b, 18, 60000), PutU32(b, 22, 60000); }},
        {"manyrows", &good24, 24, [](Bytes& b) { PutU32(b, 22, 4000); }},
        {"minheight", &good24, 24, [](Bytes& b) { PutU32(b, 22, 0x80000000u); }},
        {"infosize", &good8, 8, [](Bytes& b) { PutU32(b, 14, 0xFFFFFF00u); }},
        {"colours", &good8, 8, [](Bytes& b) { PutU32(b, 46, 300); }},
        {"depth16", &good24, 24, [](Bytes& b) { PutU16(b, 28, 16); }},
        {"depth32", &good24, 24, [](Bytes& b) { PutU16(b, 28, 32); }},
        {"rle8", &good8, 8, [](Bytes& b) { PutU32(b, 30, 1); }},
        {"signature", &good24, 24, [](Bytes& b) { b[0] = 'X'; }},
        {"8bitfor24", &good8, 24, [](Bytes&) {}},
        {"8bitfor16", &good8, 16, [](Bytes&) {}},
        {"24bitfor8", &good24, 8, [](Bytes&) {}},
        {"24bitfor32", &good24, 32, [](Bytes&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so the good file stays intact for the cases after it.
        Bytes file = *c.base;
        c.spoil(file);
        const std::string path = Save(c.name, file);
        OcBmpFile bmp;
        EXPECT_EQ(bmp.Read(path.c_str(), c.bits), 0);
        EXPECT_EQ(bmp.pixels, nullptr);
        EXPECT_EQ(bmp.pixelBytes, 0);
        EXPECT_EQ(bmp.Load(path.c_str(), c.bits), 1);  // Load hides the failure
        EXPECT_EQ(bmp.pixels, nullptr);
    }
    OcBmpFile missing;
    EXPECT_EQ(missing.Read((::testing::TempDir() + "bmp_no_such.bmp").c_str(), 24), 0);
    // A null path also counts as a failure that Load reports as 1.
    EXPECT_EQ(missing.Load(nullptr, 24), 1);
}

TEST(BmpReader, ReadingAgainReplacesTheFirstPicture) {
    OcBmpFile bmp;
    ASSERT_EQ(bmp.Read(Save("first", demodata::EncodeBmp24(Gradient(4, 3))).c_str(), 24), 1);
    ASSERT_EQ(bmp.Read(Save("second", Indexed(8, 2)).c_str(), 8), 1);
    EXPECT_EQ(bmp.width, 8);
    EXPECT_EQ(bmp.pixelBytes, 16);
    // A 24-bit file asked for as 8-bit fails, and the failed read must also drop the pixels of the
    // second picture.
    EXPECT_EQ(bmp.Read(Save("third", demodata::EncodeBmp24(Gradient(4, 3))).c_str(), 8), 0);
    EXPECT_EQ(bmp.pixels, nullptr);
}

}  // namespace
