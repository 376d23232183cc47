/*
 * Reads uncompressed BMP files of 8 or 24 bits into a tightly packed pixel block, bottom row
 * first. Read drops the previous picture, checks the header against fixed limits and the file's
 * real size, and only then allocates and converts the rows. The pixel members are set at the very
 * end, so a failed read leaves no pixels and a size of zero. Load hides that result, so its
 * callers have to look at the members. InfoHeader and GetPalette read from the header block kept
 * beside the pixels.
 */
#include "LIBWIN/bmp/OcBmpFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace {

// Larger pictures than any screen of the game; keeps sizes from a file sane.
constexpr int kMaxSide = 8192;

// Closes the file on each early return of Read. Open must be checked first, as the other methods
// use the handle without testing it.
class File {
  public:
    explicit File(const char* path) : file_(platform::OpenFile(path, "rb")) {}
    ~File() {
        if (file_) std::fclose(file_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open() const { return file_ != nullptr; }
    bool Read(void* data, size_t size) { return std::fread(data, 1, size, file_) == size; }
    bool Seek(long offset) { return std::fseek(file_, offset, SEEK_SET) == 0; }
    // Measures by seeking to the end, then returns to the earlier position so that reading can go
    // on. A negative result means failure.
    long Size() {
        const long here = std::ftell(file_);
        if (std::fseek(file_, 0, SEEK_END) != 0) return -1;
        const long size = std::ftell(file_);
        std::fseek(file_, here, SEEK_SET);
        return size;
    }

  private:
    std::FILE* file_;
};

}  // namespace

// Keeps the top five bits of each colour, red highest and bit 15 clear: 255,128,0 gives 0x7C00 |
// 0x0200 = 0x7E00.
uint16_t PackRgb555(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint16_t>(((red & 0xF8) << 7) | ((green & 0xF8) << 2) | (blue >> 3));
}

OcBmpFile::~OcBmpFile() {
    pixels.reset();
    headerBlock.reset();
}

// Returns 1 even when reading fails. A null path leaves the current picture in place.
int OcBmpFile::Load(const char* path, int bits) {
    if (path) Read(path, bits);
    return 1;
}

// The pointer lasts until the next Read, which replaces the block.
const BITMAPINFOHEADER* OcBmpFile::InfoHeader() const {
    return headerBlock ? reinterpret_cast<const BITMAPINFOHEADER*>(headerBlock.get()) : nullptr;
}

int OcBmpFile::Read(const char* path, int bits) {
    pixels.reset();
    // Colours a file does not supply therefore read as black in GetPalette.
    headerBlock = std::make_unique<uint8_t[]>(kHeaderBlockBytes);  // zeroed
    width = 0;
    height = 0;
    pixelBytes = 0;

    File file(path);
    if (!file.Open()) return 0;
    const long fileSize = file.Size();
    BITMAPINFOHEADER info{};
    if (!file.Read(&fileHeader, sizeof(fileHeader)) || !file.Read(&info, sizeof(info))) return 0;
    std::memcpy(headerBlock.get(), &info, sizeof(info));

    // Everything the file says about its layout is checked before use.
    if (fileHeader.bfType != BMP_SIGNATURE || info.biCompression != BI_RGB) return 0;
    if (info.biSize < sizeof(BITMAPINFOHEADER) || info.biSize > 1024) return 0;
    // With both sides at most 8192, the largest picture is 24576 * 8192 = 201326592 bytes, which
    // fits a 32-bit long. The lower bound also makes negating the height below well defined.
    if (info.biWidth <= 0 || info.biWidth > kMaxSide || info.biHeight == 0 || info.biHeight > kMaxSide ||
        info.biHeight < -kMaxSide) {
        return 0;
    }
    const int fileWidth = info.biWidth;
    const int rows = info.biHeight < 0 ? -info.biHeight : info.biHeight;
    const bool topDown = info.biHeight < 0;
    // The colour table follows the info header, whatever its length: 14 + 40 = 54 for the common
    // one.
    const long tableOffset = static_cast<long>(sizeof(BITMAPFILEHEADER) + info.biSize);

    int bytesPerPixel;
    long stride;
    long tableBytes = 0;
    if (info.biBitCount == 8) {
        if (bits != 8) return 0;
        // Zero stands for the full 256 colours; more than that would overrun the palette area.
        const DWORD colours = info.biClrUsed == 0 ? 256 : info.biClrUsed;
        if (colours > 256) return 0;
        tableBytes = static_cast<long>(colours) * 4;
        if (!file.Seek(tableOffset) || !file.Read(headerBlock.get() + kPaletteOffset, tableBytes)) return 0;
        bytesPerPixel = 1;
        // File rows are padded to four bytes: a width of 5 takes 8 bytes here, and 16 instead of
        // 15 at 24 bits.
        stride = (fileWidth + 3) & ~3L;
    } else if (info.biBitCount == 24) {
        if (bits != 16 && bits != 24) return 0;
        bytesPerPixel = bits / 8;
        stride = (3L * fileWidth + 3) & ~3L;
    } else {
        return 0;
    }
    if (fileHeader.bfOffBits < tableOffset + tableBytes) return 0;
    // Makes sure that all rows are really present before memory is allocated for them.
    if (fileSize < 0 || static_cast<long>(fileHeader.bfOffBits) + stride * rows > fileSize) return 0;
    if (!file.Seek(static_cast<long>(fileHeader.bfOffBits))) return 0;

    // Output rows have no padding, unlike those in the file: 5 pixels at 16 bits take exactly 10
    // bytes.
    const size_t outRow = static_cast<size_t>(fileWidth) * bytesPerPixel;
    auto block = std::make_unique<uint8_t[]>(outRow * rows);
    std::vector<uint8_t> row(stride);
    for (int r = 0; r < rows; ++r) {
        if (!file.Read(row.data(), row.size())) return 0;
        // Rows are kept bottom row first whatever order the file stores them in.
        uint8_t* out = block.get() + outRow * (topDown ? rows - 1 - r : r);
        if (info.biBitCount == 8) {
            std::memcpy(out, row.data(), outRow);
        } else if (bits == 24) {
            for (int x = 0; x < fileWidth; ++x) {
                // The file stores blue, green, red; the output order is red, green, blue.
                out[x * 3] = row[x * 3 + 2];
                out[x * 3 + 1] = row[x * 3 + 1];
                out[x * 3 + 2] = row[x * 3];
            }
        } else {
            for (int x = 0; x < fileWidth; ++x) {
                const uint16_t v = PackRgb555(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                // Stored low byte first, whatever the byte order of the machine.
                out[x * 2] = static_cast<uint8_t>(v);
                out[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
            }
        }
    }
    pixels = std::move(block);
    width = fileWidth;
    height = rows;
    pixelBytes = static_cast<int>(outRow * rows);
    return 1;
}

// Entries are written at their palette index, not from the start of out: first 10 and count 3 fill
// out[10] to out[12], so the array must reach that far. Indices outside 0 to 255 are skipped.
void OcBmpFile::GetPalette(int first, int count, PALETTEENTRY* out) const {
    if (!headerBlock || !out) return;
    for (int i = first; i < first + count; ++i) {
        if (i < 0 || i > 255) continue;
        const uint8_t* entry = headerBlock.get() + kPaletteOffset + i * 4;
        out[i].peRed = entry[2];
        out[i].peGreen = entry[1];
        out[i].peBlue = entry[0];
        out[i].peFlags = entry[3];
    }
}
