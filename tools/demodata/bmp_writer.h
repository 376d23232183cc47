// BMP files for the demo data: 24-bit and 8-bit writers, the game palette
// that every 8-bit picture uses, a small picture type to draw into and an
// embedded 5 x 7 font for labels.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace demodata {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

// Index 0 is black, the transparent colour; no colour appears twice; index
// 249 is the underwater blue the software renderer clears to.
const Palette& GamePalette();
// Nearest game colour among 1..255 for any colour but pure black, which is 0.
uint8_t NearestGameIndex(Rgb colour);

// Light map of the software renderer: the index that shows colour c at light level k (0-15).
uint8_t ShadeIndex(int c, int level);

// A picture, top row first.
class Picture {
  public:
    Picture(int width, int height, Rgb fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Rgb& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Drawing is clipped to the picture.
    void Set(int x, int y, Rgb colour);
    void FillRect(int x, int y, int w, int h, Rgb colour);
    void FrameRect(int x, int y, int w, int h, Rgb colour);
    void VerticalGradient(Rgb top, Rgb bottom);
    // Text in the embedded 5 x 7 font, each font pixel scale x scale.
    void DrawLabel(int x, int y, std::string_view text, Rgb colour, int scale = 1);
    // The label centred horizontally on the picture.
    void DrawCentredLabel(int y, std::string_view text, Rgb colour, int scale = 1);

  private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// Width in pixels of a label (6 pixels a character at scale 1, no trailing gap).
int LabelWidth(std::string_view text, int scale = 1);
// Rows of the embedded glyph of c, bit 0 the leftmost column; blank outside 32-126.
std::array<uint8_t, 7> GlyphRows(char c);

// Whole file images: rows bottom-up, each padded to 4 bytes.
std::vector<uint8_t> EncodeBmp24(const Picture& picture);
std::vector<uint8_t> EncodeBmp8(const std::vector<uint8_t>& indices, int width, int height,
                                const Palette& palette);
// The picture in game colours (NearestGameIndex of every pixel), top row first.
std::vector<uint8_t> ToGameIndices(const Picture& picture);

void WriteBmp24(const std::filesystem::path& path, const Picture& picture);
// The picture mapped onto the game palette.
void WriteBmp8(const std::filesystem::path& path, const Picture& picture);
void WriteBmp8(const std::filesystem::path& path, const std::vector<uint8_t>& indices, int width, int height,
               const Palette& palette);

}  // namespace demodata
