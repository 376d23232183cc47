// The album picture writer: whole BMP files made from a surface's pixels,
// with headers copied from the game's own pictures, written in one piece.
#include "oc/album/OcAlbumPicture.h"

#include <cstdio>
#include <cstring>

#include "LIBWIN/files/AtomicFile.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "oc/shell/OcPaths.h"
#include "platform/files.h"
#include "platform/gdi.h"

namespace {

constexpr int kWidth = kAlbumPictureWidth;
constexpr int kHeight = kAlbumPictureHeight;

// In a BMP the info header follows the 14-byte file header directly, while here alignment may pad
// between the two members, so ReadTemplate fills each from its own offset and not the struct in
// one copy.
struct Template {
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
};

// Reads the headers (and palette) and checks that they describe the
// uncompressed 640 x 480 bottom-up bitmap at the given depth with its pixels
// right behind them, so the copied headers describe the file written.
bool ReadTemplate(const char* path, int bitCount, uint8_t* headers, size_t size) {
    std::FILE* file = platform::OpenFile(path, "rb");
    if (!file) return false;
    // The bytes land straight in the caller's output buffer, so after a false return that buffer
    // may already hold headers and must not be written out.
    const bool read = std::fread(headers, 1, size, file) == size;
    std::fclose(file);
    if (!read) return false;
    Template t;
    std::memcpy(&t.file, headers, sizeof t.file);
    std::memcpy(&t.info, headers + sizeof t.file, sizeof t.info);
    // An 8-bit BMP with biClrUsed 0 has the full 256 palette entries, so 0 and 256 mean the same;
    // a shorter palette would not fill the header block.
    const bool colours = bitCount == 24 || t.info.biClrUsed == 0 || t.info.biClrUsed == 256;
    // The pixels must start where the copied block ends: 14 + 40 = 54 bytes at 24 bits, and 14 +
    // 40 + 256 * 4 = 1078 at 8 bits. A positive biHeight is what makes the rows bottom-up.
    return t.file.bfType == BMP_SIGNATURE && t.file.bfOffBits == size && t.info.biSize == sizeof t.info &&
           t.info.biWidth == kWidth && t.info.biHeight == kHeight && t.info.biPlanes == 1 &&
           t.info.biBitCount == bitCount && t.info.biCompression == BI_RGB && colours;
}

// Locks the whole surface when it holds 640 x 480 pixels of the given size.
bool LockPicture(IDirectDrawSurface4* surface, int bytesPerPixel, DDSURFACEDESC2& desc) {
    if (!surface) return false;
    desc = {};
    desc.dwSize = sizeof desc;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return false;
    // A larger surface passes as well; the callers then read its top left 640 x 480 pixels.
    const bool fits = desc.lpSurface &&
                      static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) == bytesPerPixel * 8 &&
                      static_cast<int>(desc.dwWidth) >= kWidth &&
                      static_cast<int>(desc.dwHeight) >= kHeight && desc.lPitch >= kWidth * bytesPerPixel;
    // The lock is given back here on a misfit, so a caller owes an Unlock only after true.
    if (!fits) surface->Unlock(nullptr);
    return fits;
}

bool WriteInterfaceFile(const char* name, const std::vector<uint8_t>& file) {
    return OC_WriteFileAtomically(OC_InterfaceFile(name), file.data(), file.size());
}

}  // namespace

std::string OC_AlbumFileName(int index) {
    char name[32];
    // The longest int still fits: 5 + 11 + 4 characters and the terminator.
    std::snprintf(name, sizeof name, "album%02d.bmp", index);
    return name;
}

std::string OC_InterfaceFile(const char* name) {
    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath(name, path);
    return path;
}

// Existence is tested by opening, so a file that is there but cannot be opened counts as absent.
bool OC_InterfaceFileExists(const char* name) {
    std::FILE* file = platform::OpenFile(OC_InterfaceFile(name).c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool OC_AlbumFile24(IDirectDrawSurface4* surface, std::vector<uint8_t>& file) {
    constexpr size_t kHeaders = 54;
    // The buffer gets its final size first, since the rows are written by position and from the
    // last one backwards.
    file.assign(kAlbumFile24Size, 0);
    if (!ReadTemplate(OC_InterfaceFile("main.bmp").c_str(), 24, file.data(), kHeaders)) return false;
    DDSURFACEDESC2 desc;
    if (!LockPicture(surface, 2, desc)) return false;
    const OcPixelFormat16 format = OC_PixelFormat16(desc.ddpfPixelFormat);
    // 640 * 3 = 1920 is a multiple of 4, so BMP rows need no padding.
    constexpr size_t kRow = size_t{kWidth} * 3;
    for (int y = 0; y < kHeight; ++y) {
        // Rows are found through lPitch, which may exceed 1280 bytes.
        const uint8_t* in =
            static_cast<const uint8_t*>(desc.lpSurface) + static_cast<size_t>(desc.lPitch) * y;
        // Surface row 0 goes to file row 479, at 54 + 1920 * 479 = 919734, and ends exactly at the
        // file's 921654 bytes.
        uint8_t* out = file.data() + kHeaders + kRow * (kHeight - 1 - y);  // rows bottom-up
        for (int x = 0; x < kWidth; ++x, in += 2, out += 3) {
            uint8_t red, green, blue;
            OC_Pixel16ToRgb(format, in[0], in[1], red, green, blue);
            out[0] = blue;
            out[1] = green;
            out[2] = red;
        }
    }
    surface->Unlock(nullptr);
    return true;
}

// Pixels are copied as palette indexes without conversion, so the colours are right only for a
// surface drawn with the palette of "result1.bmp".
bool OC_AlbumFile8(IDirectDrawSurface4* surface, std::vector<uint8_t>& file) {
    constexpr size_t kHeaders = 1078;
    file.assign(kAlbumFile8Size, 0);
    char path[OC_PATH_SIZE];
    OC_MakeGaming256Path(path);
    std::snprintf(path + std::strlen(path), sizeof path - std::strlen(path), "%s", "result1.bmp");
    if (!ReadTemplate(path, 8, file.data(), kHeaders)) return false;
    DDSURFACEDESC2 desc;
    if (!LockPicture(surface, 1, desc)) return false;
    for (int y = 0; y < kHeight; ++y) {
        // Rows are flipped as in the 24-bit file; 640 is a multiple of 4, so again no padding.
        std::memcpy(file.data() + kHeaders + size_t{kWidth} * (kHeight - 1 - y),
                    static_cast<const uint8_t*>(desc.lpSurface) + static_cast<size_t>(desc.lPitch) * y,
                    kWidth);
    }
    surface->Unlock(nullptr);
    return true;
}

// When the picture cannot be made the file under this name is left alone, and 0 tells the caller
// that it is not the new picture.
int OcSprite::SaveBmp24(IDirectDrawSurface4* surface, const char* name) {
    std::vector<uint8_t> file;
    return OC_AlbumFile24(surface, file) && WriteInterfaceFile(name, file) ? 1 : 0;
}

int OcSprite::SaveBmp8(IDirectDrawSurface4* surface, const char* name) {
    std::vector<uint8_t> file;
    return OC_AlbumFile8(surface, file) && WriteInterfaceFile(name, file) ? 1 : 0;
}
