// Feeds each input as a BMP file to the reader at every depth it is asked
// for, and to the platform's bitmap loader.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "LIBWIN/bmp/OcBmpFile.h"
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
    return 0;
}
