// One bitmap in its own off-screen surface, drawn onto a destination surface
// opaque or with black as the transparent colour; also full-screen snapshots.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ddraw.h"
#include "platform/gdi.h"

class OcSprite {
  public:
    OcSprite();  // for arrays; the owner runs Init on each element
    OcSprite(IDirectDraw4* directDraw, IDirectDrawSurface4* destination, RECT* clip);
    virtual ~OcSprite();

    OcSprite(const OcSprite&) = delete;
    OcSprite& operator=(const OcSprite&) = delete;

    void Init(IDirectDraw4* directDraw, IDirectDrawSurface4* destination, RECT* clip);

    // Loads a BMP file into a new surface; a file that cannot be loaded ends the program.
    int DDLoadBitmap(const char* path);
    // Loads another BMP file into the existing surface, which keeps its size.
    int ReloadBitmap(const char* path, IDirectDrawSurface4* surface);
    // The same for a file that may be missing or damaged: 0, and the sprite
    // unchanged, when it cannot be loaded.
    int TryReloadBitmap(const char* path, IDirectDrawSurface4* surface);
    int CreateOffScreenSurface(int surfaceWidth, int surfaceHeight);
    HRESULT CopyBitmap(HBITMAP bitmap, int copyWidth, int copyHeight);

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    void Blit(int x, int y);
    void BlitPart(int x, int y, int w, int h);
    void Draw(int x, int y);
    void DrawPart(int x, int y, int w, int h);
    void DrawTo(int x, int y, int w, int h, IDirectDrawSurface4* target);
    void DrawClipped(int x, int y, int w, int h);
    void DrawSnapshot();
    HRESULT BlitToSurface(RECT* destRect, RECT* sourceRect, IDirectDrawSurface4* target);
    // Copies the destination's (the back buffer's) 640 x 480 pixels into the
    // target surface of the same depth: 1, or 0 when either cannot hold them.
    int CaptureScreen(IDirectDrawSurface4* target);
    void Fill(DWORD colour);

    int SnapshotScreen8(int rectWidth, int rectHeight);
    int SnapshotScreen16(int rectWidth, int rectHeight);
    // image and mask: rectWidth x rectHeight pixels of red, green, blue bytes, rows bottom-up.
    int SnapshotBlend16(int rectWidth, int rectHeight, const uint8_t* image, const uint8_t* mask);

    void Release();

    // The album pictures: the surface's 640 x 480 pixels written as a 24-bit
    // or 8-bit BMP file (defined with the album writer, oc/album). 1 when written;
    // 0 when a template, the surface or the file failed, and then no file is
    // left (the file appears whole or not at all).
    static int SaveBmp24(IDirectDrawSurface4* surface, const char* name);
    static int SaveBmp8(IDirectDrawSurface4* surface, const char* name);

    int loaded = 0;
    IDirectDrawSurface4* destination = nullptr;
    IDirectDrawSurface4* snapshotSurface = nullptr;
    IDirectDraw4* directDraw = nullptr;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;  // right and bottom inclusive
    int width = 0, height = 0;
    int redBits = 0, greenBits = 0, blueBits = 0, formatShift = 0;
    int snapshotLeft = 0, snapshotTop = 0, snapshotWidth = 0, snapshotHeight = 0;
    int centredX = 0, centredY = 0;
    uint8_t red = 0, green = 0, blue = 0;
    std::unique_ptr<uint8_t[]> pixelBuffer;
    IDirectDrawSurface4* bitmapSurface = nullptr;

  private:
    void SetBlackKey();
    // The part of the bitmap that its surface holds (a reloaded bitmap may be larger).
    int DrawableWidth() const;
    int DrawableHeight() const;
    int SnapshotScreen(int rectWidth, int rectHeight, int bytesPerPixel);
    bool ReplaceSnapshotSurface();
    // A new snapshot surface and pixel buffer, centred rectangle recorded;
    // the buffer's row bytes, or 0 for an empty screen.
    size_t BeginSnapshot(int rectWidth, int rectHeight, int bytesPerPixel);
    // Copies the pixel buffer into the snapshot surface: 1, or 0 when it cannot be locked.
    int StoreSnapshot(int bytesPerPixel);
};

// A 16-bit pixel format as the snapshot blend and the album writer read it:
// the green and blue channel sizes and the shift that brings red to the top.
struct OcPixelFormat16 {
    uint32_t redHigh = 0, greenHigh = 0, blueLow = 0;  // mask bits in the high and low bytes
    int redBits = 0, greenBits = 0, blueBits = 0, redShift = 0;
};
OcPixelFormat16 OC_PixelFormat16(const DDPIXELFORMAT& format);
// The pixel of bytes low and high as 8-bit red, green and blue.
inline void OC_Pixel16ToRgb(const OcPixelFormat16& f, uint8_t low, uint8_t high, uint8_t& red, uint8_t& green,
                            uint8_t& blue) {
    blue = static_cast<uint8_t>((low & f.blueLow) << (8 - f.blueBits));
    green = static_cast<uint8_t>((((high & f.greenHigh) << 3) | (low >> 5)) << (8 - f.greenBits));
    red = static_cast<uint8_t>((high & f.redHigh) << f.redShift);
}

// A system-memory surface of the display's format, or null.
IDirectDrawSurface4* CreateSystemMemorySurface(IDirectDraw4* directDraw, int width, int height);
