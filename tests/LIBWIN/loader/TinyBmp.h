// Writes an 8-bit BMP file: a grey ramp palette, pixels cycling 0..3.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline void WriteTinyBmp(const std::string& path, int width, int height) {
    auto u16 = [](std::vector<uint8_t>& b, uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](std::vector<uint8_t>& b, uint32_t v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    // Rows are padded to a multiple of four bytes, as BMP requires: width 5 gives 8.
    const uint32_t row = (static_cast<uint32_t>(width) + 3) & ~3u;
    // File header, info header and 256 palette entries of four bytes: pixels start at 1078.
    const uint32_t offset = 14 + 40 + 1024;
    std::vector<uint8_t> b;
    // Low byte first, this gives the letters "BM".
    u16(b, 0x4D42);
    u32(b, offset + row * height);
    u32(b, 0);
    u32(b, offset);
    u32(b, 40);
    u32(b, static_cast<uint32_t>(width));
    u32(b, static_cast<uint32_t>(height));
    u16(b, 1);
    u16(b, 8);
    // Among these zeros are no compression and a colour count of 0, which means all 256.
    for (int i = 0; i < 6; ++i) u32(b, 0);
    for (int i = 0; i < 256; ++i) {
        const auto g = static_cast<uint8_t>(i);
        b.insert(b.end(), {g, g, g, 0});
    }
    // BMP stores the bottom row first, but here all rows are alike.
    for (int y = 0; y < height; ++y)
        for (uint32_t x = 0; x < row; ++x) b.push_back(static_cast<uint8_t>(x % 4));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
