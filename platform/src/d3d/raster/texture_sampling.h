// Texel fetch and filtering for the span writers. The fast sampler covers
// the common case (RGB565, power-of-two sizes, rows packed, wrapped on both
// axes) with masks and 64-bit lane arithmetic; the generic one handles every
// format and address mode.
#pragma once

#include <algorithm>
#include <cstdint>

#include "span_context.h"

// Inner-loop helpers must not stay calls.
#define RASTER_INLINE inline __attribute__((always_inline))

namespace platform::raster {

struct Color {
    uint32_t a, r, g, b;
};

// 0..255 weight to 0..256 so that 255 means all.
RASTER_INLINE uint32_t Weight(uint32_t w) {
    return w + (w >> 7);
}

// ---- fast sampler ----------------------------------------------------------

// An RGB565 texel with each channel left-aligned in its own 16-bit lane
// (blue bits 0-15, green 16-31, red 32-47): room to filter with 8-bit weights.
RASTER_INLINE uint64_t SpreadRgb565(uint32_t t) {
    return ((t & 0x001Fu) << 3) | ((t & 0x07E0u) << 13) | (static_cast<uint64_t>(t & 0xF800u) << 24);
}

RASTER_INLINE uint64_t LerpLanes(uint64_t a, uint64_t b, uint32_t weight) {
    return ((a * (256 - weight) + b * weight) >> 8) & 0x000000FF00FF00FFull;
}

// Left-aligned channels widened to 0..255 by repeating their top bits.
RASTER_INLINE Color ColorFromLanes(uint64_t lanes) {
    const auto r = static_cast<uint32_t>(lanes >> 32) & 0xFF, g = static_cast<uint32_t>(lanes >> 16) & 0xFF,
               b = static_cast<uint32_t>(lanes) & 0xFF;
    return Color{255, r + (r >> 5), g + (g >> 6), b + (b >> 5)};
}

RASTER_INLINE Color ColorFromRgb565(uint32_t t) {
    const uint32_t r = (t >> 8) & 0xF8, g = (t >> 3) & 0xFC, b = (t << 3) & 0xF8;
    return Color{255, r | (r >> 5), g | (g >> 6), b | (b >> 5)};
}

struct FastTexture {
    const uint16_t* texels;
    int64_t widthMask, heightMask;
    int rowShift;
    int32_t key;  // -1: none

    explicit FastTexture(const SpanContext& c)
        : texels(reinterpret_cast<const uint16_t*>(c.texels)),
          widthMask(c.texWidth - 1),
          heightMask(c.texHeight - 1),
          rowShift(__builtin_ctz(static_cast<unsigned>(c.texWidth))),
          key(c.colorKey) {}

    RASTER_INLINE uint32_t Raw(int64_t i, int64_t j) const { return texels[(j << rowShift) + i]; }

    // u, v in texels with 16 fraction bits. False: discarded by the colour key.
    template <bool kBilinear>
    RASTER_INLINE bool Sample(int64_t u, int64_t v, Color& out) const {
        if constexpr (!kBilinear) {
            const uint32_t raw = Raw((u >> 16) & widthMask, (v >> 16) & heightMask);
            if (static_cast<int32_t>(raw) == key) return false;
            out = ColorFromRgb565(raw);
            return true;
        } else {
            const int64_t s = u - 0x8000, t = v - 0x8000;
            const int64_t i0 = (s >> 16) & widthMask, i1 = (i0 + 1) & widthMask;
            const int64_t j0 = (t >> 16) & heightMask, j1 = (j0 + 1) & heightMask;
            const uint32_t fu = static_cast<uint32_t>(s >> 8) & 0xFF,
                           fv = static_cast<uint32_t>(t >> 8) & 0xFF;
            const uint16_t* row0 = texels + (j0 << rowShift);
            const uint16_t* row1 = texels + (j1 << rowShift);
            uint32_t t00 = row0[i0], t10 = row0[i1], t01 = row1[i0], t11 = row1[i1];
            if (key >= 0) {
                // The nearest texel decides; keyed neighbours take its colour so no key colour bleeds in.
                const auto k = static_cast<uint32_t>(key);
                const uint32_t nearest = fv >= 128 ? (fu >= 128 ? t11 : t01) : (fu >= 128 ? t10 : t00);
                if (nearest == k) return false;
                if (t00 == k) t00 = nearest;
                if (t10 == k) t10 = nearest;
                if (t01 == k) t01 = nearest;
                if (t11 == k) t11 = nearest;
            }
            const uint64_t top = LerpLanes(SpreadRgb565(t00), SpreadRgb565(t10), fu);
            const uint64_t bottom = LerpLanes(SpreadRgb565(t01), SpreadRgb565(t11), fu);
            out = ColorFromLanes(LerpLanes(top, bottom, fv));
            return true;
        }
    }
};

// ---- generic sampler -------------------------------------------------------

// Lerp of two packed ARGB texels, weight in 0..255 for b.
RASTER_INLINE uint32_t LerpTexel(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t inverse = 256 - weight;
    const uint32_t rb = ((a & 0x00FF00FFu) * inverse + (b & 0x00FF00FFu) * weight) >> 8;
    const uint32_t ag = ((a >> 8) & 0x00FF00FFu) * inverse + ((b >> 8) & 0x00FF00FFu) * weight;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// Texel index for an address mode; -1 means the border (outside the texture).
RASTER_INLINE int64_t AddressTexel(int64_t i, int64_t size, Address mode) {
    switch (mode) {
        case Address::Wrap: {
            const int64_t m = i % size;
            return m < 0 ? m + size : m;
        }
        case Address::Mirror: {
            int64_t m = i % (2 * size);
            if (m < 0) m += 2 * size;
            return m < size ? m : 2 * size - 1 - m;
        }
        case Address::Clamp:
            return std::clamp<int64_t>(i, 0, size - 1);
        case Address::Border:
            break;
    }
    return (i < 0 || i >= size) ? -1 : i;
}

struct GenericTexture {
    const uint8_t* texels;
    int64_t pitch, width, height;
    Address addressU, addressV;
    int32_t key;
    const PixelLayout& layout;

    explicit GenericTexture(const SpanContext& c)
        : texels(c.texels),
          pitch(c.texPitch),
          width(c.texWidth),
          height(c.texHeight),
          addressU(c.addressU),
          addressV(c.addressV),
          key(c.colorKey),
          layout(c.texLayout) {}

    // Border texels read as transparent black and are never keyed.
    RASTER_INLINE uint32_t Raw(int64_t i, int64_t j, bool& border) const {
        i = AddressTexel(i, width, addressU);
        j = AddressTexel(j, height, addressV);
        border = (i < 0 || j < 0);
        return border ? 0u : reinterpret_cast<const uint16_t*>(texels + j * pitch)[i];
    }

    RASTER_INLINE static Color Unpack(uint32_t argb) {
        return Color{argb >> 24, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
    }

    template <bool kBilinear>
    RASTER_INLINE bool Sample(int64_t u, int64_t v, Color& out) const {
        if constexpr (!kBilinear) {
            bool border;
            const uint32_t raw = Raw(u >> 16, v >> 16, border);
            if (border) {
                out = Color{0, 0, 0, 0};
                return true;
            }
            if (static_cast<int32_t>(raw) == key) return false;
            out = Unpack(Decode(raw, layout));
            return true;
        } else {
            const int64_t s = u - 0x8000, t = v - 0x8000;
            const int64_t i0 = s >> 16, j0 = t >> 16;
            const uint32_t fu = static_cast<uint32_t>(s >> 8) & 0xFF,
                           fv = static_cast<uint32_t>(t >> 8) & 0xFF;
            uint32_t raw[4];
            bool border[4];
            raw[0] = Raw(i0, j0, border[0]), raw[1] = Raw(i0 + 1, j0, border[1]);
            raw[2] = Raw(i0, j0 + 1, border[2]), raw[3] = Raw(i0 + 1, j0 + 1, border[3]);
            if (key >= 0) {
                const int nearest = (fu >= 128 ? 1 : 0) + (fv >= 128 ? 2 : 0);
                const auto k = static_cast<uint32_t>(key);
                if (raw[nearest] == k && !border[nearest]) return false;
                for (int n = 0; n < 4; ++n) {
                    if (raw[n] == k && !border[n]) raw[n] = raw[nearest], border[n] = border[nearest];
                }
            }
            uint32_t argb[4];
            for (int n = 0; n < 4; ++n) argb[n] = border[n] ? 0u : Decode(raw[n], layout);
            out = Unpack(LerpTexel(LerpTexel(argb[0], argb[1], fu), LerpTexel(argb[2], argb[3], fu), fv));
            return true;
        }
    }
};

}  // namespace platform::raster
