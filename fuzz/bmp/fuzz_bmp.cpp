// Feeds each input as a BMP file to the reader at every depth it is asked
// for, to the platform's bitmap loader and to the loader for printing.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "LIBWIN/bmp/OcBmpFile.h"
#include "LIBWIN/print/OcPrint.h"
#include "gdi/gdi_objects.h"
#include "platform/gdi.h"

namespace {

const std::string& InputPath() {
    static const std::string path = "/tmp/fuzz_bmp_" + std::to_string(::getpid()) + ".bmp";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    OcBmpFile bmp;
    for (int bits : {8, 16, 24}) {
        if (bmp.Read(InputPath().c_str(), bits) == 1) {
            // Every byte the reader reports is there.
            volatile uint8_t sum = 0;
            for (int i = 0; i < bmp.pixelBytes; ++i) sum = sum + bmp.pixels[i];
            PALETTEENTRY palette[256];
            bmp.GetPalette(0, 256, palette);
        }
    }
    HANDLE image =
        LoadImage(nullptr, InputPath().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (image) DeleteObject(image);

    // The loader for printing, and the page drawing that reads what it loaded.
    BITMAPINFO* info = nullptr;
    if (void* bits = LoadBmpFile(InputPath().c_str(), &info)) {
        const BITMAPINFOHEADER& h = info->bmiHeader;
        const int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        HDC page = platform::gdi::CreateCanvasDC(64, 48);
        const OcPrintPlacement at = OC_FitToPage(64, 48, h.biWidth, rows);
        StretchDIBits(page, at.x, at.y, at.width, at.height, 0, 0, h.biWidth, rows, bits, info, DIB_RGB_COLORS,
                      SRCCOPY);
        platform::gdi::DestroyDC(page);
        FreeBmpFile(info, bits);
    }
    return 0;
}
