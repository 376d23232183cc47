/*
 * Decodes BMP files into heap-allocated bitmaps and tracks which of them are live, so that a
 * handle can be checked before it is dereferenced. LoadImageA reads the whole file, has DecodeBmp
 * validate and unpack it, and registers the result. GetObjectA looks a handle up in that registry,
 * and DeleteObject takes it out and frees it. The registry is one mutex-guarded set shared by
 * these calls. The default bitmap stays outside the set, yet counts as live and is not freed.
 */
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "gdi/gdi_objects.h"
#include "platform/files.h"

namespace platform::gdi {
namespace {

constexpr int kMaxSide = 16384;

struct LiveBitmaps {
    std::mutex lock;
    std::unordered_set<const void*> set;
};

// A function-local static is built on first use, so the registry is ready even for a call made
// during static initialisation.
LiveBitmaps& Live() {
    static LiveBitmaps live;
    return live;
}

void Register(PlatformBitmap* bitmap) {
    std::lock_guard guard(Live().lock);
    Live().set.insert(bitmap);
}

bool Unregister(const void* bitmap) {
    std::lock_guard guard(Live().lock);
    return Live().set.erase(bitmap) != 0;
}

// Copies the bytes out because a header inside a file buffer need not be aligned for its type.
template <typename T>
T ReadAt(const uint8_t* data, size_t offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

}  // namespace

PlatformBitmap* DefaultBitmap() {
    static PlatformBitmap bitmap = [] {
        PlatformBitmap b;
        b.width = 1;
        b.height = 1;
        b.bitCount = 8;
        b.stride = 4;
        b.bits.assign(4, 0);
        b.colorCount = 1;
        return b;
    }();
    return &bitmap;
}

bool IsLiveBitmap(const void* object) {
    if (object == DefaultBitmap()) return true;
    std::lock_guard guard(Live().lock);
    return Live().set.count(object) != 0;
}

PlatformBitmap* DecodeBmp(const uint8_t* data, size_t size) {
    constexpr size_t kFileHeader = sizeof(BITMAPFILEHEADER);
    // Both headers can be read after this check, and size - kFileHeader below cannot wrap.
    if (!data || size < kFileHeader + sizeof(BITMAPINFOHEADER)) return nullptr;
    const auto file = ReadAt<BITMAPFILEHEADER>(data, 0);
    const auto info = ReadAt<BITMAPINFOHEADER>(data, kFileHeader);
    if (file.bfType != BMP_SIGNATURE) return nullptr;
    if (info.biSize < sizeof(BITMAPINFOHEADER) || info.biSize > size - kFileHeader) return nullptr;
    if (info.biWidth <= 0 || info.biWidth > kMaxSide) return nullptr;
    if (info.biHeight == 0 || info.biHeight > kMaxSide || info.biHeight < -kMaxSide) return nullptr;
    if (info.biCompression != BI_RGB) return nullptr;
    if (info.biBitCount != 8 && info.biBitCount != 24) return nullptr;

    const size_t tableOffset = kFileHeader + info.biSize;
    size_t colorCount = 0;
    if (info.biBitCount == 8) {
        // A count of zero means the full table of 256. A 24-bit file keeps a count of 0, whatever
        // its header says.
        colorCount = info.biClrUsed == 0 ? 256 : info.biClrUsed;
        if (colorCount > 256) return nullptr;
    }
    if (tableOffset + colorCount * 4 > size) return nullptr;

    const int width = info.biWidth;
    const int height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
    const bool topDown = info.biHeight < 0;
    // Rows are rounded up to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4, so
    // the stride is 16.
    const size_t stride = ((static_cast<size_t>(width) * info.biBitCount + 31) / 32) * 4;
    const size_t pixelBytes = stride * static_cast<size_t>(height);
    if (file.bfOffBits < tableOffset + colorCount * 4 || file.bfOffBits > size) return nullptr;
    // The line above has bounded bfOffBits by size, so this subtraction cannot wrap.
    if (pixelBytes > size - file.bfOffBits) return nullptr;

    auto* bitmap = new PlatformBitmap;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitCount = info.biBitCount;
    bitmap->stride = static_cast<int>(stride);
    bitmap->colorCount = static_cast<int>(colorCount);
    std::memcpy(bitmap->colors.data(), data + tableOffset, colorCount * 4);
    bitmap->bits.resize(pixelBytes);
    const uint8_t* pixels = data + file.bfOffBits;
    for (int row = 0; row < height; ++row) {
        // In a bottom-up file of height 3, row 0 is taken from file row 2.
        const int fileRow = topDown ? row : height - 1 - row;
        std::memcpy(bitmap->bits.data() + row * stride, pixels + fileRow * stride, stride);
    }
    return bitmap;
}

}  // namespace platform::gdi

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int width, int height, UINT flags) {
    // Bitmaps load at their natural size only, so a requested width or height is refused.
    if (!name || type != IMAGE_BITMAP || width != 0 || height != 0) return nullptr;
    if ((flags & LR_LOADFROMFILE) == 0) return nullptr;
    std::FILE* file = platform::OpenFile(name, "rb");
    if (!file) return nullptr;
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) data.insert(data.end(), chunk, chunk + got);
    std::fclose(file);
    PlatformBitmap* bitmap = platform::gdi::DecodeBmp(data.data(), data.size());
    if (!bitmap) return nullptr;
    platform::gdi::Register(bitmap);
    return reinterpret_cast<HANDLE>(bitmap);
}

int GetObjectA(HGDIOBJ object, int size, LPVOID out) {
    if (!object || !platform::gdi::IsLiveBitmap(object)) return 0;
    const auto* bitmap = static_cast<const PlatformBitmap*>(object);
    // With no output buffer the caller gets the size it must provide.
    if (!out) return static_cast<int>(sizeof(BITMAP));
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP record{};
    record.bmType = 0;
    record.bmWidth = bitmap->width;
    record.bmHeight = bitmap->height;
    record.bmWidthBytes = bitmap->stride;
    record.bmPlanes = 1;
    record.bmBitsPixel = static_cast<WORD>(bitmap->bitCount);
    // Points into the bitmap's own storage, so it is valid only until DeleteObject frees the
    // bitmap.
    record.bmBits = const_cast<uint8_t*>(bitmap->bits.data());
    std::memcpy(out, &record, sizeof(record));
    return static_cast<int>(sizeof(BITMAP));
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object) return FALSE;
    if (object == platform::gdi::DefaultBitmap()) return TRUE;  // stock object
    if (platform::gdi::DeleteBrush(object)) return TRUE;
    // The cast reads nothing. selectedInto is read only after the set has confirmed that the
    // object is a live bitmap.
    auto* bitmap = static_cast<PlatformBitmap*>(object);
    {
        std::lock_guard guard(platform::gdi::Live().lock);
        if (platform::gdi::Live().set.count(object) == 0) return FALSE;
        if (bitmap->selectedInto > 0) return FALSE;  // still selected into a context
    }
    // Unregister takes the same non-recursive mutex, so the guard above must already have been
    // released.
    platform::gdi::Unregister(object);
    delete bitmap;
    return TRUE;
}
