// Blt and BltFast between system-memory surfaces of the same pixel format
// (8, 16, 24 or 32 bits).
// Neither clips: a rectangle that does not lie wholly inside its surface
// fails the whole blit, as the display driver of the time did.
#include <cstring>
#include <vector>

#include "ddraw/surface_internal.h"

namespace {

bool Usable(const platform::Surface* s) {
    // Four bytes is the most ReadPixel can pack into its 32-bit result. The size test makes sure
    // every row of Pitch() bytes is backed by storage, so the loops below can index without
    // further checks.
    const int bpp = s->BytesPerPixel();
    return bpp >= 1 && bpp <= 4 && s->pixels.size() >= static_cast<size_t>(s->Pitch()) * s->Height();
}

// A rectangle is valid when it is ordered and lies inside the surface.
bool Fits(const RECT& r, const platform::Surface* s) {
    // Right and bottom are exclusive, so right == Width() is valid. Empty rectangles pass too and
    // end up drawing nothing.
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= s->Width() &&
           r.bottom <= s->Height();
}

RECT Whole(const platform::Surface* s) {
    return {0, 0, s->Width(), s->Height()};
}

// Applied to the destination. The blits test the source themselves, so that a surface copied onto
// itself is not checked for a lock twice.
HRESULT CheckState(const platform::Surface* s) {
    if (s->lost) return DDERR_SURFACELOST;
    if (s->locked) return DDERR_SURFACEBUSY;
    return DD_OK;
}

// Pixels are little-endian words of 1 to 4 bytes.
uint32_t ReadPixel(const uint8_t* p, int bpp) {
    uint32_t v = 0;
    // The lowest byte comes first: bytes 0x34, 0x12 read as 0x1234.
    for (int i = 0; i < bpp; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

void WritePixel(uint8_t* p, int bpp, uint32_t v) {
    // Bits of v above the pixel size are dropped, and a 3-byte pixel leaves the first byte of its
    // neighbour alone.
    for (int i = 0; i < bpp; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Copies the source rectangle into the destination rectangle, stretching
// (nearest pixel) when their sizes differ, skipping keyed pixels.
void CopyRect(platform::Surface* dest, const RECT& d, const platform::Surface* source, const RECT& s,
              const DDCOLORKEY* key) {
    // One size serves both surfaces; callers must have checked that they match and that both
    // rectangles fit.
    const int bpp = dest->BytesPerPixel();
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    const int sw = s.right - s.left, sh = s.bottom - s.top;
    // Leaves before the scaling below could divide by zero.
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;

    // Read from a copy when a surface blits onto itself.
    std::vector<uint8_t> copy;
    const uint8_t* sourcePixels = source->pixels.data();
    if (source == dest) {
        // Without the copy, an overlapping blit would read pixels it had already overwritten, and
        // memcpy does not allow overlapping ranges.
        copy = source->pixels;
        sourcePixels = copy.data();
    }
    const bool stretch = dw != sw || dh != sh;
    for (int row = 0; row < dh; ++row) {
        // Rounds down, so the result stays below s.bottom: 2 source rows over 4 destination rows
        // give 0, 0, 1, 1. The 64-bit product cannot overflow.
        const int sy = s.top + (stretch ? static_cast<int>(static_cast<int64_t>(row) * sh / dh) : row);
        const uint8_t* sourceRow = sourcePixels + static_cast<size_t>(sy) * source->Pitch();
        uint8_t* destRow = dest->pixels.data() + static_cast<size_t>(d.top + row) * dest->Pitch();
        // With neither scaling nor a key, a row is one contiguous run of bytes.
        if (!stretch && !key) {
            std::memcpy(destRow + d.left * bpp, sourceRow + s.left * bpp, static_cast<size_t>(dw) * bpp);
            continue;
        }
        for (int col = 0; col < dw; ++col) {
            const int sx = s.left + (stretch ? static_cast<int>(static_cast<int64_t>(col) * sw / dw) : col);
            const uint32_t v = ReadPixel(sourceRow + sx * bpp, bpp);
            // Both ends of the key range are inclusive and are compared with the raw pixel value.
            // A match leaves the destination pixel as it was.
            if (key && v >= key->dwColorSpaceLowValue && v <= key->dwColorSpaceHighValue) continue;
            WritePixel(destRow + (d.left + col) * bpp, bpp, v);
        }
    }
}

// The colour is a raw pixel value in the surface's own format. Rows are found through the pitch,
// so bytes between the rectangle's rows are untouched.
void Fill(platform::Surface* dest, const RECT& d, DWORD colour) {
    const int bpp = dest->BytesPerPixel();
    for (int row = d.top; row < d.bottom; ++row) {
        uint8_t* p = dest->pixels.data() + static_cast<size_t>(row) * dest->Pitch() + d.left * bpp;
        for (int col = d.left; col < d.right; ++col, p += bpp) WritePixel(p, bpp, colour);
    }
}

}  // namespace

// The destination takes the size of the source rectangle, so this path does not stretch. All
// checks come before the first write, so a failed call leaves the pixels unchanged.
HRESULT platform::Surface::BltFast(DWORD x, DWORD y, IDirectDrawSurface4* sourceSurface, RECT* sourceRect,
                                   DWORD flags) {
    Surface* source = Impl(sourceSurface);
    if (!source) return DDERR_INVALIDPARAMS;
    if (HRESULT hr = CheckState(this); FAILED(hr)) return hr;
    if (source->lost) return DDERR_SURFACELOST;
    // When source is this, CheckState has already covered the lock.
    if (source != this && source->locked) return DDERR_SURFACEBUSY;
    if (!Usable(this) || !Usable(source) || source->BytesPerPixel() != BytesPerPixel()) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    const RECT s = sourceRect ? *sourceRect : Whole(source);
    if (!Fits(s, source)) return DDERR_INVALIDRECT;
    // x and y arrive as unsigned words; a negative position is far outside.
    const int64_t right = static_cast<int64_t>(x) + (s.right - s.left);
    // Summing in 64 bits keeps the value from wrapping: x = -1 arrives as 4294967295 and fails the
    // test below.
    const int64_t bottom = static_cast<int64_t>(y) + (s.bottom - s.top);
    if (right > Width() || bottom > Height()) return DDERR_INVALIDRECT;
    // The bounds test has passed, so these values fit a LONG.
    const RECT d{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(right),
                 static_cast<LONG>(bottom)};

    const DDCOLORKEY* key = nullptr;
    if (flags & DDBLTFAST_SRCCOLORKEY) {
        // Asking for keying on a source without a key is an error, not a plain copy.
        if (!source->hasSourceKey) return DDERR_NOCOLORKEY;
        key = &source->sourceKey;
    }
    CopyRect(this, d, source, s, key);
    return DD_OK;
}

// Unlike BltFast, the two rectangles may differ in size, and CopyRect then stretches. A null
// rectangle stands for the whole surface.
HRESULT platform::Surface::Blt(RECT* destRect, IDirectDrawSurface4* sourceSurface, RECT* sourceRect,
                               DWORD flags, DDBLTFX* fx) {
    Surface* source = Impl(sourceSurface);
    if (HRESULT hr = CheckState(this); FAILED(hr)) return hr;
    if (!Usable(this)) return DDERR_INVALIDPIXELFORMAT;
    const RECT d = destRect ? *destRect : Whole(this);
    if (!Fits(d, this)) return DDERR_INVALIDRECT;

    // Handled before the source is examined, so a fill needs no source surface and ignores
    // sourceRect.
    if (flags & DDBLT_COLORFILL) {
        if (!fx) return DDERR_INVALIDPARAMS;
        Fill(this, d, fx->dwFillColor);
        return DD_OK;
    }
    if (!source) return DDERR_INVALIDPARAMS;
    if (source->lost) return DDERR_SURFACELOST;
    if (source != this && source->locked) return DDERR_SURFACEBUSY;
    if (!Usable(source) || source->BytesPerPixel() != BytesPerPixel()) return DDERR_INVALIDPIXELFORMAT;
    const RECT s = sourceRect ? *sourceRect : Whole(source);
    if (!Fits(s, source)) return DDERR_INVALIDRECT;

    const DDCOLORKEY* key = nullptr;
    if (flags & DDBLT_KEYSRC) {
        if (!source->hasSourceKey) return DDERR_NOCOLORKEY;
        key = &source->sourceKey;
    }
    CopyRect(this, d, source, s, key);
    return DD_OK;
}
