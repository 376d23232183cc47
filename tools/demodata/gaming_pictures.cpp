// The pictures of the in-game screens: the play menu with its four pages and
// thirteen maps, the messages, help pages, the tag-and-release question, the
// result boards, the capture screen and the goodbye pages, every button's
// hover and pressed picture, in "gaming\" (24-bit) and "gaming\256bmp\"
// (8-bit, game palette). Each sprite's first picture is the largest loaded
// into it; positions follow the screens' button tables.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/demodata/bmp_writer.h"
#include "tools/demodata/data_paths.h"
#include "tools/demodata/demodata.h"

namespace demodata {
namespace {

// The builder functions each compose one Picture in memory from filled boxes, frames and labels,
// and WriteGamingPictures hands the results to Output::Write, which stores each of them in both
// colour depths. Coordinates come in several systems: the play menu's pages are given relative to
// the menu's origin and shifted by PanelButton or by hand, messages are relative to their own
// corner, and the full-screen pictures use screen positions. A button often exists twice, once
// drawn into its page and once as a separate pressed or hover picture, so the two sizes have to be
// changed together. The order of the writes does not matter, since no picture is read back.
const Rgb kPanel{16, 40, 80};
const Rgb kFrame{153, 204, 255};
const Rgb kTitle{255, 255, 153};
const Rgb kText{255, 255, 255};
const Rgb kButton{0, 102, 153};
const Rgb kButtonEdge{102, 204, 255};
// Also the colour of hover outlines, of the focus bar and of the chosen lure's frame.
const Rgb kPressed{255, 204, 51};
const Rgb kPressedText{51, 20, 8};
const Rgb kSea{20, 80, 160};
const Rgb kLand{120, 170, 70};
const Rgb kSand{220, 200, 120};

// The play menu's panel lies this far right and down of its origin, which is
// the centred 520 x 380 rectangle's corner (60, 50).
constexpr int kPanelX = 12, kPanelY = 31;
// The size of the blend picture and its mask. The 496 x 340 pages fit inside it at their offset,
// ending at column 508 and row 371.
constexpr int kMenuW = 520, kMenuH = 380;

// The pair of target directories. A picture goes into both under the same name, so the two sets
// cannot drift apart.
struct Output {
    std::filesystem::path dir24;
    std::filesystem::path dir8;
    void Write(const std::string& name, const Picture& picture) const {
        WriteBmp24(dir24 / name, picture);
        WriteBmp8(dir8 / name, picture);
    }
};

// A labelled button box, rect given as left, top, right, bottom in the picture.
void ButtonBox(Picture& p, int l, int t, int r, int b, const std::string& label, bool pressed = false) {
    // Right and bottom are exclusive: the box from 326 to 389 is 63 pixels wide.
    p.FillRect(l, t, r - l, b - t, pressed ? kPressed : kButton);
    p.FrameRect(l, t, r - l, b - t, pressed ? kText : kButtonEdge);
    const int w = LabelWidth(label);
    // Centres the label, whose glyphs are 7 rows high: in a box 11 rows high it starts 2 rows
    // down. A label too wide for its box starts one pixel from the left edge instead of outside
    // it.
    p.DrawLabel(l + std::max(1, (r - l - w) / 2), t + std::max(1, (b - t - 7) / 2), label,
                pressed ? kPressedText : kText);
}

// A whole picture that is one button face.
Picture Face(int w, int h, const std::string& label, bool pressed) {
    // The box covers the whole picture, so no background shows around it.
    Picture p(w, h);
    ButtonBox(p, 0, 0, w, h, label, pressed);
    return p;
}

// A hover picture: a bright outline with the label, black (transparent) inside.
Picture Outline(int w, int h, const std::string& label) {
    Picture p(w, h);
    p.FrameRect(0, 0, w, h, kPressed);
    // A second frame one pixel further in doubles the thickness of the outline.
    p.FrameRect(1, 1, w - 2, h - 2, kPressed);
    // Starting at column 3 or later keeps a wide label clear of the two-pixel outline.
    if (!label.empty()) p.DrawLabel(std::max(3, (w - LabelWidth(label)) / 2), (h - 7) / 2, label, kPressed);
    return p;
}

// The background shared by the play menu's pages. The title stands at the bottom left, which
// leaves the top free for contents such as the map's sea, which starts at row 0.
Picture PanelBase(int w, int h, const std::string& title) {
    Picture p(w, h, kPanel);
    p.FrameRect(0, 0, w, h, kFrame);
    if (!title.empty()) p.DrawLabel(8, h - 14, title, kTitle);
    return p;
}

// Converts a rectangle relative to the play menu's origin into panel-picture coordinates.
void PanelButton(Picture& p, int l, int t, int r, int b, const std::string& label) {
    // The BACK button at (442, 344, 497, 360), for example, lands at (430, 313, 485, 329) in the
    // picture.
    ButtonBox(p, l - kPanelX, t - kPanelY, r - kPanelX, b - kPanelY, label);
}

// The index ties together the name, the colour in kBaitColours and the number in the file names,
// so the two tables must keep the same order.
const char* const kBaitNames[12] = {"Blue Skirt",   "Green Jet",     "Red Head",   "Purple Plug",
                                    "Silver Spoon", "Yellow Tail",   "Pink Squid", "Black Bullet",
                                    "Orange Kona",  "White Feather", "Zebra Plug", "Gold Popper"};
const Rgb kBaitColours[12] = {{40, 120, 255},  {40, 200, 80},   {230, 40, 40},   {150, 60, 200},
                              {200, 200, 210}, {250, 220, 40},  {250, 120, 180}, {60, 60, 70},
                              {250, 140, 30},  {240, 240, 240}, {180, 180, 120}, {220, 180, 40}};

// A lure standing in its slot: 62 x 132.
// The chosen one has a bright frame, the panel's own a plain one.
Picture BaitPicture(int i, Rgb frame = kPressed) {
    // The background stays black, which BaitPanel relies on when it copies the lure without its
    // surroundings.
    Picture p(62, 132);
    p.FrameRect(0, 0, 62, 132, frame);
    p.FrameRect(1, 1, 60, 130, frame);
    const Rgb c = kBaitColours[i];
    p.FillRect(24, 14, 14, 44, c);                                                   // head
    // Seven strands, 3 pixels apart, with lengths that repeat as 44, 50 and 56 for an uneven hem.
    for (int s = 0; s < 7; ++s) p.FillRect(20 + s * 3, 58, 2, 44 + (s % 3) * 6, c);  // skirt
    p.FillRect(29, 104, 4, 14, {200, 200, 200});                                     // hook
    // The number shown counts from 1, although the index and the file names count from 0.
    p.DrawLabel(6, 4, std::to_string(i + 1), kText);
    return p;
}

Picture BaitPanel() {
    Picture p = PanelBase(496, 340, "BAIT - choose a lure, F1 closes");
    // The slots as left, top, right, bottom relative to the menu's origin. The drawing below uses
    // the left and top values; the size comes from the bait picture.
    const int rects[12][4] = {{29, 43, 89, 168},    {108, 43, 158, 168},  {187, 43, 248, 168},
                              {266, 43, 327, 168},  {345, 43, 406, 168},  {424, 43, 485, 168},
                              {29, 182, 89, 306},   {108, 182, 158, 306}, {187, 182, 248, 306},
                              {266, 182, 327, 306}, {345, 182, 406, 306}, {424, 182, 485, 306}};
    for (int i = 0; i < 12; ++i) {
        // The first slot gives x = 29 - 12 = 17 and y = 43 - 5 - 31 = 7. Moving the lures up by 5
        // makes room for their 132 rows: the first row ends at 139 and the second starts at 146.
        const int x = rects[i][0] - kPanelX, y = rects[i][1] - 5 - kPanelY;
        const Picture bait = BaitPicture(i, kFrame);
        // Copies pixel by pixel and leaves out pure black, so the panel's colour shows between the
        // parts of the lure.
        for (int yy = 0; yy < bait.Height(); ++yy)
            for (int xx = 0; xx < bait.Width(); ++xx)
                if (!(bait.At(xx, yy) == Rgb{})) p.Set(x + xx, y + yy, bait.At(xx, yy));
    }
    PanelButton(p, 442, 344, 497, 360, "BACK");
    return p;
}

// One of the thirteen maps: sea with its land areas on the left, the fish
// finder and the catch list on the right.
struct LandArea {
    // Edges relative to the menu's origin, right and bottom exclusive; MapPanel shifts them into
    // the picture.
    int l, t, r, b;
};
// Draws from back to front: sea, wave marks, land, then the frame, so that land reaching the edge
// of the sea does not cover the frame.
Picture MapPanel(const std::string& place, const std::vector<LandArea>& land) {
    Picture p = PanelBase(496, 340, "MAP - " + place);
    // Sea area: origin-relative 14..291 x 27..306.
    p.FillRect(14 - kPanelX, 0, 291 - 14, 306 - kPanelY, kSea);
    // One dot every 30 columns and 24 rows, with every second row shifted by 15 columns.
    for (int y = 0; y < 306 - kPanelY; y += 24)
        for (int x = 14 - kPanelX; x < 291 - kPanelX; x += 30)
            p.Set(x + (y / 24 % 2) * 15, y + 8, {60, 130, 210});
    for (const LandArea& a : land) {
        // The upper edge is cut off at the panel's top and the height is measured from the same
        // place. The area {176, 27, 291, 306} becomes x = 164, y = 0, 115 wide and 275 high;
        // without the cut its height would be 4 rows too much.
        p.FillRect(a.l - kPanelX, std::max(0, a.t - kPanelY), a.r - a.l, a.b - std::max(a.t, kPanelY), kSand);
        // The green lies 3 pixels inside the sand on all four sides, which leaves a beach. Where
        // areas overlap, the later one's beach runs across the earlier one's green.
        p.FillRect(a.l - kPanelX + 3, std::max(0, a.t - kPanelY) + 3, a.r - a.l - 6,
                   a.b - std::max(a.t, kPanelY) - 6, kLand);
    }
    p.FrameRect(14 - kPanelX, 0, 291 - 14, 306 - kPanelY, kFrame);
    // Fish finder: screen 372..537 x 102..168, that is 300..465 x 21..87 here.
    p.DrawLabel(300, 8, "FISH FINDER", kTitle);
    // The box leaves a margin of 2 pixels to the left of and above the finder's area, and its
    // frame is drawn on the outermost pixels.
    p.FillRect(298, 19, 174, 70, {0, 30, 20});
    p.FrameRect(298, 19, 174, 70, {51, 255, 51});
    p.DrawLabel(300, 112, "ANGLER", kTitle);
    p.DrawLabel(390, 112, "CLUB", kTitle);
    p.DrawLabel(300, 152, "RECENT CATCHES", kTitle);
    p.DrawLabel(300, 240, "Click the sea to go there,", kText);
    p.DrawLabel(300, 252, "or steer with the arrows.", kText);
    PanelButton(p, 442, 344, 497, 360, "BACK");
    return p;
}

Picture FishPanel() {
    Picture p = PanelBase(496, 340, "FISH BOARD - your kept fish");
    // The two arrows end at column 494, just inside the 496-pixel panel.
    PanelButton(p, 482, 269, 506, 287, "^");
    PanelButton(p, 482, 290, 506, 308, "v");
    PanelButton(p, 442, 344, 497, 360, "BACK");
    return p;
}

// The variant for single omits the photo button and moves the other two up by 35 rows, half the
// 70-row distance between buttons: their tops are then 122 and 192 instead of 157 and 227.
Picture MenuPanel(bool single) {
    Picture p = PanelBase(496, 340, "MENU");
    const int shift = single ? 35 : 0;
    if (!single) PanelButton(p, 178, 87, 371, 108, "PHOTO OF THE LAST FISH");
    PanelButton(p, 178, 157 - shift, 371, 178 - shift, single ? "QUIT FISHING" : "RETURN TO MAIN MENU");
    PanelButton(p, 178, 227 - shift, 371, 248 - shift, "EXIT THE GAME");
    PanelButton(p, 442, 344, 497, 360, "BACK");
    return p;
}

// The tab bar: the four tabs with one of them lit.
Picture TabBar(int lit) {
    Picture p(350, 30);
    // Five edges bound four tabs. Each tab stops one pixel short of the next edge, so the first
    // covers columns 0 to 94 and column 95 stays empty as a gap.
    const int edges[5] = {0, 96, 184, 267, 346};
    const char* names[4] = {"BAIT F1", "MAP F2", "FISH F3", "MENU F4"};
    // The lit tab uses the pressed colours; lit counts from 0 in the order of the names.
    for (int i = 0; i < 4; ++i) ButtonBox(p, edges[i], 2, edges[i + 1] - 1, 27, names[i], i == lit);
    return p;
}

// The common base of the result boards, the capture screen and the goodbye pages. The frame lies 4
// pixels inside the edge on each side.
Picture FullScreen(const std::string& title, Rgb top, Rgb bottom) {
    Picture p(640, 480);
    p.VerticalGradient(top, bottom);
    p.FrameRect(4, 4, 632, 472, kFrame);
    p.DrawCentredLabel(24, title, kTitle, 3);
    return p;
}

// A result board: title, the board window at (86, 140) 442 x 273, the thumb
// track at x 532..555, y 156..382, and the buttons on the right.
Picture ResultBoard(const std::string& title, bool final) {
    Picture p = FullScreen(title, {10, 40, 90}, {0, 70, 120});
    // The black area is 2 pixels larger than the board window on each side, and the frame on the
    // next line lies another 2 pixels further out.
    p.FillRect(84, 138, 446, 277, {0, 0, 0});
    p.FrameRect(82, 136, 450, 281, kFrame);
    // The visible groove is 12 pixels wide and stands in the middle of the wider track area.
    p.FillRect(538, 156, 12, 226, {40, 60, 90});
    ButtonBox(p, 535, 139, 554, 154, "^");
    ButtonBox(p, 535, 398, 554, 414, "v");
    // A day's board offers NEXT in the middle place; the final board puts MENU there and adds NEW
    // above it.
    if (final) {
        ButtonBox(p, 594, 351, 630, 382, "NEW");
        ButtonBox(p, 594, 394, 630, 426, "MENU");
    } else {
        ButtonBox(p, 594, 394, 630, 426, "NEXT");
    }
    // The lowest button changes its meaning too: QUIT on the final board, NEW on a day's board.
    ButtonBox(p, 594, 436, 630, 468, final ? "QUIT" : "NEW");
    p.DrawLabel(90, 440, final ? "Final standings of the tournament" : "Results of the day", kText);
    return p;
}

// A message, 320 x 160: its lines and its buttons (relative to its corner).
Picture Message(const std::vector<std::string>& lines, const std::string& first, const std::string& second) {
    Picture p(320, 160, {20, 30, 60});
    p.FrameRect(0, 0, 320, 160, kFrame);
    p.FrameRect(2, 2, 316, 156, kButtonEdge);
    // Lines are 12 rows apart, starting at row 12. An empty string draws no text but still takes
    // its row, which is how callers leave a gap below the heading.
    int y = 12;
    for (const std::string& line : lines) {
        p.DrawLabel(12, y, line, kText);
        y += 12;
    }
    // The faces lie where the pressed pictures are drawn: (196, 121) and (239, 121).
    if (!first.empty()) ButtonBox(p, 196, 121, 223, 132, first);
    // This face measures 52 x 18 and the first one 27 x 11, the same as the pressed pictures
    // bokc.bmp and bnoc.bmp, and bhelpc.bmp and byesc.bmp. An empty label leaves its button out.
    if (!second.empty()) ButtonBox(p, 239, 121, 291, 139, second);
    return p;
}

Picture HelpPage(const std::string& title, const std::vector<std::string>& lines) {
    Picture p(400, 260, {10, 40, 40});
    p.FrameRect(0, 0, 400, 260, kFrame);
    p.DrawLabel(12, 10, "HELP: " + title, kTitle);
    int y = 32;
    for (const std::string& line : lines) {
        p.DrawLabel(12, y, line, kText);
        y += 14;
    }
    ButtonBox(p, 314, 211, 349, 226, "OK");
    return p;
}

// Draws a fish facing left, scaled to the given size, on a black background.
Picture FishPicture(Rgb body, int w, int h, const std::string& label) {
    Picture p(w, h);
    const int cy = h / 2;
    for (int x = 8; x < w - 16; ++x) {
        // Half the body's height in this column, falling off evenly from the middle. For 160 x 60
        // it is 20 at column 80 and 20 - 72 * 20 / 80 = 2 at column 8; the minimum of 2 keeps the
        // ends from thinning out to nothing.
        const int half = std::max(2, (h / 3) - std::abs(x - w / 2) * (h / 3) / (w / 2));
        p.FillRect(x, cy - half, 1, 2 * half, body);
    }
    // The tail starts one column before the body ends, so the two join without a gap.
    p.FillRect(w - 18, cy - h / 3, 10, 2 * (h / 3), body);  // tail
    p.FillRect(0, cy - 1, 10, 2, body);                     // bill
    p.DrawLabel(2, 1, label, kText);
    return p;
}

struct Species {
    const char* board;    // fish-board picture
    const char* message;  // message picture
    // Drawn on the fish-board picture; the message picture gets no label.
    const char* label;
    Rgb colour;
};
// The two file names of a species are often spelled differently, such as "bluemarline.bmp" and
// "mblue marlin.bmp", so neither can be derived from the other or from the label.
const Species kSpecies[18] = {
    {"whiteshark.bmp", "mWhite shark.bmp", "White Shark", {170, 170, 180}},
    {"bluemarline.bmp", "mblue marlin.bmp", "Blue Marlin", {40, 80, 200}},
    {"sailfish.bmp", "msailfish.bmp", "Sailfish", {60, 90, 170}},
    {"swordfish.bmp", "mswordfish.bmp", "Swordfish", {90, 90, 120}},
    {"bluefintuna.bmp", "mbluefin tuna.bmp", "Bluefin Tuna", {30, 50, 110}},
    {"Wahoo.bmp", "mwahoo.bmp", "Wahoo", {80, 130, 170}},
    {"mahimahi.bmp", "mmahi.bmp", "Mahi Mahi", {200, 200, 40}},
    {"Bonefish.bmp", "mbonefish.bmp", "Bonefish", {190, 200, 200}},
    {"Bluefish.bmp", "mbluefish.bmp", "Bluefish", {70, 120, 160}},
    {"tarpon.bmp", "mtarpon.bmp", "Tarpon", {200, 210, 220}},
    {"blackmarline.bmp", "mblack marlin.bmp", "Black Marlin", {40, 40, 60}},
    {"stripedmarlin.bmp", "mstriped marlin.bmp", "Striped Marlin", {60, 100, 190}},
    {"whitemarlin.bmp", "mwhite marlin.bmp", "White Marlin", {150, 170, 200}},
    {"longbill.bmp", "mlongbill spearfish.bmp", "Longbill", {70, 90, 150}},
    {"shortbill.bmp", "mshortbill spearfish.bmp", "Shortbill", {80, 100, 160}},
    {"mako.bmp", "mmako.bmp", "Mako", {60, 80, 140}},
    {"tigershark.bmp", "mtiger shark.bmp", "Tiger Shark", {140, 130, 100}},
    {"blueshark.bmp", "mblue shark.bmp", "Blue Shark", {50, 90, 200}},
};

// One map: its file name, the place name for the title, and its land areas relative to the menu's
// origin.
struct Place {
    const char* map;
    const char* name;
    std::vector<LandArea> land;
};

// Writes the complete set in one pass, using the builders above and composing one-off pictures on
// the spot.
void WriteGamingPictures(const std::filesystem::path& install) {
    const Output out{GamingDir(install), Gaming256Dir(install)};

    // Sprites' first pictures and the other fixed-size pictures.
    out.Write("top.bmp", Picture(520, 100));
    out.Write("center.bmp", FullScreen("", {0, 0, 8}, {0, 0, 8}));
    out.Write("ramp.bmp", Picture(260, 44));
    out.Write("click.bmp", Picture(260, 132));
    {
        Picture own(8, 8, {255, 255, 0});
        own.FrameRect(0, 0, 8, 8, {255, 102, 0});
        out.Write("otherpoint.bmp", own);
        Picture other(8, 8, {255, 51, 51});
        other.FrameRect(0, 0, 8, 8, {255, 255, 255});
        out.Write("mypoint.bmp", other);
        out.Write("mapfish.bmp", Picture(10, 6, {51, 255, 51}));
        Picture thumb(16, 12, {200, 200, 220});
        thumb.FrameRect(0, 0, 16, 12, kText);
        out.Write("lscrollpoint.bmp", thumb);
    }
    {
        // The board is much taller than its contents: the lowest slot frame ends at row 489 of
        // 900.
        Picture board(498, 900);
        // The top left corners of the eight slots, two columns 230 apart and four rows 115 apart.
        const int slots[8][2] = {{30, 40},  {260, 40},  {30, 155}, {260, 155},
                                 {30, 270}, {260, 270}, {30, 385}, {260, 385}};
        // Each frame starts 4 pixels outside its slot and is 212 x 108, which leaves 204 x 100 for
        // the slot itself.
        for (const auto& s : slots) board.FrameRect(s[0] - 4, s[1] - 4, 212, 108, {60, 90, 140});
        board.DrawLabel(30, 12, "KEPT FISH - 8 places", kTitle);
        out.Write("fishboard.bmp", board);
    }
    // With 1380 rows this picture is far taller than the 273-row window of the result boards.
    out.Write("result.bmp", Picture(450, 1380));
    out.Write("gchatboard.bmp", PanelBase(420, 50, ""));
    out.Write("albumboard.bmp", Picture(640, 480, {8, 8, 16}));
    {
        Picture photo(240, 180, {10, 50, 90});
        photo.FrameRect(0, 0, 240, 180, kFrame);
        photo.DrawCentredLabel(84, "no photo yet", kText);
        out.Write("capboard.bmp", photo);
    }

    // The play menu: blend picture and mask, tab bars, pages and maps.
    {
        // Both pictures are a single flat colour and cover the whole menu rectangle, not just the
        // page inside it.
        Picture blend(kMenuW, kMenuH, {8, 20, 44});
        Picture mask(kMenuW, kMenuH, {200, 200, 200});
        out.Write("blendbait.bmp", blend);
        out.Write("blend.bmp", mask);
        // Where file names ignore case, this replaces the file just written; as the picture is the
        // same, nothing is lost.
        out.Write("Blend.bmp", mask);
    }
    // The argument is the position of the lit tab, so the four bars follow the order bait, map,
    // fish, menu.
    out.Write("bbait.bmp", TabBar(0));
    out.Write("bmap.bmp", TabBar(1));
    out.Write("bfish.bmp", TabBar(2));
    out.Write("bmenu.bmp", TabBar(3));
    out.Write("bait.bmp", BaitPanel());
    out.Write("fish.bmp", FishPanel());
    out.Write("menu.bmp", MenuPanel(false));
    // The variant without the photo button, with QUIT FISHING in place of RETURN TO MAIN MENU.
    out.Write("menuf.bmp", MenuPanel(true));
    // Neighbouring areas of one coast overlap by a few rows, such as 139 and 144 at Cabo San
    // Lucas, so no strip of water shows between them. A top of 27 or a bottom of 306 means that
    // the land runs to the edge of the sea.
    const Place places[13] = {
        {"01sandiego.bmp", "San Diego", {{176, 27, 291, 306}}},
        {"02cabo.bmp", "Cabo San Lucas", {{176, 27, 291, 144}, {230, 139, 291, 198}}},
        {"03miami.bmp", "Miami", {{14, 27, 127, 306}}},
        {"04sanjuan.bmp", "San Juan", {{14, 193, 291, 306}}},
        {"05saint.bmp", "Saint-Lonis", {{176, 27, 291, 306}}},
        {"06cape.bmp", "Cape of Good Hope", {{14, 27, 291, 144}}},
        {"07phuket.bmp", "Phuket", {{14, 27, 181, 144}, {14, 139, 127, 198}, {14, 193, 73, 252}}},
        {"08barrow.bmp", "Barrow Island", {{68, 85, 181, 252}}},
        {"09sydney.bmp", "Sydney", {{14, 27, 181, 144}, {14, 140, 127, 252}, {14, 247, 73, 306}}},
        {"10bay.bmp", "Bay of Plenty", {{14, 193, 291, 306}}},
        {"11kauai.bmp", "Kauai Island", {{14, 247, 73, 306}, {122, 85, 235, 252}}},
        {"12carns.bmp",
         "Cairns",
         {{14, 27, 73, 144}, {14, 139, 127, 198}, {14, 193, 181, 252}, {14, 248, 291, 306}}},
        {"13papeete.bmp", "Papeete", {{14, 27, 73, 90}, {122, 85, 235, 198}}},
    };
    for (const Place& place : places) out.Write(place.map, MapPanel(place.name, place.land));

    // Bait pictures and their names.
    for (int i = 0; i < 12; ++i) {
        // Large enough for the longest name made here, "baitname11.bmp", with its terminating
        // zero.
        char name[32];
        std::snprintf(name, sizeof name, "bait%02d.bmp", i);
        // Without a second argument the lure gets the bright frame, unlike the plain ones in
        // BaitPanel.
        out.Write(name, BaitPicture(i));
        std::snprintf(name, sizeof name, "baitname%02d.bmp", i);
        Picture label(100, 18, {40, 40, 40});
        label.FrameRect(0, 0, 100, 18, kPressed);
        label.DrawLabel(4, 5, kBaitNames[i], kText);
        out.Write(name, label);
    }

    // Button pictures: pressed faces and hover outlines, sized to their places.
    out.Write("bbackc.bmp", Face(56, 20, "BACK", true));
    out.Write("bupc.bmp", Face(24, 20, "^", true));
    out.Write("bdownc.bmp", Face(24, 20, "v", true));
    // The stem of the file names: "r" is appended for the hover picture and "c" for the pressed
    // one.
    const std::pair<const char*, const char*> menuButtons[] = {{"bphoto", "PHOTO OF THE LAST FISH"},
                                                               {"bquit", "RETURN TO MAIN MENU"},
                                                               {"bquitfishing", "QUIT FISHING"},
                                                               {"bexit", "EXIT THE GAME"}};
    for (const auto& [stem, label] : menuButtons) {
        out.Write(std::string(stem) + "r.bmp", Outline(258, 40, ""));
        Picture pressed(258, 40);
        // The face is 193 x 21, as large as the buttons that MenuPanel draws, and stands 32
        // columns and 10 rows inside the picture. The hover picture has the same outer size, so
        // both can share one position.
        ButtonBox(pressed, 32, 10, 225, 31, label, true);
        out.Write(std::string(stem) + "c.bmp", pressed);
    }
    // The outlines and faces for the two answers are 1 pixel wider and 2 pixels higher than the
    // boxes drawn in tagandrel.bmp below.
    out.Write("bselgar.bmp", Outline(64, 23, ""));
    out.Write("nbgaffingc.bmp", Face(64, 23, "GAFF", true));
    out.Write("bseltagr.bmp", Outline(101, 23, ""));
    out.Write("nbtagc.bmp", Face(101, 23, "TAG+RELEASE", true));
    {
        // The keyboard's focus: a bar under the left part of the focused button.
        Picture focus(26, 18);
        // The bar fills the last 3 of the 18 rows; the rest stays black.
        focus.FillRect(0, 15, 26, 3, kPressed);
        out.Write("bselr.bmp", focus);
    }
    out.Write("bhelpc.bmp", Face(27, 11, "HELP", true));
    out.Write("bokc.bmp", Face(52, 18, "OK", true));
    out.Write("byesc.bmp", Face(27, 11, "YES", true));
    out.Write("bnoc.bmp", Face(52, 18, "NO", true));
    out.Write("fbupc.bmp", Face(20, 25, "^", true));
    out.Write("fbdownc.bmp", Face(20, 16, "v", true));
    const std::pair<const char*, const char*> boardButtons[] = {{"bnewtour", "NEW TOURNAMENT"},
                                                                {"bmainmenu", "MAIN MENU"},
                                                                {"rbquit", "QUIT GAME"},
                                                                {"bnext", "NEXT DAY"}};
    for (const auto& [stem, label] : boardButtons) {
        // The caption stands to the left, and the frame on the right, 40 x 34, goes around a
        // button.
        Picture hover(160, 40);
        hover.DrawLabel(4, 16, label, kPressed);
        hover.FrameRect(120, 6, 40, 34, kPressed);
        out.Write(std::string(stem) + "r.bmp", hover);
        // Starts from the hover picture, so caption and frame stay in the same place when the
        // button is pressed.
        Picture pressed = hover;
        // Fills the inside from 2 pixels within the frame's outer edge, so the frame itself
        // remains.
        pressed.FillRect(122, 8, 36, 30, kPressed);
        out.Write(std::string(stem) + "c.bmp", pressed);
    }
    const std::pair<const char*, const char*> captureButtons[] = {{"bsave", "SAVE TO ALBUM"},
                                                                  {"rbback", "BACK"}};
    // The same scheme as for the board buttons, in a smaller picture with the frame at column 112.
    for (const auto& [stem, label] : captureButtons) {
        Picture hover(150, 36);
        hover.DrawLabel(4, 14, label, kPressed);
        hover.FrameRect(112, 2, 38, 34, kPressed);
        out.Write(std::string(stem) + "r.bmp", hover);
        Picture pressed = hover;
        pressed.FillRect(114, 4, 34, 30, kPressed);
        out.Write(std::string(stem) + "c.bmp", pressed);
    }

    // The tag-and-release question, drawn low on the screen.
    {
        Picture p(520, 100, {20, 30, 60});
        p.FrameRect(0, 0, 520, 100, kFrame);
        p.DrawLabel(10, 40, "KEEP THE FISH OR TAG AND RELEASE IT?", kTitle);
        p.DrawLabel(10, 60, "Tab or arrows choose, Enter answers.", kText);
        // Both boxes share rows 37 to 58 and are 6 pixels apart, to the right of the text.
        ButtonBox(p, 326, 37, 389, 58, "GAFF");
        ButtonBox(p, 395, 37, 495, 58, "TAG+RELEASE");
        out.Write("tagandrel.bmp", p);
    }

    // Messages, by the spellings their tables use.
    // The weight ends left of x 120 at y 77; the fish picture stands at (143, 75).
    auto weighed = [](Picture picture) {
        // Takes the finished message by value and returns it with the two captions added. Its
        // callers pass two lines, which end well above row 80.
        picture.DrawLabel(12, 80, "WEIGHT", kTitle);
        picture.DrawLabel(120, 80, "LBS", kText);
        return picture;
    };
    const Picture lineLost =
        weighed(Message({"THE LINE BROKE!", "The fish got away with the lure."}, "HELP", "OK"));
    out.Write("Message-1.bmp", lineLost);
    // The same picture under a second spelling, for file systems that tell upper and lower case
    // apart.
    out.Write("message-1.bmp", lineLost);
    out.Write("Message-2.bmp", weighed(Message({"THE FISH ESCAPED!", "It spat the hook."}, "HELP", "OK")));
    {
        // The hours are drawn at x 63 to 84, y 51.
        Picture travel = Message({"TRAVEL", "", "A long way over the sea."}, "YES", "NO");
        travel.DrawLabel(12, 54, "TRIP:", kText);
        // Starts right of column 84, where the number of hours ends, while "TRIP:" ends left of
        // column 63.
        travel.DrawLabel(96, 54, "HOURS", kText);
        travel.DrawLabel(12, 80, "Go there? Tab or arrows choose,", kText);
        travel.DrawLabel(12, 92, "Enter answers.", kText);
        out.Write("Message-3.bmp", travel);
    }
    // An empty first label leaves OK as the single button, for notices that ask no question.
    out.Write("Message-4.bmp", Message({"LAND AHEAD!", "", "The boat cannot go on land."}, "", "OK"));
    out.Write("Message-5.bmp", Message({"NOTICE"}, "", "OK"));
    out.Write("Message-6.bmp", Message({"TIME IS UP!", "", "The fishing day is over."}, "", "OK"));
    out.Write(
        "Message-9.bmp",
        Message({"FISH BOARD FULL!", "", "Eight fish are kept already;", "this one goes free."}, "", "OK"));
    // Not passed through weighed, because no fish was on the line and there is no weight to show.
    out.Write("Message-14.bmp", Message({"THE LINE BROKE!", "", "Nothing was on it."}, "HELP", "OK"));
    // Questions use both places: YES in the small left one, NO in the larger right one.
    out.Write("message-16.bmp", Message({"QUIT FISHING?", "", "Back to the main menu."}, "YES", "NO"));
    out.Write("message-17.bmp", Message({"RETURN TO THE MAIN MENU?", "", "The run ends here."}, "YES", "NO"));
    out.Write("message-18.bmp", Message({"EXIT THE GAME?", "", "Records are saved."}, "YES", "NO"));
    out.Write("message-19.bmp", Message({"CUT THE LINE?", "", "The fish goes free."}, "YES", "NO"));
    out.Write("message-20.bmp", Message({"SAVE THE PHOTO?", "", "It goes into the album."}, "YES", "NO"));
    out.Write("message-21.bmp",
              Message({"START A NEW TOURNAMENT?", "", "Choose a place again."}, "YES", "NO"));
    out.Write("message-22.bmp", Message({"NOTICE"}, "", "OK"));

    // Help pages by fail reason.
    out.Write("help1-1.bmp", HelpPage("LOST UNDER THE BOAT", {"The fish swam under the hull.",
                                                              "Turn the boat", "to keep the line clear."}));
    out.Write("help1-3.bmp", HelpPage("TOO MUCH POWER", {"The line snapped under tension.", "Lower the drag",
                                                         "(minus key) and crank gently."}));
    out.Write("help1-4.bmp", HelpPage("OUT OF LINE", {"The fish took all the line.", "Raise the drag",
                                                      "and follow the fish with the boat."}));
    out.Write("help2-1.bmp", HelpPage("LURE BEHIND THE BOAT", {"Keep the lure astern", "while you fight."}));
    out.Write("help3-1.bmp", HelpPage("SLACK LINE", {"The hook came free.", "Keep the line tight."}));

    // Fish pictures: the fish board's and the messages'.
    for (const Species& s : kSpecies) {
        out.Write(s.board, FishPicture(s.colour, 160, 60, s.label));
        // At (143, 75) this smaller picture ends at row 115, above the buttons, which start at row
        // 121.
        out.Write(s.message, FishPicture(s.colour, 120, 40, ""));
    }

    // Result boards, the capture screen and the goodbye pages.
    out.Write("result1.bmp", ResultBoard("RESULTS - DAY 1", false));
    out.Write("result2.bmp", ResultBoard("RESULTS - DAY 2", false));
    out.Write("result3.bmp", ResultBoard("RESULTS - DAY 3", false));
    // The flag swaps the buttons and the footer for those of the end of the tournament.
    out.Write("finalresult.bmp", ResultBoard("FINAL STANDINGS", true));
    {
        Picture album = FullScreen("PHOTO OF THE LAST FISH", {10, 40, 90}, {0, 70, 120});
        // Leaves 3 pixels on each side around a photo of 240 x 180, the size of capboard.bmp.
        album.FrameRect(86, 152, 246, 186, kFrame);
        const char* captions[6] = {"ANGLER", "FISH", "WEIGHT", "BOAT", "PLACE", "DATE"};
        // The six captions stand 34 rows apart, from row 182 to row 352, to the right of the
        // photo.
        for (int i = 0; i < 6; ++i) album.DrawLabel(350, 182 + 34 * i, captions[i], kTitle);
        // The two buttons occupy the same places as the lower two on the result boards.
        ButtonBox(album, 594, 394, 630, 426, "SAVE");
        ButtonBox(album, 594, 436, 630, 468, "BACK");
        out.Write("galbum.bmp", album);
    }
    {
        // The two goodbye pages differ in their colours and in their last line, which tells the
        // player what a click does.
        Picture first = FullScreen("THANK YOU FOR PLAYING", {0, 40, 80}, {0, 90, 140});
        first.DrawCentredLabel(200, "TIDEWAKE", kText, 6);
        first.DrawCentredLabel(420, "Click to go on, Escape to skip", kText, 2);
        out.Write("web-1.bmp", first);
        Picture second = FullScreen("SEE YOU ON THE WATER", {0, 30, 60}, {0, 60, 100});
        second.DrawCentredLabel(220, "Tight lines!", kText, 4);
        second.DrawCentredLabel(420, "Click or Escape to quit", kText, 2);
        out.Write("web-2.bmp", second);
    }
}

// Passes the function on under the name "gaming pictures"; nothing else here refers to it.
const DemoWriterRegistration kRegistration("gaming pictures", WriteGamingPictures);

}  // namespace
}  // namespace demodata
