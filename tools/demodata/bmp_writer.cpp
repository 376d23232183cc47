#include "tools/demodata/bmp_writer.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "tools/demodata/demodata.h"

namespace demodata {
namespace {

// 5 x 7 glyphs for 32-126, one byte per column, bit 0 the top row.
constexpr uint8_t kGlyphColumns[95][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00},
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62},
    {0x36, 0x49, 0x56, 0x20, 0x50}, {0x00, 0x05, 0x03, 0x00, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00},
    {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x14, 0x08, 0x3E, 0x08, 0x14}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x50, 0x30, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00},
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00},
    {0x42, 0x61, 0x51, 0x49, 0x46}, {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10},
    {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00},
    {0x00, 0x56, 0x36, 0x00, 0x00}, {0x08, 0x14, 0x22, 0x41, 0x00}, {0x14, 0x14, 0x14, 0x14, 0x14},
    {0x00, 0x41, 0x22, 0x14, 0x08}, {0x02, 0x01, 0x51, 0x09, 0x06}, {0x32, 0x49, 0x79, 0x41, 0x3E},
    {0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x09, 0x01},
    {0x3E, 0x41, 0x49, 0x49, 0x7A}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x0C, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x46, 0x49, 0x49, 0x49, 0x31}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x3F, 0x40, 0x38, 0x40, 0x3F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x07, 0x08, 0x70, 0x08, 0x07}, {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x00},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x00, 0x41, 0x41, 0x7F, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04},
    {0x40, 0x40, 0x40, 0x40, 0x40}, {0x00, 0x01, 0x02, 0x04, 0x00}, {0x20, 0x54, 0x54, 0x54, 0x78},
    {0x7F, 0x48, 0x44, 0x44, 0x38}, {0x38, 0x44, 0x44, 0x44, 0x20}, {0x38, 0x44, 0x44, 0x48, 0x7F},
    {0x38, 0x54, 0x54, 0x54, 0x18}, {0x08, 0x7E, 0x09, 0x01, 0x02}, {0x0C, 0x52, 0x52, 0x52, 0x3E},
    {0x7F, 0x08, 0x04, 0x04, 0x78}, {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x44, 0x3D, 0x00},
    {0x7F, 0x10, 0x28, 0x44, 0x00}, {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x18, 0x04, 0x78},
    {0x7C, 0x08, 0x04, 0x04, 0x78}, {0x38, 0x44, 0x44, 0x44, 0x38}, {0x7C, 0x14, 0x14, 0x14, 0x08},
    {0x08, 0x14, 0x14, 0x18, 0x7C}, {0x7C, 0x08, 0x04, 0x04, 0x08}, {0x48, 0x54, 0x54, 0x54, 0x20},
    {0x04, 0x3F, 0x44, 0x40, 0x20}, {0x3C, 0x40, 0x40, 0x20, 0x7C}, {0x1C, 0x20, 0x40, 0x20, 0x1C},
    {0x3C, 0x40, 0x30, 0x40, 0x3C}, {0x44, 0x28, 0x10, 0x28, 0x44}, {0x0C, 0x50, 0x50, 0x50, 0x3C},
    {0x44, 0x64, 0x54, 0x4C, 0x44}, {0x00, 0x08, 0x36, 0x41, 0x00}, {0x00, 0x00, 0x7F, 0x00, 0x00},
    {0x00, 0x41, 0x36, 0x08, 0x00}, {0x10, 0x08, 0x08, 0x10, 0x08},
};

Palette MakeGamePalette() {
    Palette palette{};
    int next = 1;
    // A 6 x 6 x 6 colour cube without its black corner: indices 1-215.
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                if (r == 0 && g == 0 && b == 0) continue;
                palette[next++] = {static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                                   static_cast<uint8_t>(b * 51)};
            }
        }
    }
    // 24 greys between the cube's (216-239), then 16 sea blues (240-255).
    for (int i = 0; i < 24; ++i) {
        const auto v = static_cast<uint8_t>(10 + 10 * i);
        palette[next++] = {v, v, v};
    }
    for (int i = 0; i < 16; ++i) {
        palette[next++] = {static_cast<uint8_t>(i * 4), static_cast<uint8_t>(30 + i * 10),
                           static_cast<uint8_t>(60 + i * 12)};
    }
    return palette;
}

void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// File header and info header for a bottom-up, uncompressed bitmap.
std::vector<uint8_t> Headers(int width, int height, int bits, uint32_t paletteBytes, uint32_t pixelBytes) {
    const uint32_t offset = 14 + 40 + paletteBytes;
    std::vector<uint8_t> out(offset + pixelBytes, 0);
    PutU16(out, 0, 0x4D42);
    PutU32(out, 2, offset + pixelBytes);
    PutU32(out, 10, offset);
    PutU32(out, 14, 40);
    PutU32(out, 18, static_cast<uint32_t>(width));
    PutU32(out, 22, static_cast<uint32_t>(height));
    PutU16(out, 26, 1);
    PutU16(out, 28, static_cast<uint16_t>(bits));
    PutU32(out, 34, pixelBytes);
    PutU32(out, 38, 2835);  // 72 dots per inch
    PutU32(out, 42, 2835);
    PutU32(out, 46, bits == 8 ? 256 : 0);
    return out;
}

}  // namespace

const Palette& GamePalette() {
    static const Palette palette = MakeGamePalette();
    return palette;
}

uint8_t NearestGameIndex(Rgb colour) {
    if (colour == Rgb{0, 0, 0}) return 0;
    const Palette& palette = GamePalette();
    int best = 1;
    int bestDistance = -1;
    for (int i = 1; i < 256; ++i) {
        const int dr = palette[i].r - colour.r, dg = palette[i].g - colour.g, db = palette[i].b - colour.b;
        const int distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

uint8_t ShadeIndex(int c, int level) {
    if (c <= 0 || c > 255) return 0;
    const Rgb base = GamePalette()[c];
    const int scale = std::clamp(level, 0, 15) + 1;  // 1/16 at the darkest, the colour itself at 15
    Rgb shaded{static_cast<uint8_t>(base.r * scale / 16), static_cast<uint8_t>(base.g * scale / 16),
               static_cast<uint8_t>(base.b * scale / 16)};
    // A shaded colour never turns into the transparent black.
    if (shaded == Rgb{0, 0, 0}) shaded = {10, 10, 10};
    return NearestGameIndex(shaded);
}

Picture::Picture(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Picture::Set(int x, int y, Rgb colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) At(x, y) = colour;
}

void Picture::FillRect(int x, int y, int w, int h, Rgb colour) {
    for (int row = std::max(y, 0); row < std::min(y + h, height_); ++row) {
        for (int col = std::max(x, 0); col < std::min(x + w, width_); ++col) At(col, row) = colour;
    }
}

void Picture::FrameRect(int x, int y, int w, int h, Rgb colour) {
    FillRect(x, y, w, 1, colour);
    FillRect(x, y + h - 1, w, 1, colour);
    FillRect(x, y, 1, h, colour);
    FillRect(x + w - 1, y, 1, h, colour);
}

void Picture::VerticalGradient(Rgb top, Rgb bottom) {
    for (int row = 0; row < height_; ++row) {
        const int t = height_ > 1 ? row * 255 / (height_ - 1) : 0;
        const Rgb c{static_cast<uint8_t>(top.r + (bottom.r - top.r) * t / 255),
                    static_cast<uint8_t>(top.g + (bottom.g - top.g) * t / 255),
                    static_cast<uint8_t>(top.b + (bottom.b - top.b) * t / 255)};
        FillRect(0, row, width_, 1, c);
    }
}

std::array<uint8_t, 7> GlyphRows(char c) {
    std::array<uint8_t, 7> rows{};
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code > 126) return rows;
    for (int col = 0; col < 5; ++col) {
        const uint8_t bits = kGlyphColumns[code - 32][col];
        for (int row = 0; row < 7; ++row) {
            if (bits & (1 << row)) rows[row] |= static_cast<uint8_t>(1 << col);
        }
    }
    return rows;
}

int LabelWidth(std::string_view text, int scale) {
    return text.empty() ? 0 : (static_cast<int>(text.size()) * 6 - 1) * scale;
}

void Picture::DrawLabel(int x, int y, std::string_view text, Rgb colour, int scale) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto rows = GlyphRows(text[i]);
        const int left = x + static_cast<int>(i) * 6 * scale;
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (rows[row] & (1 << col))
                    FillRect(left + col * scale, y + row * scale, scale, scale, colour);
            }
        }
    }
}

void Picture::DrawCentredLabel(int y, std::string_view text, Rgb colour, int scale) {
    DrawLabel((width_ - LabelWidth(text, scale)) / 2, y, text, colour, scale);
}

std::vector<uint8_t> EncodeBmp24(const Picture& picture) {
    const int w = picture.Width(), h = picture.Height();
    const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    std::vector<uint8_t> out = Headers(w, h, 24, 0, stride * h);
    for (int row = 0; row < h; ++row) {
        uint8_t* p = out.data() + 54 + static_cast<size_t>(h - 1 - row) * stride;
        for (int col = 0; col < w; ++col) {
            const Rgb& c = picture.At(col, row);
            p[col * 3] = c.b;
            p[col * 3 + 1] = c.g;
            p[col * 3 + 2] = c.r;
        }
    }
    return out;
}

std::vector<uint8_t> EncodeBmp8(const std::vector<uint8_t>& indices, int width, int height,
                                const Palette& palette) {
    const uint32_t stride = (static_cast<uint32_t>(width) + 3) & ~3u;
    std::vector<uint8_t> out = Headers(width, height, 8, 1024, stride * height);
    for (int i = 0; i < 256; ++i) {
        out[54 + i * 4] = palette[i].b;
        out[54 + i * 4 + 1] = palette[i].g;
        out[54 + i * 4 + 2] = palette[i].r;
    }
    for (int row = 0; row < height; ++row) {
        std::memcpy(out.data() + 1078 + static_cast<size_t>(height - 1 - row) * stride,
                    indices.data() + static_cast<size_t>(row) * width, width);
    }
    return out;
}

std::vector<uint8_t> ToGameIndices(const Picture& picture) {
    std::vector<uint8_t> indices(static_cast<size_t>(picture.Width()) * picture.Height());
    std::map<uint32_t, uint8_t> seen;
    for (int row = 0; row < picture.Height(); ++row) {
        for (int col = 0; col < picture.Width(); ++col) {
            const Rgb& c = picture.At(col, row);
            const uint32_t key = (c.r << 16) | (c.g << 8) | c.b;
            auto found = seen.find(key);
            if (found == seen.end()) found = seen.emplace(key, NearestGameIndex(c)).first;
            indices[static_cast<size_t>(row) * picture.Width() + col] = found->second;
        }
    }
    return indices;
}

void WriteBmp24(const std::filesystem::path& path, const Picture& picture) {
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, EncodeBmp24(picture));
}

void WriteBmp8(const std::filesystem::path& path, const Picture& picture) {
    WriteBmp8(path, ToGameIndices(picture), picture.Width(), picture.Height(), GamePalette());
}

void WriteBmp8(const std::filesystem::path& path, const std::vector<uint8_t>& indices, int width, int height,
               const Palette& palette) {
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, EncodeBmp8(indices, width, height, palette));
}

}  // namespace demodata
