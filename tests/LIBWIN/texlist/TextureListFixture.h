// A 3D device on an off-screen target, a scratch folder of bitmaps and the log.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LIBWIN/D3DFrame/d3dtextr.h"
#include "LIBWIN/log/LogFile.h"
#include "platform/testing.h"

// Channels in red, green, blue order; the bitmap writer below turns them round for the file.
struct Rgb {
    uint8_t r, g, b;
};

// Writes an uncompressed BMP, bottom-up as usual; pixel(x, y) counts y from the top.
template <typename Pixel>
void WriteBmp(const std::string& path, int width, int height, int bits, const std::vector<Rgb>& palette,
              Pixel pixel) {
    // The file is built in memory and written in one go. For 8 bits pixel returns a palette index,
    // for 24 bits a colour as 0xRRGGBB.
    std::vector<uint8_t> b;
    auto u16 = [&](uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // Rows are padded to a multiple of four bytes: a 6-pixel row of 8 bits gives (6 + 3) & ~3 = 8.
    const uint32_t row = ((static_cast<uint32_t>(width) * bits / 8) + 3) & ~3u;
    const uint32_t colours = bits == 8 ? 256 : 0;
    // File header, info header and palette come before the pixels: 14 + 40 + 256 * 4 = 1078 for 8
    // bits, 54 for 24 bits.
    const uint32_t offset = 14 + 40 + colours * 4;
    // Written low byte first, this gives the letters BM that open a bitmap file.
    u16(0x4D42);
    u32(offset + row * height);
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<uint32_t>(width));
    // A positive height means that the bottom row is stored first, which the pixel loop below
    // follows.
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(static_cast<uint32_t>(bits));
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    u32(colours);
    u32(0);
    for (uint32_t i = 0; i < colours; ++i) {
        // Entries beyond the given palette are black, so the table has its full 256 entries
        // whatever was passed in.
        const Rgb c = i < palette.size() ? palette[i] : Rgb{0, 0, 0};
        b.insert(b.end(), {c.b, c.g, c.r, 0});
    }
    for (int y = height - 1; y >= 0; --y) {
        const size_t start = b.size();
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                b.push_back(static_cast<uint8_t>(pixel(x, y)));
            } else {
                const uint32_t c = pixel(x, y);
                b.insert(b.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                   static_cast<uint8_t>(c >> 16)});
            }
        }
        // Fills the row with zero bytes up to its padded length.
        b.resize(start + row, 0);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The texture list, its counters and the log are globals, so SetUp and TearDown must leave them
// clean for the next test. target_ is a surface too, and so the tests count one live surface even
// when no texture is made.
class TextureListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterised tests contain a slash, which would otherwise make a nested
        // folder. The process id keeps test runs side by side apart.
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ =
            std::filesystem::temp_directory_path() / ("texlist-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(dir_);
        log_ = dir_ / "log";
        ASSERT_EQ(g_Log.Open(log_.c_str(), 1), 0);
        g_TextureCount = 0;
        g_TextureBytes = 0;

        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&ddraw_)), DD_OK);
        first->Release();
        ASSERT_EQ(ddraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = 64;
        desc.dwHeight = 64;
        // The surface needs the 3D capability to serve as the render target of the device created
        // below.
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        ASSERT_EQ(ddraw_->CreateSurface(&desc, &target_, nullptr), DD_OK);
        ASSERT_EQ(ddraw_->QueryInterface(IID_IDirect3D3, reinterpret_cast<LPVOID*>(&d3d_)), DD_OK);
        ASSERT_EQ(d3d_->CreateDevice(IID_IDirect3DHALDevice, target_, &device_, nullptr), D3D_OK);
    }

    void TearDown() override {
        // Textures are released while the device and DirectDraw still exist. The null checks that
        // follow cover a SetUp that stopped half way.
        FreeAllTextures();
        // Armed switches are global and would otherwise carry over into the next test.
        platform::testing::DisarmAll();
        if (device_) device_->Release();
        if (d3d_) d3d_->Release();
        if (target_) target_->Release();
        if (ddraw_) ddraw_->Release();
        g_Log.Close();
        std::filesystem::remove_all(dir_);
    }

    std::string Path(const std::string& file) const { return (dir_ / file).string(); }

    // An 8-bit bitmap: black (index 0) in the left half, white (1) and red (2)
    // alternating rows in the right half.
    std::string Bitmap8(const std::string& file, int width = 8, int height = 4) {
        const std::string path = Path(file);
        WriteBmp(path, width, height, 8, {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}},
                 [width](int x, int y) { return x < width / 2 ? 0u : (y % 2 == 0 ? 1u : 2u); });
        return path;
    }
    std::string Bitmap24(const std::string& file, int width = 8, int height = 4) {
        const std::string path = Path(file);
        // The right half is pure green, which becomes 0x07E0 in a 5-6-5 texture.
        WriteBmp(path, width, height, 24, {}, [width](int x, int) { return x < width / 2 ? 0u : 0x00FF00u; });
        return path;
    }

    // Reads the file from its start at each call, while g_Log still has it open.
    std::string Log() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static DDSURFACEDESC2 Describe(IDirectDrawSurface4* surface) {
        DDSURFACEDESC2 desc{};
        // The structure size must be set before the call, as DirectDraw uses it to recognise the
        // structure.
        desc.dwSize = sizeof desc;
        surface->GetSurfaceDesc(&desc);
        return desc;
    }

    // Texel (x, y) of a 16-bit surface.
    static uint16_t Texel16(IDirectDrawSurface4* surface, int x, int y) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        // The marker value makes a failed lock show up as a wrong texel in the comparison.
        if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return 0xDEAD;
        // Rows are lPitch bytes apart, which can be more than two bytes per texel times the width.
        const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + static_cast<size_t>(y) * desc.lPitch;
        const uint16_t v = static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
        surface->Unlock(nullptr);
        return v;
    }

    std::filesystem::path dir_;
    std::filesystem::path log_;
    IDirectDraw4* ddraw_ = nullptr;
    IDirectDrawSurface4* target_ = nullptr;
    IDirect3D3* d3d_ = nullptr;
    IDirect3DDevice3* device_ = nullptr;
};
