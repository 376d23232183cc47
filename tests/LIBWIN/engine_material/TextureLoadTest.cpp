// Texture::LoadBmp with small BMP files written by the test, good and bad.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/material/Texture.h"

namespace {

// The defaults describe a valid 16 x 8 file with 8 bits per pixel, so a test changes only the
// fields it is about.
struct BmpSpec {
    // 19778 is 0x4D42, stored low byte first as the letters B and M.
    uint16_t type = 19778;
    int32_t width = 16;
    // A negative height marks a file whose rows run from the top down.
    int32_t height = 8;
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    uint32_t infoSize = 40;
    int paletteEntries = 256;
    int64_t offsetAdjust = 0;  // added to the true pixel offset
    int64_t dropBytes = 0;     // cut from the end of the file
};

// Writes the low byte first, the byte order of BMP files, whatever the order of the machine
// running the test.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// Pixel (x, y) of file row y holds (y * 16 + x) & 0xFF in every byte of the pixel.
std::vector<uint8_t> MakeBmp(const BmpSpec& spec) {
    // Widened to 64 bits before the sign change, because INT32_MIN has no positive counterpart in
    // 32 bits.
    const int64_t rows = spec.height < 0 ? -static_cast<int64_t>(spec.height) : spec.height;
    const int64_t bytesPerPixel = spec.bitCount / 8;
    // Rows are padded to a multiple of 4 bytes. A row of 10 pixels at 8 bits gives (80 + 31) / 32
    // = 3 words, or 12 bytes.
    const int64_t rowBytes = ((spec.bitCount * static_cast<int64_t>(spec.width) + 31) / 32) * 4;
    // For the default file this is 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + spec.infoSize + static_cast<uint32_t>(spec.paletteEntries) * 4;
    std::vector<uint8_t> out;
    PutU16(out, spec.type);
    PutU32(out, 0);  // file size: not read
    PutU32(out, 0);
    // The cast keeps the low 32 bits, so an adjustment that takes the sum to -1 is written as
    // 0xFFFFFFFF.
    PutU32(out, static_cast<uint32_t>(offset + spec.offsetAdjust));
    PutU32(out, spec.infoSize);
    PutU32(out, static_cast<uint32_t>(spec.width));
    PutU32(out, static_cast<uint32_t>(spec.height));
    PutU16(out, 1);
    PutU16(out, spec.bitCount);
    PutU32(out, spec.compression);
    // The fields so far take 34 bytes, and the rest of the header is filled with zeros. An
    // infoSize of 12 instead cuts the data back to 26 bytes, just after the height.
    out.resize(14 + spec.infoSize, 0);
    for (int i = 0; i < spec.paletteEntries; ++i) PutU32(out, static_cast<uint32_t>(i * 0x010101));
    // Headers that claim huge images get no more than a little pixel data.
    const int64_t writtenRows = rows * rowBytes > (1 << 20) ? 1 : rows;
    for (int64_t y = 0; y < writtenRows; ++y) {
        // The cap of 1 MiB per row, together with the single row written for huge images, keeps
        // files with absurd sizes small on disk.
        for (int64_t b = 0; b < rowBytes && b < (1 << 20); ++b) {
            // Below 8 bits bytesPerPixel is 0, so the byte number stands in for x and a division
            // by zero is avoided.
            const int64_t x = bytesPerPixel > 0 ? b / bytesPerPixel : b;
            out.push_back(static_cast<uint8_t>((y * 16 + x) & 0xFF));
        }
    }
    out.resize(static_cast<size_t>(static_cast<int64_t>(out.size()) - spec.dropBytes));
    return out;
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + "texture_" + name + ".bmp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT_NE cannot be used in a function that returns a value, so a failed open is recorded
    // and the path is returned all the same. Cases that share a name overwrite the same file.
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

TEST(TextureLoadBmp, BottomUpFileIsFlippedSoRowZeroIsTheTop) {
    BmpSpec spec;
    spec.width = 64;
    spec.height = 64;
    const std::string path = WriteFile("good64", MakeBmp(spec));
    Texture texture;
    ASSERT_TRUE(texture.LoadBmp(path));
    EXPECT_EQ(texture.path, path);
    EXPECT_EQ(texture.width, 64);
    EXPECT_EQ(texture.height, 64);
    EXPECT_EQ(texture.log2Width, 6);
    // The mask is width x height - 1, here 4096 - 1.
    EXPECT_EQ(texture.mask, 4095);
    EXPECT_EQ(texture.bytesPerPixel, 1);
    EXPECT_EQ(texture.pitch, 64);
    ASSERT_EQ(texture.pixels.size(), 64u * 64u);
    // The file's last row (63) is the image's top row.
    EXPECT_EQ(texture.pixels[0], static_cast<uint8_t>(63 * 16 + 0));
    // 63 x 16 + 5 = 1013, which leaves 245 in a byte.
    EXPECT_EQ(texture.pixels[5], static_cast<uint8_t>(63 * 16 + 5));
    EXPECT_EQ(texture.pixels[63 * 64 + 2], static_cast<uint8_t>(2));
}

TEST(TextureLoadBmp, TopDownFileIsReadWithItsAbsoluteHeightAndKeptInOrder) {
    BmpSpec spec;
    spec.width = 8;
    spec.height = -3;
    Texture texture;
    ASSERT_TRUE(texture.LoadBmp(WriteFile("topdown", MakeBmp(spec))));
    EXPECT_EQ(texture.height, 3);
    EXPECT_EQ(texture.log2Width, 3);
    EXPECT_EQ(texture.pixels[0], 0);           // file row 0 is already the top
    EXPECT_EQ(texture.pixels[2 * 8 + 1], 33);  // row 2, column 1
}

TEST(TextureLoadBmp, OtherSizesAndDepths) {
    struct Case {
        const char* name;
        int32_t width, height;
        uint16_t bitCount;
        uint32_t compression;
        int32_t log2Width, bytesPerPixel, pitch;
    };
    // log2Width is 9 for 24, which is no power of two, as well as for 512, so 9 alone does not
    // prove a width of 512. The mask is still width x height - 1, 47 for the 24 x 2 image.
    const Case cases[] = {
        {"width not a power of two", 24, 2, 8, 0, 9, 1, 24},
        {"wider than 256", 512, 1, 8, 0, 9, 1, 512},
        {"24-bit", 8, 4, 24, 0, 3, 3, 24},
        {"16-bit bit fields", 16, 2, 16, 3, 4, 2, 32},
        {"one row", 256, 1, 8, 0, 8, 1, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.bitCount = c.bitCount;
        spec.compression = c.compression;
        // Only the 8-bit files carry a palette. In the others the pixels start right after the
        // headers, at 54.
        spec.paletteEntries = c.bitCount == 8 ? 256 : 0;
        Texture texture;
        ASSERT_TRUE(texture.LoadBmp(WriteFile("size", MakeBmp(spec))));
        EXPECT_EQ(texture.log2Width, c.log2Width);
        EXPECT_EQ(texture.bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(texture.pitch, c.pitch);
        EXPECT_EQ(texture.mask, c.width * c.height - 1);
        EXPECT_EQ(texture.pixels.size(), static_cast<size_t>(c.pitch) * c.height);
    }
}

TEST(TextureLoadBmp, BadFilesAreRefusedAndLeaveNoPixels) {
    struct Case {
        const char* name;
        BmpSpec spec;
    };
    // Applies one change to a valid spec, so a refusal can be traced to that change.
    auto with = [](auto change) {
        BmpSpec s;
        change(s);
        return s;
    };
    // 100 is a multiple of 4 but not of 8, whereas 24 loads. 0x7FFFFFF8 is a multiple of 8, so it
    // has to be refused for its size. 0x40000000 rows of 16 bytes make 2^34, which would come out
    // as 0 in 32 bits.
    const Case cases[] = {
        {"wrong type", with([](BmpSpec& s) { s.type = 0x4D42 + 1; })},
        {"width 100", with([](BmpSpec& s) { s.width = 100; })},
        {"width 0", with([](BmpSpec& s) { s.width = 0; })},
        {"negative width", with([](BmpSpec& s) { s.width = -16; })},
        {"height 0", with([](BmpSpec& s) { s.height = 0; })},
        {"most negative height", with([](BmpSpec& s) { s.height = INT32_MIN; })},
        {"huge width", with([](BmpSpec& s) { s.width = 0x7FFFFFF8; })},
        {"huge height", with([](BmpSpec& s) { s.height = 0x40000000; })},
        {"pixels cut short", with([](BmpSpec& s) { s.dropBytes = 1; })},
        {"offset past the end", with([](BmpSpec& s) { s.offsetAdjust = 100000; })},
        {"offset inside the header", with([](BmpSpec& s) { s.offsetAdjust = -(40 + 256 * 4); })},
        {"offset wraps around", with([](BmpSpec& s) { s.offsetAdjust = -(14 + 40 + 256 * 4) - 1; })},
        {"core header", with([](BmpSpec& s) { s.infoSize = 12; })},
        {"info size beyond the header", with([](BmpSpec& s) {
             // The pixels are said to start at 14 + 41 - 1 = 54, one byte before the header ends
             // by its own size.
             s.infoSize = 41;
             s.paletteEntries = 0;
             s.offsetAdjust = -1;
         })},
        {"4-bit", with([](BmpSpec& s) { s.bitCount = 4; })},
        {"1-bit", with([](BmpSpec& s) {
             // 32 pixels at 1 bit fill a 4-byte row exactly, so the bit count is the only thing
             // left to refuse.
             s.bitCount = 1;
             s.width = 32;
         })},
        {"no bit count", with([](BmpSpec& s) { s.bitCount = 0; })},
        {"run-length", with([](BmpSpec& s) { s.compression = 1; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture texture;
        texture.pixels.assign(10, 1);  // left over from an earlier load
        EXPECT_FALSE(texture.LoadBmp(WriteFile("bad", MakeBmp(c.spec))));
        // A failed load must also wipe the earlier contents, so no caller can mistake old pixels
        // for the new image.
        EXPECT_TRUE(texture.pixels.empty());
        EXPECT_EQ(texture.width, 0);
        EXPECT_EQ(texture.height, 0);
        EXPECT_EQ(texture.mask, 0);
    }
}

TEST(TextureLoadBmp, MissingOrEmptyFile) {
    Texture texture;
    EXPECT_FALSE(texture.LoadBmp(::testing::TempDir() + "no_such_texture.bmp"));
    EXPECT_FALSE(texture.LoadBmp(WriteFile("empty", {})));
    // Four bytes hold the right type but end before the other header fields.
    EXPECT_FALSE(texture.LoadBmp(WriteFile("short_header", {'B', 'M', 0, 0})));
    EXPECT_TRUE(texture.pixels.empty());
}

TEST(TextureFlipRows, ReversesRowsAndLeavesTheMiddleRow) {
    Texture texture;
    texture.width = 4;
    texture.height = 3;
    texture.pitch = 4;
    texture.pixels = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
    // With three rows only the outer pair changes places. Rows are found by pitch, so it has to be
    // set along with the pixels.
    texture.FlipRows();
    EXPECT_EQ(texture.pixels, (std::vector<uint8_t>{2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST(TextureFree, ForgetsTheDeviceTextureAndDropsThePixels) {
    Texture texture;
    texture.path = "x.bmp";
    texture.pixels.assign(64, 7);
    // The address is made up, so Free may only set the pointer to null and must not call through
    // it.
    texture.d3dTexture = reinterpret_cast<IDirect3DTexture2*>(0x1000);  // not released here
    texture.Free();
    EXPECT_TRUE(texture.path.empty());
    EXPECT_TRUE(texture.pixels.empty());
    EXPECT_EQ(texture.d3dTexture, nullptr);
}

}  // namespace
