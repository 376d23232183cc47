/*
 * Loads uncompressed BMP files into memory as top-down rows of raw pixels, without converting
 * them. The loader checks the headers against the file size and fixed limits before it allocates
 * the pixel buffer, reads the pixels into a local vector, and fills the members only once
 * everything has been read. The row flip comes last because it depends on the pitch and height set
 * just before it.
 */
#include "LIBWIN/engine/material/Texture.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "LIBWIN/engine/core/LittleEndian.h"
#include "platform/files.h"

namespace {

constexpr uint16_t kBmpType = 19778;  // "BM"
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
// Texture maps are small; anything beyond these is a damaged file.
constexpr int32_t kMaxSide = 4096;
constexpr long kMaxHeaderBytes = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

int32_t Log2OfWidth(int32_t width) {
    for (int32_t p = 1; p <= 8; ++p) {
        if ((1 << p) == width) return p;
    }
    return 9;
}

}  // namespace

Texture::Texture() = default;

void Texture::Free() {
    path.clear();
    path.shrink_to_fit();
    pixels.clear();
    pixels.shrink_to_fit();
    d3dTexture = nullptr;
}

bool Texture::LoadBmp(const std::string& filePath) {
    // Whatever happens below, the old pixels are gone.
    pixels.clear();
    pixels.shrink_to_fit();
    width = height = log2Width = mask = bytesPerPixel = pitch = 0;

    std::unique_ptr<std::FILE, FileCloser> file(platform::OpenFile(filePath.c_str(), "rb"));
    if (!file) return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long fileSize = std::ftell(file.get());
    if (fileSize < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;

    uint8_t fileHeader[kFileHeaderSize];
    if (std::fread(fileHeader, 1, sizeof fileHeader, file.get()) != sizeof fileHeader) return false;
    if (ReadU16(fileHeader) != kBmpType) return false;
    const uint32_t pixelOffset = ReadU32(fileHeader + 10);
    // The lower bound of 54 guarantees that the header fields read below lie inside the buffer. An
    // 8-bit file with a full palette has an offset of 14 + 40 + 1024 = 1078, giving a buffer of
    // 1064 bytes.
    if (pixelOffset < kFileHeaderSize + kInfoHeaderSize || pixelOffset > static_cast<uint32_t>(fileSize) ||
        pixelOffset - kFileHeaderSize > kMaxHeaderBytes) {
        return false;
    }

    // The information header and the palette; the palette is not used, the
    // pixels index the game's own palette.
    std::vector<uint8_t> header(pixelOffset - kFileHeaderSize);
    // This read ends exactly at pixelOffset, so the pixel data can be read later without a seek.
    if (std::fread(header.data(), 1, header.size(), file.get()) != header.size()) return false;
    const uint32_t infoSize = ReadU32(header.data());
    const int32_t fileWidth = static_cast<int32_t>(ReadU32(header.data() + 4));
    const int32_t fileHeight = static_cast<int32_t>(ReadU32(header.data() + 8));
    const uint16_t bitCount = ReadU16(header.data() + 14);
    const uint32_t compression = ReadU32(header.data() + 16);
    if (infoSize < kInfoHeaderSize || infoSize > header.size()) return false;
    // A width divisible by 8 makes each row a multiple of 4 bytes at every accepted depth, so the
    // file's rows carry no padding and rowBytes equals pitch.
    if (fileWidth <= 0 || fileWidth > kMaxSide || fileWidth % 8 != 0) return false;
    // The range check comes before the sign is dropped, so the most negative value, which cannot
    // be negated, is already rejected.
    if (fileHeight == 0 || fileHeight < -kMaxSide || fileHeight > kMaxSide) return false;
    // Whole bytes per pixel keep the row size, the pitch and the texel mask in
    // agreement; run-length data is not rows of pixels.
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
    const bool bitFields = compression == 3 && (bitCount == 16 || bitCount == 32);
    if (compression != 0 && !bitFields) return false;

    const int32_t rows = fileHeight < 0 ? -fileHeight : fileHeight;
    const int32_t rowBytes = (bitCount * fileWidth + 7) / 8;
    const long dataBytes = static_cast<long>(rows) * rowBytes;
    if (dataBytes > fileSize - static_cast<long>(pixelOffset)) return false;

    std::vector<uint8_t> data;
    try {
        data.resize(static_cast<size_t>(dataBytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (std::fread(data.data(), 1, data.size(), file.get()) != data.size()) return false;

    path = filePath;
    pixels = std::move(data);
    width = fileWidth;
    height = rows;
    log2Width = Log2OfWidth(width);
    // A 64 by 64 texture gives 4095, twelve set bits; the value is a solid run of low bits only
    // when width * height is a power of two.
    mask = width * height - 1;
    bytesPerPixel = bitCount / 8;
    pitch = (bytesPerPixel * width + 3) & ~3;
    // Bottom-up files store the last image row first; top-down ones are
    // already in order.
    if (fileHeight > 0) FlipRows();
    return true;
}

void Texture::FlipRows() {
    if (pitch <= 0 || height < 2 || pixels.size() < static_cast<size_t>(pitch) * height) return;
    std::vector<uint8_t> row(static_cast<size_t>(pitch));
    // With an odd count the middle row stays put: for height 5, rows 0 and 4, then 1 and 3, are
    // swapped.
    for (int32_t i = 0; i < height / 2; ++i) {
        uint8_t* a = pixels.data() + static_cast<size_t>(i) * pitch;
        uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - i) * pitch;
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
}
