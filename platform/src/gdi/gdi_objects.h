// The objects behind GDI handles: DIB sections and device contexts.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi.h"

struct IDirectDrawSurface4;
namespace platform::print {
struct PrinterState;
}

// A DIB section of 8 or 24 bits per pixel. Rows are kept top row first, each
// padded to 4 bytes as a DIB row is.
struct PlatformBitmap {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int stride = 0;
    std::vector<uint8_t> bits;
    std::array<RGBQUAD, 256> colors{};
    int colorCount = 0;
    int selectedInto = 0;  // memory contexts holding it
};

// A device context: a memory context with its selected bitmap, the context of
// a DirectDraw surface, or a plain 24-bit canvas (a printer page).
struct PlatformDC {
    enum class Kind { Memory, Surface, Canvas };
    Kind kind = Kind::Memory;
    PlatformBitmap* selected = nullptr;
    IDirectDrawSurface4* surface = nullptr;
    int canvasWidth = 0;
    int canvasHeight = 0;
    std::vector<uint8_t> canvas;  // red, green, blue per pixel, top row first
    // A printer's context: its settings and job; the canvas exists while a page is open.
    platform::print::PrinterState* printer = nullptr;
};

namespace platform::gdi {

// The 1 x 1 bitmap every new memory context starts with.
PlatformBitmap* DefaultBitmap();
bool IsLiveBitmap(const void* object);

// Decodes a whole BMP file image; null when it is not a well-formed
// uncompressed 8-bit or 24-bit bitmap.
PlatformBitmap* DecodeBmp(const uint8_t* data, size_t size);

// Contexts made by the platform for surfaces and printer pages.
HDC CreateSurfaceDC(IDirectDrawSurface4* surface);
HDC CreateCanvasDC(int width, int height);
void DestroyDC(HDC dc);

// Brushes (printing): false when the object is not a live brush.
bool DeleteBrush(HGDIOBJ object);

}  // namespace platform::gdi

namespace platform::print {

// Frees a printer context's state; a job still open is cancelled.
void DestroyPrinterState(PrinterState* state);

}  // namespace platform::print
