// Channel layout of the 16-bit pixel formats, and conversion to and from
// packed 8-bit ARGB. Kept as plain numbers so inner loops hold them in
// registers instead of branching on the format.
#pragma once

#include <cstdint>

#include "rasterizer.h"

namespace platform::raster {

struct ChannelLayout {
    uint32_t shift = 0;
    uint32_t mask = 0;  // mask after shifting; 0 when the channel is absent
    uint32_t mul = 0;   // (value * mul) >> post widens it to 8 bits
    uint32_t post = 0;
    uint32_t loss = 8;  // 8 - bits: right shift that narrows an 8-bit value
};

struct PixelLayout {
    ChannelLayout a, r, g, b;
    uint32_t alphaFill = 0;  // 0xFF when the format has no alpha
    bool hasAlpha = false;
};

constexpr ChannelLayout MakeChannel(uint32_t shift, uint32_t bits) {
    ChannelLayout c;
    c.shift = shift;
    c.mask = (1u << bits) - 1u;
    c.loss = 8 - bits;
    switch (bits) {
        case 1:
            c.mul = 0xFF;
            c.post = 0;
            break;
        case 4:
            c.mul = 0x11;
            c.post = 0;
            break;
        case 5:
            c.mul = 0x21;
            c.post = 2;
            break;
        case 6:
            c.mul = 0x41;
            c.post = 4;
            break;
        default:
            c.mul = 0;
            c.post = 0;
            break;
    }
    return c;
}

constexpr PixelLayout MakeLayout(PixelFormat format) {
    PixelLayout l;
    switch (format) {
        case PixelFormat::RGB565:
            l.r = MakeChannel(11, 5), l.g = MakeChannel(5, 6), l.b = MakeChannel(0, 5);
            break;
        case PixelFormat::RGB555:
            l.r = MakeChannel(10, 5), l.g = MakeChannel(5, 5), l.b = MakeChannel(0, 5);
            break;
        case PixelFormat::ARGB1555:
            l.a = MakeChannel(15, 1), l.r = MakeChannel(10, 5), l.g = MakeChannel(5, 5),
            l.b = MakeChannel(0, 5);
            l.hasAlpha = true;
            break;
        case PixelFormat::ARGB4444:
            l.a = MakeChannel(12, 4), l.r = MakeChannel(8, 4), l.g = MakeChannel(4, 4),
            l.b = MakeChannel(0, 4);
            l.hasAlpha = true;
            break;
    }
    if (!l.hasAlpha) l.alphaFill = 0xFF;
    return l;
}

__attribute__((always_inline)) inline uint32_t DecodeChannel(uint32_t raw, const ChannelLayout& c) {
    return (((raw >> c.shift) & c.mask) * c.mul) >> c.post;
}

// Raw 16-bit pixel to 0xAARRGGBB.
__attribute__((always_inline)) inline uint32_t Decode(uint32_t raw, const PixelLayout& l) {
    return ((DecodeChannel(raw, l.a) | l.alphaFill) << 24) | (DecodeChannel(raw, l.r) << 16) |
           (DecodeChannel(raw, l.g) << 8) | DecodeChannel(raw, l.b);
}

__attribute__((always_inline)) inline uint32_t DecodeRgb565(uint32_t raw) {
    const uint32_t r = raw >> 11, g = (raw >> 5) & 0x3F, b = raw & 0x1F;
    return 0xFF000000u | (((r * 0x21) >> 2) << 16) | (((g * 0x41) >> 4) << 8) | ((b * 0x21) >> 2);
}

// 8-bit channels to a raw pixel; the low bits are dropped.
__attribute__((always_inline)) inline uint16_t Encode(uint32_t a, uint32_t r, uint32_t g, uint32_t b,
                                                      const PixelLayout& l) {
    uint32_t raw =
        ((r >> l.r.loss) << l.r.shift) | ((g >> l.g.loss) << l.g.shift) | ((b >> l.b.loss) << l.b.shift);
    if (l.hasAlpha) raw |= (a >> l.a.loss) << l.a.shift;
    return static_cast<uint16_t>(raw);
}

}  // namespace platform::raster
