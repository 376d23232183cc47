// The heads-up panels' pictures in the "play" object folder, both depths: the
// drag panel (frame, cast button, fish-finder screen, drag lamps, clock digits
// and readout labels) and the angler panel (the angler at the reel in two
// frame sets, the sail and the tension bar). Sizes follow where the panels
// draw them: the drag panel is 100 x 150 at the top right, the angler panel's
// frames stand at (10, 0), the sail at (186, 24), the bar at (13, 55).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/demodata/bmp_writer.h"
#include "tools/demodata/data_paths.h"
#include "tools/demodata/demodata.h"

namespace demodata {
namespace {

constexpr Rgb kPanelBlue{24, 52, 96};
constexpr Rgb kPanelEdge{153, 204, 255};
constexpr Rgb kDarkFill{12, 16, 24};
constexpr Rgb kText{255, 255, 204};
constexpr Rgb kDigitGreen{102, 255, 102};

void Disc(Picture& p, int cx, int cy, int r, Rgb colour) {
    for (int y = -r; y <= r; ++y) {
        for (int x = -r; x <= r; ++x) {
            if (x * x + y * y <= r * r) p.Set(cx + x, cy + y, colour);
        }
    }
}

void Ring(Picture& p, int cx, int cy, int r, Rgb colour) {
    for (int y = -r; y <= r; ++y) {
        for (int x = -r; x <= r; ++x) {
            const int d = x * x + y * y;
            if (d <= r * r && d > (r - 1) * (r - 1)) p.Set(cx + x, cy + y, colour);
        }
    }
}

void Line(Picture& p, int x0, int y0, int x1, int y1, Rgb colour, int thickness = 1) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps;
        const int y = y0 + (y1 - y0) * i / steps;
        p.FillRect(x, y, thickness, thickness, colour);
    }
}

// The panel's frame: a window is left clear (black) where the button or the
// finder shows through.
Picture DragFrame() {
    Picture p(100, 150);
    p.FillRect(0, 0, 100, 150, kPanelBlue);
    p.FrameRect(0, 0, 100, 150, kPanelEdge);
    Disc(p, 57, 69, 37, Rgb{});
    Ring(p, 57, 69, 38, kPanelEdge);
    p.DrawLabel(60, 6, "DRAG", kText);
    p.FillRect(38, 128, 46, 15, kDarkFill);
    p.DrawLabel(58, 132, ":", kDigitGreen);
    return p;
}

Picture CastButton(Rgb face, Rgb rim) {
    Picture p(84, 88);
    Disc(p, 42, 45, 36, rim);
    Disc(p, 42, 45, 32, face);
    p.DrawLabel(42 - LabelWidth("CAST", 2) / 2, 38, "CAST", kText, 2);
    return p;
}

Picture FinderScreen() {
    Picture p(74, 74);
    Disc(p, 37, 37, 36, Rgb{8, 48, 24});
    Ring(p, 37, 37, 34, Rgb{40, 140, 70});
    Ring(p, 37, 37, 17, Rgb{30, 110, 55});
    Line(p, 37, 3, 37, 71, Rgb{30, 110, 55});
    Line(p, 3, 37, 71, 37, Rgb{30, 110, 55});
    // The boat at the centre, heading up.
    Line(p, 37, 33, 35, 40, Rgb{255, 204, 0});
    Line(p, 37, 33, 39, 40, Rgb{255, 204, 0});
    return p;
}

Picture Lamp(int level) {
    Picture p(9, 9);
    const Rgb colour{static_cast<uint8_t>(160 + level * 19), static_cast<uint8_t>(40 + level * 30), 20};
    Disc(p, 4, 4, 4, Rgb{60, 20, 12});
    Disc(p, 4, 4, 3, colour);
    return p;
}

Picture Digit(const std::string& glyph) {
    Picture p(8, 11, kDarkFill);
    p.DrawLabel(1, 2, glyph, kDigitGreen);
    return p;
}

Picture Label(const std::string& text) {
    Picture p(LabelWidth(text) + 2, 11);
    p.DrawLabel(1, 2, text, kText);
    return p;
}

// The angler seen from behind in the chair, the rod raised by the crank
// phase; with the hands on the reel in the second set.
Picture AnglerFrame(int index, bool handsOnReel) {
    Picture p(170, 54);
    p.FillRect(4, 4, 162, 46, Rgb{20, 40, 80});
    p.FrameRect(4, 4, 162, 46, kPanelEdge);
    const double phase = index / 80.0 * 6.283185307;
    const int bodyX = 40;
    p.FillRect(bodyX - 8, 24, 16, 22, Rgb{200, 60, 40});   // shirt
    Disc(p, bodyX, 18, 6, Rgb{230, 180, 140});             // head
    p.FillRect(bodyX - 7, 11, 14, 4, Rgb{240, 240, 240});  // cap
    const int tipX = 150;
    const int tipY = 14 + static_cast<int>(8.0 * std::sin(phase));
    Line(p, bodyX + 6, 38, tipX, tipY, Rgb{90, 70, 40}, 2);  // rod
    const int reelX = bodyX + 20;
    Disc(p, reelX, 34, 4, Rgb{190, 190, 200});
    const int handX = handsOnReel ? reelX + static_cast<int>(4.0 * std::cos(phase)) : bodyX + 12;
    const int handY = handsOnReel ? 34 + static_cast<int>(4.0 * std::sin(phase)) : 36;
    Line(p, bodyX + 6, 28, handX, handY, Rgb{230, 180, 140}, 2);  // arm
    return p;
}

// The sail turns through 24 positions.
Picture Sail(int index) {
    Picture p(34, 30);
    const double angle = index / 24.0 * 6.283185307;
    const int cx = 17, cy = 15;
    Ring(p, cx, cy, 13, Rgb{153, 204, 255});
    for (int blade = 0; blade < 3; ++blade) {
        const double a = angle + blade * 2.094395102;
        Line(p, cx, cy, cx + static_cast<int>(12.0 * std::cos(a)), cy + static_cast<int>(12.0 * std::sin(a)),
             Rgb{255, 255, 255}, 2);
    }
    return p;
}

Picture TensionBar() {
    Picture p(210, 9);
    p.FrameRect(0, 0, 210, 9, kPanelEdge);
    p.FillRect(1, 1, 208, 7, kDarkFill);
    p.FillRect(113, 0, 1, 9, kText);  // the centre, at screen column 126
    return p;
}

void WriteBoth(const std::filesystem::path& install, const std::string& name, const Picture& picture) {
    WriteBmp8(ObjectDir(install, "PLAY", "8") / name, picture);
    WriteBmp24(ObjectDir(install, "PLAY", "24") / name, picture);
}

std::string Numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

void WritePanelPictures(const std::filesystem::path& install) {
    WriteBoth(install, "drgBAR1.bmp", DragFrame());
    WriteBoth(install, "drgBAR2.bmp", CastButton(Rgb{40, 90, 170}, Rgb{153, 204, 255}));
    WriteBoth(install, "drgBAR3.bmp", CastButton(Rgb{70, 130, 220}, Rgb{255, 255, 153}));
    WriteBoth(install, "drgBAR4.bmp", FinderScreen());
    for (int i = 1; i <= 5; ++i) WriteBoth(install, Numbered("drgLAMP%d.bmp", i), Lamp(i));
    for (int i = 0; i <= 9; ++i) WriteBoth(install, Numbered("drg%d.bmp", i), Digit(std::to_string(i)));
    WriteBoth(install, "drgminus.bmp", Digit("-"));
    WriteBoth(install, "drgLen1.bmp", Label("LINE"));
    WriteBoth(install, "drgLen2.bmp", Label("DEPTH"));
    WriteBoth(install, "drgLen3.bmp", Label("FT"));
    for (int i = 1; i <= 80; ++i) {
        WriteBoth(install, Numbered("MA%04d.BMP", i), AnglerFrame(i - 1, false));
        WriteBoth(install, Numbered("MAA%04d.BMP", i), AnglerFrame(i - 1, true));
    }
    for (int i = 0; i < 24; ++i) WriteBoth(install, Numbered("sail-%02d.BMP", i), Sail(i));
    WriteBoth(install, "TensBar.bmp", TensionBar());
    WriteBoth(install, "TensRed.bmp", Picture(1, 7, Rgb{230, 30, 30}));
}

const DemoWriterRegistration kRegistration("panel pictures", WritePanelPictures);

}  // namespace
}  // namespace demodata
