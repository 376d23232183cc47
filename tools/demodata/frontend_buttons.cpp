/*
 * Lays out the front end's buttons and map spots and draws them in two forms that must agree: on a
 * screen's background and as separate pictures. Pair and PressedOnly turn a hit rectangle and a
 * picture position into a face through FaceAt. The same button list suits both DrawButtons, which
 * draws the faces at rest, and WriteButtonPictures, which saves the rollover and pressed pictures.
 * MapSpots likewise feeds DrawMap, while SpotPicture takes one spot at a time.
 */
#include "tools/demodata/frontend_buttons.h"

#include <algorithm>
#include <map>
#include <set>

namespace demodata::frontend {
namespace {

const std::map<std::string, std::string>& SideLabels() {
    static const std::map<std::string, std::string> labels = {
        {"bback", "BACK"},     {"bnext", "NEXT"},
        {"bdelete", "DELETE"}, {"bjoin", "JOIN"},
        {"bnew", "NEW GAME"},  {"bgo", "GO"},
        {"bcall", "CALL"},     {"beject", "EJECT"},
        {"bprint", "PRINT"},   {"bscreensaver", "SCREENSAVER"},
    };
    return labels;
}

// The picture starts at (x, y) and ends at the right and bottom edges of the hit rectangle. For
// "bsingle", {207, 163, 430, 184} placed at (208, 158) gives the face {0, 5, 222, 26} in a picture
// of 222 x 26.
PlacedButton Pair(const std::string& stem, Box hit, int x, int y, const std::string& label, int scale,
                  const std::string& note = "") {
    PlacedButton b{stem + "r.bmp", stem + "c.bmp", FaceAt(hit, x, y, label, scale), x, y};
    b.art.note = note;
    return b;
}

PlacedButton PressedOnly(const std::string& picture, Box hit, int x, int y, const std::string& label) {
    return PlacedButton{"", picture, FaceAt(hit, x, y, label, 1), x, y};
}

// Right and bottom edges lie outside a box, so boxes that only touch don't overlap.
bool Overlap(Box a, Box b) {
    return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

struct Land {
    int cx, cy, rx, ry;
};
constexpr Land kLand[] = {
    {80, 244, 46, 16},  {100, 262, 16, 9},  {84, 276, 7, 9},    {142, 330, 18, 40}, {196, 300, 30, 40},
    {212, 345, 12, 14}, {290, 248, 62, 18}, {286, 278, 11, 13}, {338, 338, 30, 20}, {384, 362, 4, 12},
};

void Ellipse(Picture& p, int cx, int cy, int rx, int ry, Rgb colour) {
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            const float dx = static_cast<float>(x - cx) / static_cast<float>(std::max(rx, 1));
            const float dy = static_cast<float>(y - cy) / static_cast<float>(std::max(ry, 1));
            if (dx * dx + dy * dy <= 1.0f) p.Set(x, y, colour);
        }
}

void Marker(Picture& p, Box m, Rgb ring, Rgb fill) {
    const int cx = (m.l + m.r) / 2, cy = (m.t + m.b) / 2;
    // An 18 x 18 box gives a radius of 8 and a disc 17 across, which stays inside the box. The
    // minimum of 3 leaves the inner disc a radius of at least 1.
    const int r = std::max(3, std::min(m.W(), m.H()) / 2 - 1);
    Ellipse(p, cx, cy, r, r, ring);
    Ellipse(p, cx, cy, r - 2, r - 2, fill);
}

}  // namespace

// A stem without an entry in SideLabels makes at() throw std::out_of_range, so a new side button
// needs its label there first.
PlacedButton Side(const std::string& stem, int x, int y) {
    return PlacedButton{stem + "r.bmp", stem + "c.bmp", SideButton(SideLabels().at(stem)), x, y};
}

PlacedButton Side(const std::string& stem, int slot) {
    // Top edges of the pictures; the face begins 2 rows further down, so slot 2 shows it from row
    // 351. A slot outside 1 to 4 takes the nearest end.
    constexpr int kImageY[4] = {308, 349, 391, 434};
    return Side(stem, kSideImageX, kImageY[std::clamp(slot, 1, 4) - 1]);
}

PlacedButton ScrollUp(int x, int y) {
    return PlacedButton{"", "tscrollu.bmp", FullFace(13, 11, "^"), x, y};
}

PlacedButton ScrollDown(int x, int y) {
    return PlacedButton{"", "tscrolld.bmp", FullFace(13, 11, "v"), x, y};
}

std::vector<MapSpot> MapSpots(bool host) {
    std::vector<MapSpot> spots = {
        {{47, 249, 65, 267}, "sandiego.bmp", 50, 247, "San Diego"},
        {{52, 271, 77, 289}, "cabo.bmp", 53, 269, "Cabo San Lucas"},
        {{94, 261, 114, 276}, "miami.bmp", 93, 256, "Miami"},
        {{115, 277, 137, 299}, "sanjuan.bmp", 113, 271, "San Juan"},
        {{163, 278, 184, 303}, "saint.bmp", 164, 277, "Saint-Lonis"},
        {{201, 349, 228, 365}, "cape.bmp", 202, 348, "Cape of Good Hope"},
        {{287, 286, 313, 301}, "phuket.bmp", 291, 281, "Phuket"},
        {{305, 332, 327, 347}, "barrow.bmp", 235, 327, "Barrow Island"},
        {{344, 345, 369, 365}, "sydney.bmp", 300, 340, "Sydney"},
        {{374, 349, 388, 373}, "bay.bmp", 318, 344, "Bay of Plenty"},
        {{25, 279, 47, 291}, "kauai.bmp", 27, 277, "Kauai Island"},
        {{353, 319, 372, 341}, "carns.bmp", 351, 315, "Cairns"},
        {{34, 360, 63, 376}, "papeete.bmp", 35, 356, "Papeete"},
    };
    // The hit rectangles also move one pixel right, while the pictures keep their x.
    if (host) {
        for (MapSpot& s : spots) {
            s.hit = {s.hit.l + 1, s.hit.t + 14, s.hit.r + 1, s.hit.b + 14};
            s.y += 14;
        }
    }
    return spots;
}

Picture SpotPicture(const MapSpot& spot) {
    // The picture is made for the single-play map; the host map moves the
    // spot and its picture alike.
    const Box m{spot.hit.l - spot.x, spot.hit.t - spot.y, spot.hit.r - spot.x, spot.hit.b - spot.y};
    // The name goes where the picture leaves room for it: to the left of the
    // marker, below it when the left is too narrow, else to the right.
    const int labelW = LabelWidth(spot.name) + 4;
    // Sydney's marker starts 44 pixels into the picture and its label is 39 wide, so the name fits
    // on the left (44 >= 41). Barrow Island would need 83 and has 70, so its name goes below.
    const bool left = m.l >= labelW + 2;
    const bool below = !left && m.l > 30;
    const int w = left ? m.r + 1 : below ? std::max(m.r + 1, labelW) : m.r + 3 + labelW;
    // Below the marker, the 13 extra rows hold a gap of 2 and the 11-row label box. Otherwise the
    // minimum of 12 keeps the upper limit of the clamp for ly above its lower one.
    const int h = below ? m.b + 13 : std::max(m.b + 1, 12);
    Picture p(w, h);
    // A hit rectangle may begin left of its picture, as Phuket's does by 4 pixels; the marker is
    // then centred on the part that shows.
    const Box marker{std::max(m.l, 0), std::max(m.t, 0), m.r, m.b};
    Marker(p, marker, kInk, kPressedFace);
    const int ly = below ? m.b + 2 : std::clamp((marker.t + marker.b) / 2 - 5, 0, h - 11);
    const int lx = left ? m.l - 2 - labelW : below ? 0 : m.r + 3;
    p.FillRect(lx, ly, labelW, 11, {8, 20, 48});
    p.FrameRect(lx, ly, labelW, 11, kHover);
    p.DrawLabel(lx + 2, ly + 2, spot.name, kHover);
    return p;
}

void DrawMap(Picture& p, bool host) {
    const int dy = host ? 14 : 0;
    const Box area{8, 226 + dy, 404, 394 + dy};
    p.FillRect(area.l, area.t, area.W(), area.H(), {20, 70, 130});
    p.FrameRect(area.l, area.t, area.W(), area.H(), kPanelEdge);
    for (const Land& land : kLand) Ellipse(p, land.cx, land.cy + dy, land.rx, land.ry, {70, 120, 60});
    p.DrawLabel(area.l + 4, area.t + 4, "CLICK A SPOT ON THE MAP", kTitleInk);
    const std::vector<MapSpot> spots = MapSpots(host);
    // Markers and the caption are all reserved before the first name is placed, so no name can
    // cover a marker that comes later in the list.
    std::vector<Box> taken;
    for (const MapSpot& s : spots) {
        Marker(p, s.hit, kHover, {200, 60, 40});
        taken.push_back({s.hit.l - 1, s.hit.t - 1, s.hit.r + 1, s.hit.b + 1});
    }
    taken.push_back({area.l, area.t, area.l + LabelWidth("CLICK A SPOT ON THE MAP") + 8, area.t + 13});
    for (const MapSpot& s : spots) {
        const int w = LabelWidth(s.name), h = 7;
        const int cx = (s.hit.l + s.hit.r) / 2, cy = (s.hit.t + s.hit.b) / 2;
        // In order of preference: right, left, above, below, then the four corners. The gap of 2
        // holds the 1-pixel margins of both marker and name, so a name never collides with its own
        // marker.
        const Box candidates[8] = {{s.hit.r + 2, cy - 4, s.hit.r + 2 + w, cy - 4 + h},
                                   {s.hit.l - 2 - w, cy - 4, s.hit.l - 2, cy - 4 + h},
                                   {cx - w / 2, s.hit.t - 2 - h, cx - w / 2 + w, s.hit.t - 2},
                                   {cx - w / 2, s.hit.b + 2, cx - w / 2 + w, s.hit.b + 2 + h},
                                   {s.hit.r - 4, s.hit.b + 2, s.hit.r - 4 + w, s.hit.b + 2 + h},
                                   {s.hit.l + 4 - w, s.hit.b + 2, s.hit.l + 4, s.hit.b + 2 + h},
                                   {s.hit.r - 4, s.hit.t - 2 - h, s.hit.r - 4 + w, s.hit.t - 2},
                                   {s.hit.l + 4 - w, s.hit.t - 2 - h, s.hit.l + 4, s.hit.t - 2}};
        // On the single-play map San Diego's name is refused on the right, where its margin ends
        // at row 262 and Miami's begins at 260. On the left it would start at x = -8, so it goes
        // above, at (30, 240). A name that fits nowhere is left out.
        for (const Box& c : candidates) {
            if (c.l < area.l + 2 || c.r > area.r - 2 || c.t < area.t + 2 || c.b > area.b - 2) continue;
            const Box padded{c.l - 1, c.t - 1, c.r + 1, c.b + 1};
            if (std::any_of(taken.begin(), taken.end(), [&](Box t) { return Overlap(t, padded); })) continue;
            p.DrawLabel(c.l, c.t, s.name, kInk);
            taken.push_back(padded);
            break;
        }
    }
}

void DrawButtons(Picture& background, const std::vector<PlacedButton>& buttons) {
    for (const PlacedButton& b : buttons) DrawFace(background, b.art, b.x, b.y);
}

// One set covers both kinds of picture, so the first button to use a name decides what the file
// shows. The set starts empty on each call, so a name used in two calls is written twice.
void WriteButtonPictures(PictureWriter& out, const std::vector<PlacedButton>& buttons) {
    std::set<std::string> written;
    for (const PlacedButton& b : buttons) {
        if (!b.rollover.empty() && written.insert(b.rollover).second) {
            // The label is cleared on a copy, since the pressed picture still needs it. "bsel.bmp"
            // serves YES and NO alike and would otherwise carry the word YES.
            ButtonArt art = b.art;
            if (b.sharedRollover) art.label.clear();
            out.Write(b.rollover, RolloverPicture(art));
        }
        if (!b.pressed.empty() && written.insert(b.pressed).second)
            out.Write(b.pressed, PressedPicture(b.art));
    }
}

std::vector<PlacedButton> MainMenuButtons() {
    return {
        Pair("bsingle", {207, 163, 430, 184}, 208, 158, "SINGLE PLAY", 2),
        Pair("bmulti", {207, 199, 430, 220}, 208, 194, "MULTIPLAYER", 2),
        Pair("bworld", {207, 235, 430, 256}, 208, 230, "WORLD RECORDS", 2),
        Pair("balbum", {207, 271, 430, 292}, 208, 266, "PHOTO ALBUM", 2),
        Pair("boption", {207, 307, 430, 328}, 208, 302, "OPTIONS", 2),
        Pair("bcredits", {207, 340, 430, 366}, 208, 338, "CREDITS", 2),
        Pair("bexit", {207, 379, 430, 400}, 208, 374, "EXIT", 2),
    };
}

std::vector<PlacedButton> ModeButtons() {
    return {
        Pair("btrav", {199, 154, 434, 195}, 199, 154, "TRAVEL", 2, "free fishing, no time limit"),
        Pair("bturn", {199, 198, 434, 239}, 199, 197, "TOURNAMENT", 2, "three days against the clock"),
    };
}

std::vector<PlacedButton> ConnectionButtons() {
    return {
        Pair("bserial", {207, 164, 430, 188}, 198, 157, "SERIAL CABLE", 2),
        Pair("bmodem", {207, 210, 430, 232}, 198, 202, "MODEM", 2),
        Pair("bipx", {207, 254, 430, 276}, 198, 248, "IPX NETWORK", 2),
        Pair("btcp", {207, 299, 430, 322}, 198, 289, "TCP/IP", 2),
    };
}

std::vector<PlacedButton> AlbumButtons() {
    return {
        PressedOnly("Abpreviousc.bmp", {473, 374, 491, 389}, 466, 370, "<"),
        PressedOnly("Abnextc.bmp", {493, 374, 515, 389}, 493, 370, ">"),
    };
}

std::vector<PlacedButton> BoatButtons() {
    return {
        PressedOnly("bpreviousc.bmp", {140, 371, 212, 397}, 140, 371, "< PREVIOUS"),
        PressedOnly("bbnextc.bmp", {215, 371, 287, 397}, 215, 371, "NEXT >"),
    };
}

std::vector<PlacedButton> TimeButtons() {
    return {
        PressedOnly("btimeupc.bmp", {500, 398, 523, 414}, 499, 398, "+"),
        PressedOnly("btimedownc.bmp", {500, 416, 523, 432}, 499, 416, "-"),
    };
}

// The size matches the YES and NO buttons, so "bsel.bmp" comes out the same whichever box writes
// it last.
std::vector<PlacedButton> OkBoxButtons() {
    return {PlacedButton{"bsel.bmp", "bokc.bmp", FullFace(34, 14, "OK"), 412, 275, true}};
}

std::vector<PlacedButton> YesNoBoxButtons() {
    return {PlacedButton{"bsel.bmp", "byesc.bmp", FullFace(34, 14, "YES"), 369, 275, true},
            PlacedButton{"bsel.bmp", "bnoc.bmp", FullFace(34, 14, "NO"), 412, 275, true}};
}

}  // namespace demodata::frontend
