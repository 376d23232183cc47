// Reads an uncompressed 8-bit or 24-bit BMP file into memory: 8-bit files as
// palette indices with their palette, 24-bit files as red, green, blue bytes
// or packed into 16-bit X1R5G5B5 pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ddraw.h"
#include "platform/gdi.h"

// ((red AND 0xF8) << 7) | ((green AND 0xF8) << 2) | (blue >> 3)
uint16_t PackRgb555(uint8_t red, uint8_t green, uint8_t blue);

class OcBmpFile {
  public:
    static constexpr int kHeaderBlockBytes = 1068;  // info header, 256-entry palette, 4 spare bytes
    static constexpr int kPaletteOffset = sizeof(BITMAPINFOHEADER);

    OcBmpFile() = default;
    virtual ~OcBmpFile();

    OcBmpFile(const OcBmpFile&) = delete;
    OcBmpFile& operator=(const OcBmpFile&) = delete;

    // Read, with its result hidden: a caller finds no pixels on failure.
    int Load(const char* path, int bits);
    // bits is the depth wanted: 8 for an 8-bit file, 16 or 24 for a 24-bit file.
    // 1 on success; 0 leaves no pixels.
    int Read(const char* path, int bits);
    // Writes entries first .. first + count - 1 to out[first] .. (indexed by palette index).
    void GetPalette(int first, int count, PALETTEENTRY* out) const;

    const BITMAPINFOHEADER* InfoHeader() const;

    // Pixel rows are packed without padding, bottom row first.
    BITMAPFILEHEADER fileHeader{};
    std::unique_ptr<uint8_t[]> headerBlock;
    std::unique_ptr<uint8_t[]> pixels;
    int width = 0;
    int height = 0;
    int pixelBytes = 0;
};
