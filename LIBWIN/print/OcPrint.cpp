/*
 * Loads bitmaps from BMP files and prints one on a single page of the default printer. LoadBmpFile
 * returns two heap blocks, the header with its colour table and the pixels; PrintDib takes the
 * pair, and FreeBmpFile frees both. PrintDib gets its device context from GetDefaultPrinterDC and
 * its target rectangle from OC_FitToPage, then runs the document and page steps in the order the
 * spooler needs. No state is kept between calls.
 */
#include "LIBWIN/print/OcPrint.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/files.h"

namespace {

constexpr char kDocumentName[] = "Tidewake Photo Album Image";
// Limits each side so that the size arithmetic stays far inside 64 bits: 32768 x 32768 at 24 bits
// is 98304 x 32768, about 3.2 billion bytes, which would already overflow a signed 32-bit value.
constexpr int64_t kMaxSide = 32768;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Builds the value low byte first, so neither alignment nor the machine's byte order matters:
// bytes 42 4D (hex) give 0x4D42.
uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// Tries the full page width first and falls back to the full height. A 300x600 bitmap on a 600x800
// page would be 1200 high, so the height becomes 800, the width 300 * 800 / 600 = 400, and x =
// (600 - 400) / 2 = 100 with y = 0. The products are taken in 64 bits because two large ints can
// overflow 32.
OcPrintPlacement OC_FitToPage(int pageWidth, int pageHeight, int bitmapWidth, int bitmapHeight) {
    if (pageWidth <= 0 || pageHeight <= 0 || bitmapWidth <= 0 || bitmapHeight <= 0) return {};
    int64_t w = pageWidth;
    int64_t h = int64_t{bitmapHeight} * pageWidth / bitmapWidth;
    if (h > pageHeight) {
        h = pageHeight;
        w = int64_t{bitmapWidth} * pageHeight / bitmapHeight;
    }
    return {static_cast<int>((pageWidth - w) / 2), static_cast<int>((pageHeight - h) / 2),
            static_cast<int>(w), static_cast<int>(h)};
}

HDC GetDefaultPrinterDC() {
    DWORD needed = 0, returned = 0;
    // Called without a buffer just to learn how many bytes the list needs; its failure is
    // expected, and only a size of 0 ends the search.
    EnumPrinters(PRINTER_ENUM_DEFAULT, nullptr, 5, nullptr, 0, &needed, &returned);
    if (needed == 0) return nullptr;
    auto list = std::make_unique<BYTE[]>(needed);
    if (!EnumPrinters(PRINTER_ENUM_DEFAULT, nullptr, 5, list.get(), needed, &needed, &returned) ||
        returned == 0)
        return nullptr;
    // The name points into the list block, so list has to stay alive until the context is created.
    char* name = reinterpret_cast<PRINTER_INFO_5A*>(list.get())->pPrinterName;

    HANDLE printer = nullptr;
    if (!OpenPrinter(name, &printer, nullptr)) return nullptr;
    HDC dc = nullptr;
    // With mode 0 the call returns the size of the whole settings block. Drivers append private
    // data after DEVMODEA, so allocating only sizeof(DEVMODEA) would let the next call write past
    // the end.
    const LONG size = DocumentProperties(nullptr, printer, name, nullptr, nullptr, 0);
    if (size >= static_cast<LONG>(sizeof(DEVMODEA))) {
        auto block = std::make_unique<BYTE[]>(static_cast<size_t>(size));
        auto* settings = reinterpret_cast<DEVMODEA*>(block.get());
        if (DocumentProperties(nullptr, printer, name, settings, nullptr, DM_OUT_BUFFER) == IDOK) {
            settings->dmOrientation = DMORIENT_PORTRAIT;
            // The driver heeds only members flagged in dmFields; without this bit the orientation
            // could be ignored.
            settings->dmFields |= DM_ORIENTATION;
            dc = CreateDC(nullptr, name, nullptr, settings);
        }
    }
    ClosePrinter(printer);
    return dc;
}

int PrintDib(BITMAPINFO* info, const void* bits) {
    if (!info || !bits) return 0;
    const int bitmapWidth = info->bmiHeader.biWidth;
    // A negative height marks a bitmap stored top row first; only its magnitude matters for
    // scaling.
    const int bitmapHeight = std::abs(info->bmiHeader.biHeight);
    if (bitmapWidth <= 0 || bitmapHeight <= 0) return 0;
    HDC dc = GetDefaultPrinterDC();
    if (!dc) return 0;
    // One logical unit is one device pixel, so HORZRES and VERTRES can be used directly as drawing
    // coordinates.
    SetMapMode(dc, MM_TEXT);

    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = kDocumentName;
    // Every step must succeed: a job the spooler refuses is not a printed page.
    bool ok = StartDoc(dc, &doc) > 0;
    ok = ok && StartPage(dc) > 0;
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    if (ok) {
        const int pageWidth = GetDeviceCaps(dc, HORZRES);
        const int pageHeight = GetDeviceCaps(dc, VERTRES);
        const RECT page{0, 0, pageWidth, pageHeight};
        FillRect(dc, &page, white);
        const OcPrintPlacement at = OC_FitToPage(pageWidth, pageHeight, bitmapWidth, bitmapHeight);
        // The info header keeps its signed height, which tells GDI the row order, while the source
        // rectangle takes the positive one.
        ok = StretchDIBits(dc, at.x, at.y, at.width, at.height, 0, 0, bitmapWidth, bitmapHeight, bits, info,
                           DIB_RGB_COLORS, SRCCOPY) > 0;
        // EndPage stands first in the expression so that a started page is ended even when drawing
        // failed; the trailing ok keeps that earlier failure.
        ok = EndPage(dc) > 0 && ok;
    }
    ok = ok && EndDoc(dc) > 0;
    if (!ok) AbortDoc(dc);
    DeleteDC(dc);
    DeleteObject(white);
    return ok ? 1 : 0;
}

// Reads the file front to back and checks each size before allocating or reading by it. The header
// block is handed over only after the last pixel has been read, so on each failure return info is
// still null and the blocks are freed.
void* LoadBmpFile(const char* path, BITMAPINFO** info) {
    if (!info) return nullptr;
    *info = nullptr;
    if (!path) return nullptr;
    File file(platform::OpenFile(path, "rb"));
    if (!file) return nullptr;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
    // The real file size is the yardstick for the offsets and sizes the headers claim.
    const long fileSize = std::ftell(file.get());
    if (fileSize < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;

    uint8_t fileHeader[14];
    if (std::fread(fileHeader, 1, sizeof fileHeader, file.get()) != sizeof fileHeader) return nullptr;
    if (Read16(fileHeader) != BMP_SIGNATURE) return nullptr;
    // The header block runs from the end of the file header to the pixels,
    // and must hold the information header and, for 8 bits, its colours.
    const int64_t pixelOffset = Read32(fileHeader + 10);
    // The smallest offset is 14 + 40 = 54, the usual value for a 24-bit file with a plain
    // information header.
    if (pixelOffset < 14 + static_cast<int64_t>(sizeof(BITMAPINFOHEADER)) || pixelOffset > fileSize)
        return nullptr;
    const size_t blockSize = static_cast<size_t>(pixelOffset - 14);
    auto block = std::make_unique<uint8_t[]>(blockSize);
    if (std::fread(block.get(), 1, blockSize, file.get()) != blockSize) return nullptr;

    BITMAPINFOHEADER header;
    std::memcpy(&header, block.get(), sizeof header);
    // Longer header versions pass as well, as long as they fit in the block; the colour table
    // starts after biSize bytes, not after a fixed 40.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > blockSize) return nullptr;
    if (header.biWidth <= 0 || header.biWidth > kMaxSide || header.biHeight == 0 ||
        header.biHeight > kMaxSide || header.biHeight < -kMaxSide)
        return nullptr;
    if (header.biCompression != BI_RGB || (header.biBitCount != 8 && header.biBitCount != 24)) return nullptr;
    if (header.biBitCount == 8) {
        const int64_t colours = header.biClrUsed == 0 ? 256 : header.biClrUsed;
        // A count of 0 means the full 256 colours, so with a 40-byte header the block must hold 40
        // + 256 * 4 = 1064 bytes. Otherwise drawing would read colours beyond its end.
        if (colours > 256 || header.biSize + colours * 4 > static_cast<int64_t>(blockSize)) return nullptr;
    }
    // The rows as the printer reads them: each padded to 4 bytes.
    const int64_t rows = header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight;
    // Rounds the row's bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 words, so 16 bytes for 15 bytes of colour.
    const int64_t stride = (int64_t{header.biWidth} * header.biBitCount + 31) / 32 * 4;
    const int64_t pixelBytes = stride * rows;
    // Uncompressed files may leave biSizeImage at 0; a stated size must cover all the rows.
    if (header.biSizeImage != 0 && header.biSizeImage < pixelBytes) return nullptr;
    if (pixelBytes > fileSize - pixelOffset) return nullptr;

    auto* pixels = new (std::nothrow) uint8_t[static_cast<size_t>(pixelBytes)];
    if (!pixels) return nullptr;
    if (std::fread(pixels, 1, static_cast<size_t>(pixelBytes), file.get()) !=
        static_cast<size_t>(pixelBytes)) {
        delete[] pixels;
        return nullptr;
    }
    *info = reinterpret_cast<BITMAPINFO*>(block.release());
    return pixels;
}

// Both blocks were allocated as uint8_t arrays, so they are cast back to that type before
// delete[].
void FreeBmpFile(BITMAPINFO* info, void* bits) {
    delete[] reinterpret_cast<uint8_t*>(info);
    delete[] static_cast<uint8_t*>(bits);
}
