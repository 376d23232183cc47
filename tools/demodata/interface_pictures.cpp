// The font sheets, the pointer, the loading and waiting pictures and the
// software renderer's light map.
#include <string>

#include "tools/demodata/bmp_writer.h"
#include "tools/demodata/data_paths.h"
#include "tools/demodata/demodata.h"

namespace demodata {
namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kFirstGlyph = 32;
constexpr int kGlyphCount = 95;  // 32-126

// One row of cells from the space character on; the 5 x 7 glyph sits one
// pixel in from the left and centred in the cell's height. Black is transparent.
Picture FontSheet(int cellWidth, int cellHeight, Rgb colour) {
    Picture sheet(cellWidth * kGlyphCount, cellHeight);
    const int top = (cellHeight - 7) / 2;
    for (int i = 0; i < kGlyphCount; ++i) {
        sheet.DrawLabel(i * cellWidth + 1, top, std::string(1, static_cast<char>(kFirstGlyph + i)), colour);
    }
    return sheet;
}

// An arrow with its tip at (0, 0): white with a dark grey edge on black.
Picture Pointer() {
    constexpr const char* kShape[] = {
        "#...........", "##..........", "###.........", "####........", "#####.......",
        "######......", "#######.....", "########....", "#########...", "##########..",
        "###########.", "############", "#######.....", "###.####....", "##..####....",
        "#....####...", ".....####...", "......####..", "......####..", ".......##...",
    };
    constexpr int kWidth = 12, kHeight = 20;
    const Rgb edge{51, 51, 51}, body{255, 255, 255};
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight && kShape[y][x] == '#';
    };
    Picture arrow(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!inside(x, y)) continue;
            const bool border =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            arrow.At(x, y) = border ? edge : body;
        }
    }
    return arrow;
}

// A full-screen picture over the sea: the game's name and one line of text.
Picture Notice(const std::string& text) {
    Picture picture(kScreenWidth, kScreenHeight);
    picture.VerticalGradient({10, 40, 90}, {0, 100, 150});
    picture.FillRect(0, 300, kScreenWidth, 180, {20, 60, 110});
    picture.DrawCentredLabel(150, "TIDEWAKE", {255, 255, 255}, 8);
    picture.DrawCentredLabel(260, text, {255, 255, 153}, 3);
    picture.FrameRect(8, 8, kScreenWidth - 16, kScreenHeight - 16, {153, 204, 255});
    return picture;
}

void WriteInterfacePictures(const std::filesystem::path& install) {
    const std::filesystem::path interface = InterfaceDir(install);
    WriteBmp8(interface / "ntext7x13.bmp", FontSheet(7, 13, {255, 255, 255}));
    WriteBmp8(interface / "greentext7x13.bmp", FontSheet(7, 13, {51, 255, 51}));
    WriteBmp8(interface / "graytext7x13.bmp", FontSheet(7, 13, {153, 153, 153}));
    WriteBmp8(interface / "Sfont.bmp", FontSheet(7, 11, {255, 255, 204}));
    WriteBmp8(interface / "point.bmp", Pointer());

    const Picture loading = Notice("Loading...");
    const Picture waiting = Notice("Waiting for the other anglers...");
    WriteBmp8(ObjectDir(install, "PLAY", "8") / "loading.bmp", loading);
    WriteBmp8(ObjectDir(install, "PLAY", "8") / "waiting.bmp", waiting);
    WriteBmp24(ObjectDir(install, "PLAY", "24") / "loading.bmp", loading);
    WriteBmp24(ObjectDir(install, "PLAY", "24") / "waiting.bmp", waiting);

    // Light map: 16 levels across, one row per colour, row c counted from the top.
    std::vector<uint8_t> lightMap(16 * 256);
    for (int c = 0; c < 256; ++c) {
        for (int k = 0; k < 16; ++k) lightMap[c * 16 + k] = ShadeIndex(c, k);
    }
    WriteBmp8(ObjectDir(install, "PLAY", "8") / "PAL.BMP", lightMap, 16, 256, GamePalette());
}

const DemoWriterRegistration kRegistration("interface pictures", WriteInterfacePictures);

}  // namespace
}  // namespace demodata
