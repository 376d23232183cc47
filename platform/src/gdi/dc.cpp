/*
 * Creates and destroys device contexts and copies pixels into them from bitmaps and DIBs. BitBlt
 * and StretchDIBits describe the source as a DibView, wrap the destination in a Sink, give up
 * unless it is valid, call Prepare once and then Put for each pixel. Clipping belongs to these
 * callers, because Put does not check coordinates. The sink converts colours to what the
 * destination stores: a palette index, masked channels or plain bytes. Contexts share bitmaps
 * through the selectedInto count, which CreateCompatibleDC, SelectObject and DestroyDC keep in
 * step.
 */
#include <algorithm>
#include <unordered_map>

#include "ddraw/surface_internal.h"
#include "gdi/gdi_objects.h"
#include "platform/ddraw.h"

namespace platform::gdi {
namespace {

// A DIB as drawn from: rows in either order, a colour table for 8 bits.
struct DibView {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int stride = 0;
    const uint8_t* bits = nullptr;
    bool bottomUp = false;
    const RGBQUAD* colors = nullptr;
    int colorCount = 0;

    const uint8_t* Row(int y) const {
        // y counts from the top in either order: with a height of 4, row 0 of a bottom-up DIB is
        // stored row 3.
        return bits + static_cast<size_t>(bottomUp ? height - 1 - y : y) * stride;
    }
};

// The view borrows the bitmap's pixels and colours, so the bitmap must outlive it.
DibView ViewOf(const PlatformBitmap& bitmap) {
    return {bitmap.width,       bitmap.height, bitmap.bitCount,      bitmap.stride,
            bitmap.bits.data(), false,         bitmap.colors.data(), bitmap.colorCount};
}

struct Rgb {
    uint8_t r, g, b;
};

int MaskShift(DWORD mask) {
    // __builtin_ctz is undefined for zero, hence the test. A mask of 0x07E0 gives 5.
    return mask ? __builtin_ctz(mask) : 0;
}
int MaskBits(DWORD mask) {
    return __builtin_popcount(mask);
}

// Scales an 8-bit channel to the mask's width and moves it into place. For mask 0x07E0, 6 bits
// wide, 255 becomes 255 >> 2 = 63, and shifting by 5 gives 0x07E0. A channel with an empty mask
// adds nothing.
DWORD PackChannel(uint8_t value, DWORD mask) {
    const int bits = MaskBits(mask);
    if (bits == 0) return 0;
    const DWORD scaled = bits >= 8 ? static_cast<DWORD>(value) << (bits - 8) : value >> (8 - bits);
    return (scaled << MaskShift(mask)) & mask;
}

// Nearest palette entry by squared distance; the lowest index wins ties.
uint8_t Nearest(const PALETTEENTRY* palette, int count, Rgb c) {
    int best = 0;
    // A negative value marks that no entry has been compared yet. With a count of 0 the result is
    // index 0.
    long bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        const long dr = palette[i].peRed - c.r, dg = palette[i].peGreen - c.g, db = palette[i].peBlue - c.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return static_cast<uint8_t>(best);
}

// Where a blit writes: a surface, a selected bitmap or a canvas.
class Sink {
  public:
    // Each early return leaves valid_ false, so a destination that fails a check is never written
    // to. valid_ is set last, once the size and format are known.
    explicit Sink(HDC dc) : dc_(dc) {
        if (!dc) return;
        switch (dc->kind) {
            case PlatformDC::Kind::Surface: {
                platform::Surface* s = platform::Impl(dc->surface);
                if (!s) return;
                width_ = s->Width();
                height_ = s->Height();
                bytesPerPixel_ = s->BytesPerPixel();
                // Write takes a pixel's bytes from one 32-bit value, so four bytes is the most it
                // can store.
                if (bytesPerPixel_ < 1 || bytesPerPixel_ > 4) return;
                if (s->pixels.size() < static_cast<size_t>(s->Pitch()) * height_) return;
                if (bytesPerPixel_ == 1) {
                    platform::Palette* palette = s->palette;
                    // A surface without its own palette borrows that of its owner's primary
                    // surface. If there is none either, paletteCount_ stays 0 and source indices
                    // are written unmapped.
                    if (!palette && s->owner && s->owner->primary) palette = s->owner->primary->palette;
                    if (palette) {
                        for (int i = 0; i < 256; ++i) palette_[i] = palette->entries[i];
                        paletteCount_ = 256;
                    }
                }
                valid_ = true;
                break;
            }
            case PlatformDC::Kind::Memory: {
                PlatformBitmap* b = dc->selected;
                // The default bitmap is shared by all new memory contexts, so drawing into it is
                // refused.
                if (!b || b == DefaultBitmap()) return;
                width_ = b->width;
                height_ = b->height;
                bytesPerPixel_ = b->bitCount / 8;
                for (int i = 0; i < b->colorCount; ++i) {
                    palette_[i] = {b->colors[i].rgbRed, b->colors[i].rgbGreen, b->colors[i].rgbBlue, 0};
                }
                paletteCount_ = b->colorCount;
                valid_ = true;
                break;
            }
            case PlatformDC::Kind::Canvas:
                // A printer page exists only between StartPage and EndPage.
                if (dc->canvas.size() < static_cast<size_t>(dc->canvasWidth) * dc->canvasHeight * 3) return;
                width_ = dc->canvasWidth;
                height_ = dc->canvasHeight;
                bytesPerPixel_ = 3;
                valid_ = true;
                break;
        }
    }

    bool Valid() const { return valid_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Maps the colour table of an 8-bit source onto this sink's palette.
    void Prepare(const DibView& source) {
        // A 24-bit source has no indices to map; its colours are matched one by one in ToIndex.
        if (source.bitCount != 8) return;
        for (int i = 0; i < 256; ++i) {
            // Without a destination palette, or beyond the source's colour table, an index passes
            // through unchanged.
            if (paletteCount_ == 0 || i >= source.colorCount) {
                indexMap_[i] = static_cast<uint8_t>(i);
            } else {
                const RGBQUAD& q = source.colors[i];
                // Searching here costs at most 256 searches per blit instead of one per pixel.
                indexMap_[i] = Nearest(palette_, paletteCount_, {q.rgbRed, q.rgbGreen, q.rgbBlue});
            }
        }
    }

    void Put(int x, int y, const DibView& source, int sx, int sy) {
        const uint8_t* row = source.Row(sy);
        // Stays -1 for a 24-bit source, which tells ToIndex to match by colour.
        int index = -1;
        Rgb c{0, 0, 0};
        if (source.bitCount == 8) {
            index = row[sx];
            // An index beyond the colour table draws black on a true-colour destination, while an
            // 8-bit destination still receives the index.
            if (index < source.colorCount) {
                const RGBQUAD& q = source.colors[index];
                c = {q.rgbRed, q.rgbGreen, q.rgbBlue};
            }
        } else {
            const uint8_t* p = row + sx * 3;
            // DIB pixels are stored blue, green, red.
            c = {p[2], p[1], p[0]};
        }
        Write(x, y, index, c);
    }

  private:
    // Finds the palette index for an 8-bit destination. A source index goes through the table
    // built by Prepare, which must have run first. A 24-bit colour is searched for once and then
    // remembered, or becomes 0 when there is no palette.
    uint8_t ToIndex(int sourceIndex, Rgb c) {
        if (sourceIndex >= 0) return indexMap_[sourceIndex];
        if (paletteCount_ == 0) return 0;
        // Each channel has its own byte, so distinct colours cannot share a key: red 0x12, green
        // 0x34 and blue 0x56 give 0x123456.
        const uint32_t key = (c.r << 16) | (c.g << 8) | c.b;
        auto found = nearestCache_.find(key);
        if (found != nearestCache_.end()) return found->second;
        const uint8_t index = Nearest(palette_, paletteCount_, c);
        nearestCache_.emplace(key, index);
        return index;
    }

    void Write(int x, int y, int sourceIndex, Rgb c) {
        switch (dc_->kind) {
            case PlatformDC::Kind::Surface: {
                platform::Surface* s = platform::Impl(dc_->surface);
                uint8_t* p = s->pixels.data() + static_cast<size_t>(y) * s->Pitch() + x * bytesPerPixel_;
                if (bytesPerPixel_ == 1) {
                    *p = ToIndex(sourceIndex, c);
                } else {
                    const DDPIXELFORMAT& f = s->desc.ddpfPixelFormat;
                    // The alpha mask is set whole, so a surface with an alpha channel receives
                    // opaque pixels.
                    const DWORD v = PackChannel(c.r, f.dwRBitMask) | PackChannel(c.g, f.dwGBitMask) |
                                    PackChannel(c.b, f.dwBBitMask) | f.dwRGBAlphaBitMask;
                    // Stores the lowest byte first whatever the host's byte order: 0x07E0 in two
                    // bytes is E0 then 07.
                    for (int i = 0; i < bytesPerPixel_; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
                }
                break;
            }
            case PlatformDC::Kind::Memory: {
                PlatformBitmap* b = dc_->selected;
                uint8_t* p = b->bits.data() + static_cast<size_t>(y) * b->stride + x * bytesPerPixel_;
                if (bytesPerPixel_ == 1) {
                    *p = ToIndex(sourceIndex, c);
                } else {
                    p[0] = c.b;
                    p[1] = c.g;
                    p[2] = c.r;
                }
                break;
            }
            case PlatformDC::Kind::Canvas: {
                // Canvas rows have no padding, and red comes first, unlike the bitmap case above.
                uint8_t* p = dc_->canvas.data() + (static_cast<size_t>(y) * width_ + x) * 3;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                break;
            }
        }
    }

    HDC dc_;
    bool valid_ = false;
    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 0;
    PALETTEENTRY palette_[256] = {};
    int paletteCount_ = 0;
    uint8_t indexMap_[256] = {};
    // Lives as long as the sink, which serves a single blit, so its entries cannot outlast the
    // palette copy they were matched against.
    std::unordered_map<uint32_t, uint8_t> nearestCache_;
};

}  // namespace

// DeleteDC refuses a context of this kind, so it has to be released through DestroyDC.
HDC CreateSurfaceDC(IDirectDrawSurface4* surface) {
    auto* dc = new PlatformDC;
    dc->kind = PlatformDC::Kind::Surface;
    dc->surface = surface;
    return dc;
}

HDC CreateCanvasDC(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* dc = new PlatformDC;
    dc->kind = PlatformDC::Kind::Canvas;
    dc->canvasWidth = width;
    dc->canvasHeight = height;
    // All bytes at 0xFF make the page start out white.
    dc->canvas.assign(static_cast<size_t>(width) * height * 3, 0xFF);
    return dc;
}

void DestroyDC(HDC dc) {
    if (!dc) return;
    // Gives up the selection, without which DeleteObject would go on refusing the bitmap.
    if (dc->selected) --dc->selected->selectedInto;
    platform::print::DestroyPrinterState(dc->printer);
    delete dc;
}

}  // namespace platform::gdi

HDC CreateCompatibleDC(HDC) {
    auto* dc = new PlatformDC;
    dc->kind = PlatformDC::Kind::Memory;
    dc->selected = platform::gdi::DefaultBitmap();
    // Counted like any other selection, so that the decrement in SelectObject or DestroyDC
    // balances it.
    ++dc->selected->selectedInto;
    return dc;
}

BOOL DeleteDC(HDC dc) {
    // Only memory contexts and printer canvases may be deleted by the program. Surface contexts
    // and canvases without a printer are refused.
    const bool printer = dc && dc->kind == PlatformDC::Kind::Canvas && dc->printer;
    if (!dc || (dc->kind != PlatformDC::Kind::Memory && !printer)) return FALSE;
    platform::gdi::DestroyDC(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc || dc->kind != PlatformDC::Kind::Memory || !object) return nullptr;
    // Must come before the selection count is touched, as it proves that the object is a bitmap.
    // Brushes are turned away here.
    if (!platform::gdi::IsLiveBitmap(object)) return nullptr;
    auto* bitmap = static_cast<PlatformBitmap*>(object);
    PlatformBitmap* previous = dc->selected;
    // Selecting the bitmap already held leaves its count unchanged. The previous bitmap is
    // returned so that the caller can put it back.
    if (previous) --previous->selectedInto;
    dc->selected = bitmap;
    ++bitmap->selectedInto;
    return previous;
}

UINT GetDIBColorTable(HDC dc, UINT first, UINT count, RGBQUAD* colors) {
    if (!dc || dc->kind != PlatformDC::Kind::Memory || !dc->selected || !colors) return 0;
    const PlatformBitmap* bitmap = dc->selected;
    if (bitmap->bitCount != 8 || first >= static_cast<UINT>(bitmap->colorCount)) return 0;
    // first is known to be below colorCount, so the subtraction cannot wrap. From entry 250 of
    // 256, a request for 16 yields 6.
    const UINT n = std::min<UINT>(count, bitmap->colorCount - first);
    for (UINT i = 0; i < n; ++i) colors[i] = bitmap->colors[first + i];
    return n;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    using namespace platform::gdi;
    if (rop != SRCCOPY || !source || source->kind != PlatformDC::Kind::Memory) return FALSE;
    const PlatformBitmap* bitmap = source->selected;
    if (!bitmap) return FALSE;
    Sink sink(dest);
    if (!sink.Valid()) return FALSE;
    const DibView view = ViewOf(*bitmap);

    // Clip to the source bitmap, then to the destination.
    if (sourceX < 0) x -= sourceX, width += sourceX, sourceX = 0;
    if (sourceY < 0) y -= sourceY, height += sourceY, sourceY = 0;
    // The same trim for the destination: x -4, sourceX 0, width 20 become 0, 4 and 16.
    if (x < 0) sourceX -= x, width += x, x = 0;
    if (y < 0) sourceY -= y, height += y, y = 0;
    // Needs the final origins from the lines above, since the room left on each side is measured
    // from them.
    width = std::min({width, view.width - sourceX, sink.Width() - x});
    height = std::min({height, view.height - sourceY, sink.Height() - y});
    // A blit clipped away entirely still counts as a success.
    if (width <= 0 || height <= 0) return TRUE;

    sink.Prepare(view);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) sink.Put(x + col, y + row, view, sourceX + col, sourceY + row);
    }
    return TRUE;
}

int StretchDIBits(HDC dest, int destX, int destY, int destWidth, int destHeight, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    using namespace platform::gdi;
    if (!bits || !info || usage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB) return 0;
    if (h.biBitCount != 8 && h.biBitCount != 24) return 0;
    // These bounds also keep the stride arithmetic within int: the largest sum is 16384 * 24 + 31
    // = 393247.
    if (h.biWidth <= 0 || h.biWidth > 16384 || h.biHeight == 0 || h.biHeight > 16384 || h.biHeight < -16384) {
        return 0;
    }
    if (h.biClrUsed > 256) return 0;
    if (destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return 0;

    DibView view;
    view.width = h.biWidth;
    view.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    view.bitCount = h.biBitCount;
    view.stride = ((h.biWidth * h.biBitCount + 31) / 32) * 4;
    view.bits = static_cast<const uint8_t*>(bits);
    view.bottomUp = h.biHeight > 0;
    // The colour table starts after biSize bytes, which may be more than a BITMAPINFOHEADER, so
    // its position is computed from the header.
    view.colors = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
    view.colorCount = h.biBitCount == 8 ? (h.biClrUsed == 0 ? 256 : static_cast<int>(h.biClrUsed)) : 0;
    if (sourceX < 0 || sourceY < 0 || sourceX + sourceWidth > view.width ||
        sourceY + sourceHeight > view.height) {
        return 0;
    }
    // A bottom-up DIB counts source rows from its bottom edge.
    const int sourceTop = view.bottomUp ? view.height - sourceY - sourceHeight : sourceY;

    Sink sink(dest);
    if (!sink.Valid()) return 0;
    sink.Prepare(view);
    for (int row = 0; row < destHeight; ++row) {
        const int y = destY + row;
        // Pixels outside the destination are skipped one at a time instead of shrinking the
        // rectangle, which would change the scale.
        if (y < 0 || y >= sink.Height()) continue;
        // Picks the nearest source row at or above the exact position: 10 source rows on 4
        // destination rows give 0, 2, 5 and 7. The product is taken in 64 bits so that it cannot
        // overflow.
        const int sy = sourceTop + static_cast<int>(static_cast<int64_t>(row) * sourceHeight / destHeight);
        for (int col = 0; col < destWidth; ++col) {
            const int x = destX + col;
            if (x < 0 || x >= sink.Width()) continue;
            const int sx = sourceX + static_cast<int>(static_cast<int64_t>(col) * sourceWidth / destWidth);
            sink.Put(x, y, view, sx, sy);
        }
    }
    // Reports the source rows asked for, even if clipping hid some or all of them.
    return sourceHeight;
}
