/*
 * Keeps a bitmap file's picture in a system-memory surface and draws it to a destination surface,
 * either opaque or with black left out. Init supplies the DirectDraw object and the destination,
 * both borrowed and not released here; loading then makes the surface that the drawing methods
 * need, and without it they do nothing. A second surface holds a snapshot of the screen. Its
 * pixels go from the locked destination into a packed buffer, where a masked picture may be
 * blended in, and from there to the snapshot surface for DrawSnapshot.
 */
#include "LIBWIN/sprite/OcSprite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/log/Diagnostic.h"

namespace {

int ScreenWidth() {
    return g_ScreenRect.right;
}
int ScreenHeight() {
    return g_ScreenRect.bottom;
}

HBITMAP LoadBitmapFile(const char* path) {
    return reinterpret_cast<HBITMAP>(
        LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

// Ends the whole process, so DDLoadBitmap and ReloadBitmap do not return when the file cannot be
// loaded. TryReloadBitmap is the variant that reports it.
[[noreturn]] void LoadFailed(const char* path) {
    g_Log.Print("DDLoadBitmap failed '%s'\n", path);
    std::exit(-1);
}

// Locks a whole surface and checks that it holds at least the given size at
// the given depth, so the copies below stay inside its memory.
bool LockAtLeast(IDirectDrawSurface4* surface, DDSURFACEDESC2& desc, int w, int h, int bytesPerPixel) {
    if (!surface) return false;
    desc = {};
    desc.dwSize = sizeof(desc);
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return false;
    const bool fits = desc.lpSurface && static_cast<int>(desc.dwWidth) >= w &&
                      static_cast<int>(desc.dwHeight) >= h &&
                      static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) == bytesPerPixel * 8 &&
                      desc.lPitch >= w * bytesPerPixel;
    if (!fits) {
        surface->Unlock(nullptr);
        return false;
    }
    return true;
}

int CountBits(DWORD mask) {
    return __builtin_popcount(mask & 0xFFFF);
}

}  // namespace

OcPixelFormat16 OC_PixelFormat16(const DDPIXELFORMAT& format) {
    OcPixelFormat16 f;
    f.redHigh = (format.dwRBitMask >> 8) & 0xFF;
    f.greenHigh = (format.dwGBitMask >> 8) & 0xFF;
    f.blueLow = format.dwBBitMask & 0xFF;
    f.redBits = CountBits(format.dwRBitMask);
    f.greenBits = CountBits(format.dwGBitMask);
    f.blueBits = CountBits(format.dwBBitMask);
    const DWORD all = (format.dwRBitMask | format.dwGBitMask | format.dwBBitMask) & 0xFFFF;
    // Counts the unused bits above the highest mask bit. Masks 7C00, 03E0 and 001F join to 7FFF,
    // so bit 15 adds one; with F800, 07E0 and 001F bit 15 is used and nothing is added.
    for (int bit = 15; bit >= 0 && f.redShift < 16 && !(all & (1u << bit)); --bit) ++f.redShift;
    return f;
}

// Names no pixel format, so the surface takes that of the display mode. The caller owns the
// returned reference; null means a bad size, no DirectDraw object or a failed creation.
IDirectDrawSurface4* CreateSystemMemorySurface(IDirectDraw4* directDraw, int width, int height) {
    if (!directDraw || width <= 0 || height <= 0) return nullptr;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    IDirectDrawSurface4* surface = nullptr;
    if (FAILED(directDraw->CreateSurface(&desc, &surface, nullptr))) return nullptr;
    return surface;
}

OcSprite::OcSprite() = default;

OcSprite::OcSprite(IDirectDraw4* directDraw, IDirectDrawSurface4* destination, RECT* clip) {
    Init(directDraw, destination, clip);
}

OcSprite::~OcSprite() {
    Release();
    pixelBuffer.reset();
}

// May be called again on a used sprite: the snapshot and its buffer are dropped, but the bitmap
// surface stays until it is replaced or released.
void OcSprite::Init(IDirectDraw4* newDirectDraw, IDirectDrawSurface4* newDestination, RECT* clip) {
    directDraw = newDirectDraw;
    destination = newDestination;
    loaded = 0;
    pixelBuffer.reset();
    if (snapshotSurface) snapshotSurface->Release();
    snapshotSurface = nullptr;
    if (clip) {
        clipLeft = clip->left;
        clipTop = clip->top;
        clipRight = clip->right;
        clipBottom = clip->bottom;
        return;
    }
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    // Clip edges are inclusive, so a 640 x 480 destination gives 639 and 479. With neither a
    // rectangle nor a description the old edges stay.
    if (destination && SUCCEEDED(destination->GetSurfaceDesc(&desc))) {
        clipLeft = 0;
        clipTop = 0;
        clipRight = static_cast<int>(desc.dwWidth) - 1;
        clipBottom = static_cast<int>(desc.dwHeight) - 1;
    }
}

// Returns 1 even if the surface could not be made; loaded is set only when it was.
int OcSprite::DDLoadBitmap(const char* path) {
    OC_DIAG_PRINT("DDLoadBitmap %s\n", path);
    HBITMAP bitmap = LoadBitmapFile(path);
    if (!bitmap) LoadFailed(path);
    OC_DIAG_PRINT("DDLoadBitmap GetObject\n");
    BITMAP info{};
    GetObject(bitmap, sizeof(info), &info);
    width = info.bmWidth;
    height = info.bmHeight;
    OC_DIAG_PRINT("DDLoadBitmap size %d x %d\n", width, height);
    if (CreateOffScreenSurface(width, height)) {
        OC_DIAG_PRINT("CreateOffScreenSurface success\n");
        CopyBitmap(bitmap, width, height);
        loaded = 1;
    }
    DeleteObject(bitmap);
    return 1;
}

int OcSprite::ReloadBitmap(const char* path, IDirectDrawSurface4* surface) {
    if (!TryReloadBitmap(path, surface)) LoadFailed(path);
    return 1;
}

// Returns 0 only when the file cannot be loaded. The new picture goes into the existing surface,
// which is not resized.
int OcSprite::TryReloadBitmap(const char* path, IDirectDrawSurface4* surface) {
    HBITMAP bitmap = LoadBitmapFile(path);
    if (!bitmap) return 0;
    // A sprite whose surface could not be made has nothing to reload into.
    if (!bitmapSurface) {
        DeleteObject(bitmap);
        return 1;
    }
    BITMAP info{};
    GetObject(bitmap, sizeof(info), &info);
    // These may now exceed the surface. If a 100-pixel-wide surface is reloaded from a 120-pixel
    // file, width is 120 and DrawableWidth still gives 100.
    width = info.bmWidth;
    height = info.bmHeight;
    // On a 640-pixel screen a 200-pixel picture gets (640 - 200) >> 1 = 220.
    centredX = (ScreenWidth() - width) >> 1;
    centredY = (ScreenHeight() - height) >> 1;
    // The argument is the sprite's own surface; another one is not adopted.
    if (surface && surface == bitmapSurface) CopyBitmap(bitmap, width, height);
    DeleteObject(bitmap);
    return 1;
}

int OcSprite::CreateOffScreenSurface(int surfaceWidth, int surfaceHeight) {
    if (bitmapSurface) {
        bitmapSurface->Release();
        bitmapSurface = nullptr;
    }
    bitmapSurface = CreateSystemMemorySurface(directDraw, surfaceWidth, surfaceHeight);
    return bitmapSurface ? 1 : 0;
}

// Copies through GDI, which converts the bitmap's colours to the surface's format.
HRESULT OcSprite::CopyBitmap(HBITMAP bitmap, int copyWidth, int copyHeight) {
    if (!bitmapSurface) return DDERR_INVALIDOBJECT;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    HDC surfaceDc = nullptr;
    const HRESULT hr = bitmapSurface->GetDC(&surfaceDc);
    if (SUCCEEDED(hr)) {
        BitBlt(surfaceDc, 0, 0, copyWidth, copyHeight, memory, 0, 0, SRCCOPY);
        // Until its device context is given back the surface stays locked against blits.
        bitmapSurface->ReleaseDC(surfaceDc);
    }
    // Puts the old bitmap back, because the caller deletes this one next and GDI does not delete a
    // bitmap that is still selected.
    if (previous) SelectObject(memory, previous);
    DeleteDC(memory);
    return hr;
}

namespace {

// The description the bitmap surface was created with; a zero size without one.
DDSURFACEDESC2 SurfaceDesc(IDirectDrawSurface4* surface) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (surface && FAILED(surface->GetSurfaceDesc(&desc))) desc.dwWidth = desc.dwHeight = 0;
    return desc;
}

}  // namespace

// The smaller of picture and surface, since BltFast rejects a source rectangle that reaches
// outside the surface. Without a surface the result is 0.
int OcSprite::DrawableWidth() const {
    return std::min(width, static_cast<int>(SurfaceDesc(bitmapSurface).dwWidth));
}
int OcSprite::DrawableHeight() const {
    return std::min(height, static_cast<int>(SurfaceDesc(bitmapSurface).dwHeight));
}

// Makes pixel value 0 transparent. The surface is not checked here, so callers must do that first.
void OcSprite::SetBlackKey() {
    DDCOLORKEY key{0, 0};
    bitmapSurface->SetColorKey(DDCKEY_SRCBLT, &key);
}

void OcSprite::Blit(int x, int y) {
    BlitPart(x, y, DrawableWidth(), DrawableHeight());
}

// BltFast does not clip: the whole rectangle must lie inside the destination or nothing is drawn.
// DrawClipped handles pictures that cross an edge.
void OcSprite::BlitPart(int x, int y, int w, int h) {
    if (!bitmapSurface || !destination) return;
    RECT source{0, 0, w, h};
    destination->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), bitmapSurface, &source,
                         DDBLTFAST_WAIT);
}

void OcSprite::Draw(int x, int y) {
    DrawPart(x, y, DrawableWidth(), DrawableHeight());
}

void OcSprite::DrawPart(int x, int y, int w, int h) {
    DrawTo(x, y, w, h, destination);
}

void OcSprite::DrawTo(int x, int y, int w, int h, IDirectDrawSurface4* target) {
    if (!bitmapSurface || !target) return;
    SetBlackKey();
    RECT source{0, 0, w, h};
    target->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), bitmapSurface, &source,
                    DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

void OcSprite::DrawClipped(int x, int y, int w, int h) {
    if (!bitmapSurface || !destination) return;
    if (x > clipRight || x + w < clipLeft || y > clipBottom || y + h < clipTop) return;
    // Both edges are clipped, so a picture wider than the rectangle still draws.
    RECT source{0, 0, w, h};
    // Moves the source edge by as much as the picture sticks out: x = -30 with clipLeft 0 skips 30
    // columns and draws at 0.
    if (x < clipLeft) {
        source.left = clipLeft - x;
        x = clipLeft;
    }
    // Uses the width left after the first cut. With clipRight 639, x = 600 and w = 100, the test
    // sees 700 and keeps 639 - 600 + 1 = 40 columns. At x = 540 it sees 640 and the formula gives
    // back the full 100.
    if (x + (source.right - source.left) > clipRight) source.right = source.left + (clipRight - x + 1);
    if (y < clipTop) {
        source.top = clipTop - y;
        y = clipTop;
    }
    if (y + (source.bottom - source.top) > clipBottom) source.bottom = source.top + (clipBottom - y + 1);
    SetBlackKey();
    destination->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), bitmapSurface, &source,
                         DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

void OcSprite::DrawSnapshot() {
    if (!snapshotSurface || !destination) return;
    destination->BltFast(0, 0, snapshotSurface, nullptr, DDBLTFAST_WAIT);
}

// Blt, unlike BltFast, stretches when the two rectangles differ in size, and a null rectangle
// stands for the whole surface. No colour key is used, so black is copied too.
HRESULT OcSprite::BlitToSurface(RECT* destRect, RECT* sourceRect, IDirectDrawSurface4* target) {
    if (!bitmapSurface || !target) return DDERR_INVALIDOBJECT;
    return target->Blt(destRect, bitmapSurface, sourceRect, DDBLT_WAIT, nullptr);
}

// The colour is a raw pixel value in the surface's own format, not an RGB triple.
void OcSprite::Fill(DWORD colour) {
    if (!bitmapSurface) return;
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = colour;
    bitmapSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

bool OcSprite::ReplaceSnapshotSurface() {
    // The old snapshot goes first, so after a failure there is none and DrawSnapshot does nothing.
    if (snapshotSurface) {
        snapshotSurface->Release();
        snapshotSurface = nullptr;
    }
    snapshotSurface = CreateSystemMemorySurface(directDraw, ScreenWidth(), ScreenHeight());
    return snapshotSurface != nullptr;
}

// Prepares the snapshot surface and a buffer of rows without padding, and returns the bytes in a
// row, or 0 for an empty screen. A surface that could not be made is not reported here;
// StoreSnapshot fails on it later. A 320 x 200 rectangle on a 640 x 480 screen is centred at 160,
// 140.
size_t OcSprite::BeginSnapshot(int rectWidth, int rectHeight, int bytesPerPixel) {
    const int w = ScreenWidth(), h = ScreenHeight();
    ReplaceSnapshotSurface();
    snapshotLeft = (w - rectWidth) >> 1;
    snapshotTop = (h - rectHeight) >> 1;
    snapshotWidth = rectWidth;
    snapshotHeight = rectHeight;
    if (w <= 0 || h <= 0) return 0;
    const size_t rowBytes = static_cast<size_t>(w) * bytesPerPixel;
    pixelBuffer = std::make_unique<uint8_t[]>(rowBytes * h);
    return rowBytes;
}

// Needs the buffer from BeginSnapshot, made with the same pixel size.
int OcSprite::StoreSnapshot(int bytesPerPixel) {
    const int w = ScreenWidth(), h = ScreenHeight();
    const size_t rowBytes = static_cast<size_t>(w) * bytesPerPixel;
    DDSURFACEDESC2 desc;
    if (!LockAtLeast(snapshotSurface, desc, w, h, bytesPerPixel)) return 0;
    // Goes row by row because surface rows are lPitch bytes apart, which may be more than the
    // packed row.
    for (int row = 0; row < h; ++row) {
        std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + row * desc.lPitch,
                    pixelBuffer.get() + row * rowBytes, rowBytes);
    }
    snapshotSurface->Unlock(nullptr);
    return 1;
}

// Copies the whole screen; the rectangle's size only sets the recorded snapshot position and size.
int OcSprite::SnapshotScreen(int rectWidth, int rectHeight, int bytesPerPixel) {
    const int w = ScreenWidth(), h = ScreenHeight();
    const size_t rowBytes = BeginSnapshot(rectWidth, rectHeight, bytesPerPixel);
    if (rowBytes == 0) return 0;

    DDSURFACEDESC2 desc;
    if (!LockAtLeast(destination, desc, w, h, bytesPerPixel)) return 0;
    for (int row = 0; row < h; ++row) {
        std::memcpy(pixelBuffer.get() + row * rowBytes,
                    static_cast<uint8_t*>(desc.lpSurface) + row * desc.lPitch, rowBytes);
    }
    destination->Unlock(nullptr);
    return StoreSnapshot(bytesPerPixel);
}

int OcSprite::SnapshotScreen8(int rectWidth, int rectHeight) {
    return SnapshotScreen(rectWidth, rectHeight, 1);
}

int OcSprite::SnapshotScreen16(int rectWidth, int rectHeight) {
    return SnapshotScreen(rectWidth, rectHeight, 2);
}

// Takes a snapshot with a picture blended into its centre; the screen itself is only read. Image
// and mask hold 3 bytes a pixel with the bottom row first, and each mask byte weighs its own
// colour channel. By the time the arguments are checked the previous snapshot is already gone.
int OcSprite::SnapshotBlend16(int rectWidth, int rectHeight, const uint8_t* image, const uint8_t* mask) {
    const int w = ScreenWidth(), h = ScreenHeight();
    const size_t rowBytes = BeginSnapshot(rectWidth, rectHeight, 2);
    if (rowBytes == 0) return 0;
    // The picture must lie inside the screen.
    if (!image || !mask || rectWidth <= 0 || rectHeight <= 0 || rectWidth > w || rectHeight > h) return 0;

    // Allocated before the lock, so a failed allocation cannot leave the screen locked.
    std::vector<uint8_t> screen(static_cast<size_t>(w) * h * 3);
    std::vector<uint16_t> block(static_cast<size_t>(rectWidth) * rectHeight);

    DDSURFACEDESC2 desc;
    if (!LockAtLeast(destination, desc, w, h, 2)) return 0;
    const OcPixelFormat16 format = OC_PixelFormat16(desc.ddpfPixelFormat);
    redBits = format.redBits;
    greenBits = format.greenBits;
    blueBits = format.blueBits;
    formatShift = format.redShift;

    const auto* surface = static_cast<const uint8_t*>(desc.lpSurface);
    for (int row = 0; row < h; ++row) {
        const uint8_t* p = surface + row * desc.lPitch;
        uint8_t* s = screen.data() + static_cast<size_t>(row) * w * 3;
        for (int col = 0; col < w; ++col, p += 2, s += 3) {
            OC_Pixel16ToRgb(format, p[0], p[1], red, green, blue);
            s[0] = red;
            s[1] = green;
            s[2] = blue;
        }
    }

    // Mask 0 keeps the screen value and 128 goes halfway: screen 100 and picture 200 give 100 +
    // (100 * 128 >> 8) = 150. Mask 255 stops just short: 0 towards 248 gives 247.
    auto blend = [](int s, int i, int m) { return static_cast<uint8_t>(s + ((((i & 0xF8) - s) * m) >> 8)); };
    for (int k = 0; k < rectHeight; ++k) {
        // Row k = 0 at the top of the screen block reads the last stored row, which turns the
        // picture upright.
        const size_t pictureRow = static_cast<size_t>(rectHeight - 1 - k) * rectWidth * 3;
        for (int j = 0; j < rectWidth; ++j) {
            uint8_t* s = screen.data() + (static_cast<size_t>(snapshotTop + k) * w + snapshotLeft + j) * 3;
            const uint8_t* i = image + pictureRow + j * 3;
            const uint8_t* m = mask + pictureRow + j * 3;
            red = blend(s[0], i[0], m[0]);
            green = blend(s[1], i[1], m[1]);
            blue = blend(s[2], i[2], m[2]);
            // With 5, 6 and 5 bits and no shift, red starts at bit 11 and green at bit 5, so red
            // 248 becomes 31 << 11 = F800.
            const int redAt = 16 - formatShift - redBits, greenAt = redAt - greenBits;
            block[static_cast<size_t>(k) * rectWidth + j] =
                static_cast<uint16_t>(((red >> (8 - redBits)) << redAt) |
                                      ((green >> (8 - greenBits)) << greenAt) | (blue >> (8 - blueBits)));
        }
    }

    // Copies the raw screen rows, so pixels outside the picture keep their exact bits instead of
    // passing through 8-bit channels.
    for (int row = 0; row < h; ++row) {
        std::memcpy(pixelBuffer.get() + row * rowBytes, surface + row * desc.lPitch, rowBytes);
    }
    for (int k = 0; k < rectHeight; ++k) {
        uint8_t* out = pixelBuffer.get() + static_cast<size_t>(snapshotTop + k) * rowBytes + snapshotLeft * 2;
        const uint16_t* in = block.data() + static_cast<size_t>(k) * rectWidth;
        for (int j = 0; j < rectWidth; ++j) {
            // Low byte first, the order in which the screen's pixels were read above.
            out[j * 2] = static_cast<uint8_t>(in[j]);
            out[j * 2 + 1] = static_cast<uint8_t>(in[j] >> 8);
        }
    }
    // The lock is held this long because the raw row copy still reads the surface.
    destination->Unlock(nullptr);
    return StoreSnapshot(2);
}

// Frees both surfaces and may be repeated. The packed pixel buffer stays until Init or the
// destructor drops it.
void OcSprite::Release() {
    if (bitmapSurface) {
        bitmapSurface->Release();
        bitmapSurface = nullptr;
    }
    if (snapshotSurface) {
        snapshotSurface->Release();
        snapshotSurface = nullptr;
    }
    loaded = 0;
}
