// An install folder for the album's tests: the writer's two templates, album
// pictures made on request, surfaces from the DirectDraw stand-in, and the
// settings globals cleared around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "oc/album/OcAlbumPicture.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcPaths.h"
#include "platform/testing.h"
#include "tests/support/SurfaceTest.h"

namespace album_test {

namespace fs = std::filesystem;

// Gives each test a folder on disk and points g_InstallPath at it, so code that builds paths from
// that global reads and writes real files there. SetUp must run before the path helpers are used,
// because they derive from install_. MakeBmp builds a file in memory, WriteBytes puts bytes on
// disk and ReadBytes takes them back for byte comparison. A file that cannot be opened reads as an
// empty vector, so a missing and an empty file look alike to a caller.
inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes missing parent folders first, so nested paths need no setup. The stream is a temporary
// that closes at the end of its statement, so the bytes are out before the function returns.
inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A BMP file of one colour (24 bits: blue, green, red; 8 bits: palette index 1,
// palette entry i = (i, 255 - i, 7)).
inline std::vector<uint8_t> MakeBmp(int width, int height, int bits, uint8_t b = 0, uint8_t g = 0,
                                    uint8_t r = 0) {
    // BMP rows are padded to a multiple of four bytes. A 665-pixel row at 24 bits has 15960 bits:
    // (15960 + 31) / 32 = 499 words, so 1996 bytes for 1995 bytes of colour.
    const uint32_t stride = ((width * bits + 31) / 32) * 4;
    // Headers take 14 + 40 = 54 bytes; an 8-bit file adds 256 palette entries of 4 bytes, giving
    // 1078.
    const uint32_t offset = bits == 8 ? 1078 : 54;
    // The zero fill also supplies the header fields not set below, such as compression 0
    // (uncompressed), and the row padding.
    std::vector<uint8_t> file(offset + stride * height, 0);
    // Copied bytewise because header fields such as the size at offset 2 are not aligned; the
    // values land in the little-endian order BMP needs on a little-endian host.
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&file[at], &v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
    put16(0, 0x4D42);
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    // A positive height means the rows are stored bottom-up.
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, static_cast<uint16_t>(bits));
    put32(34, stride * height);
    put32(38, 2835);  // marks of the template that a copy keeps
    if (bits == 8) {
        for (int i = 0; i < 256; ++i) {
            file[54 + i * 4] = static_cast<uint8_t>(i);
            file[55 + i * 4] = static_cast<uint8_t>(255 - i);
            file[56 + i * 4] = 7;
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &file[offset + y * stride + x * (bits / 8)];
            if (bits == 8) {
                p[0] = 1;
            } else {
                p[0] = b;
                p[1] = g;
                p[2] = r;
            }
        }
    return file;
}

class AlbumFixture : public SurfaceTest {
  protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        const char* tmp = std::getenv("TEST_TMPDIR");
        // The running test's name goes into the path, which keeps the folders of differently named
        // tests apart.
        install_ = fs::path(tmp ? tmp : "/tmp/") /
                   ("album-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // TearDown leaves the folder behind, so files of an earlier run must go before this one
        // starts.
        fs::remove_all(install_);
        fs::create_directories(Interface());
        const std::string text = install_.string();
        // The global owns an array made with new[], so it is freed and replaced in the same form,
        // with one byte more for the terminator.
        delete[] g_InstallPath;
        g_InstallPath = new char[text.size() + 1];
        std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
        std::memset(g_Album, 0, sizeof g_Album);
        WriteBytes(Interface() / "main.bmp", MakeBmp(640, 480, 24, 10, 20, 30));
        WriteBytes(Interface() / "gaming" / "256bmp" / "result1.bmp", MakeBmp(640, 480, 8));
    }
    void TearDown() override {
        // Disarmed first, so a failure armed by a test that stopped early cannot reach the cleanup
        // or the next test.
        platform::testing::DisarmAll();
        delete[] g_InstallPath;
        // Null lets the next SetUp call delete[] on it without freeing twice.
        g_InstallPath = nullptr;
        std::memset(g_Album, 0, sizeof g_Album);
        SurfaceTest::TearDown();
    }

    fs::path Interface() const { return install_ / "models" / "interface"; }
    fs::path AlbumFile(int i) const { return Interface() / OC_AlbumFileName(i); }
    // Colours come in file order, blue first: (i, 0, 0, 255) makes a red picture.
    void PutAlbumPicture(int i, uint8_t b, uint8_t g, uint8_t r) {
        WriteBytes(AlbumFile(i), MakeBmp(640, 480, 24, b, g, r));
    }
    // Fills the entry in memory alone; nothing reaches the record file. Resetting it first drops
    // whatever an earlier caption left, and snprintf cuts long texts to their field.
    static void Caption(int i, const char* angler, const char* species, const char* location = "Miami") {
        OcAlbumEntry& e = g_Album[i];
        e = OcAlbumEntry{};
        std::snprintf(e.angler, sizeof e.angler, "%s", angler);
        std::snprintf(e.species, sizeof e.species, "%s", species);
        std::snprintf(e.weight, sizeof e.weight, "%s", "512");
        std::snprintf(e.boat, sizeof e.boat, "%s", "Trident");
        std::snprintf(e.location, sizeof e.location, "%s", location);
        std::snprintf(e.date, sizeof e.date, "%s", "07-04-99");
        e.speciesId = 3;
        e.length = 2.5f;
    }
    // Every pixel of a 640 x 480 surface set to one value.
    static void FillSurface(IDirectDrawSurface4* s, uint32_t value) {
        platform::testing::SurfacePixels view = platform::testing::PixelsOf(s);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // Rows are stepped by pitch, which may be larger than 640 pixels' worth of bytes.
                uint8_t* p = view.data + y * view.pitch + x * view.bytesPerPixel;
                p[0] = static_cast<uint8_t>(value);
                // Low byte first: 0xF800 is stored as 00 F8. A one-byte surface keeps just the low
                // byte, the palette index.
                if (view.bytesPerPixel == 2) p[1] = static_cast<uint8_t>(value >> 8);
            }
    }
    // Counts from the top-left corner, and x and y must lie within the surface because nothing
    // checks them.
    static void SetPixel(IDirectDrawSurface4* s, int x, int y, uint32_t value) {
        platform::testing::SurfacePixels view = platform::testing::PixelsOf(s);
        uint8_t* p = view.data + y * view.pitch + x * view.bytesPerPixel;
        p[0] = static_cast<uint8_t>(value);
        if (view.bytesPerPixel == 2) p[1] = static_cast<uint8_t>(value >> 8);
    }

    fs::path install_;
};

}  // namespace album_test
