// The front end's pictures apart from the backgrounds: every button's
// rollover and pressed picture, the message boxes, the map spots, the
// location, boat and time pictures, the lobby's pieces, the album boards and
// the first picture of each drawing layer. A layer keeps the size of its first
// picture when it is reloaded, so each first picture is written after the
// pictures that go into its layer, at their largest size, and black: nothing
// shows of it until a screen loads its own.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/demodata/demodata.h"
#include "tools/demodata/frontend_parts.h"

namespace demodata::frontend {
namespace {

constexpr int kMessageW = 296;
constexpr int kMessageH = 150;
constexpr int kMessageX = 173;
constexpr int kMessageY = 154;

// The description windows of the location screens and lobbies are 176 wide,
// left of the scroll column; a scrolled picture is taller than its 140-row window.
constexpr int kTextW = 176;
constexpr int kTextH = 300;
constexpr int kTitleH = 180;

struct Message {
    const char* file;
    const char* text;
    bool yesNo;
};
constexpr Message kMessages[] = {
    {"message-7.bmp",
     "Kauai Island, Cairns and Papeete are still closed. Hold a world record or win a tournament "
     "to open them.",
     false},
    {"message-9.bmp", "Cairns and Papeete are still closed. Win a tournament at Kauai Island to open them.",
     false},
    {"message-8.bmp", "This location is not open yet.", false},
    {"message-13.bmp", "The connection failed: no game was found. Check the link and try again.", false},
    {"message-12.bmp", "The host has removed you from the game.", false},
    {"message-11.bmp", "Papeete is still closed. Win a tournament at Cairns to open it.", false},
    {"message-14.bmp", "Delete the chosen angler and club?", true},
    {"message-15.bmp", "Quit Tidewake?", true},
    {"message-16.bmp", "The list is full: nine pairs are registered. Delete one first.", false},
    {"message-17.bmp", "Type an angler name or choose one from the list first.", false},
    {"message-18.bmp", "Print this picture?", true},
    {"message-19.bmp", "Delete this picture from the album?", true},
    {"message-20.bmp", "Show this fish in the screensaver?", true},
    {"message-21.bmp", "Printing failed. Check that a printer is connected.", false},
    {"message-22.bmp", "Choose a game from the list first.", false},
};

Picture MessagePicture(const Message& m) {
    Picture p(kMessageW, kMessageH, kPanel);
    p.FrameRect(0, 0, kMessageW, kMessageH, kHover);
    p.FrameRect(2, 2, kMessageW - 4, kMessageH - 4, kPanelEdge);
    p.DrawLabel(10, 10, m.yesNo ? "QUESTION" : "MESSAGE", kTitleInk);
    // Short messages in large letters, longer ones in small.
    const std::vector<std::string> large = Wrap(m.text, 22);
    if (large.size() <= 4) {
        TextLines(p, 14, 34, large, kInk, 2, 20);
    } else {
        TextLines(p, 14, 40, Wrap(m.text, 44), kInk, 1, 13);
    }
    for (const PlacedButton& b : m.yesNo ? YesNoBoxButtons() : OkBoxButtons())
        DrawFace(p, b.art, b.x - kMessageX, b.y - kMessageY);
    p.DrawLabel(10, 124, m.yesNo ? "Tab / arrows, Return" : "Return", kMutedInk);
    return p;
}

Picture Blank(int w, int h) {
    return Picture(std::max(w, 1), std::max(h, 1));
}

const char* const kTitlePictures[13] = {
    "tsan.bmp",    "tcabo.bmp",   "tmiami.bmp", "tsanj.bmp",  "tsaint.bmp",  "tcape.bmp",   "tphuket.bmp",
    "tbarrow.bmp", "tsydeny.bmp", "tbay.bmp",   "tkauai.bmp", "tcairns.bmp", "tpapeete.bmp"};
const char* const kTextPictures[13] = {"santxt.bmp",    "cabotxt.bmp", "miamitxt.bmp",  "sanjuantxt.bmp",
                                       "sainttxt.bmp",  "capetxt.bmp", "phukettxt.bmp", "barrowtxt.bmp",
                                       "sydneytxt.bmp", "baytxt.bmp",  "kauaitxt.bmp",  "caimstxt.bmp",
                                       "papeetetxt.bmp"};
const char* const kBoatInfo[8] = {"icomtesse.bmp", "isealady2.bmp", "iboatbill.bmp", "iblackhook.bmp",
                                  "itrident.bmp",  "imarlin12.bmp", "iodyssey.bmp",  "iseacalt.bmp"};
// In the game's boat order, as the lobby's boat list counts.
const char* const kSmallBoats[8] = {"strident.bmp",  "ssealady.bmp", "sboatbill.bmp", "sblackhook.bmp",
                                    "scomtesse.bmp", "smarlin.bmp",  "sodyssey.bmp",  "sseacalf.bmp"};

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A location's description: its name, its fish and a word on the fishing.
Picture LocationText(int location, bool travel) {
    const LocationInfo& info = Locations()[static_cast<size_t>(location)];
    Picture p(kTextW, travel ? kTitleH : kTextH, kPanel);
    TextLines(p, 6, 6, Wrap(Upper(info.name), 13), kTitleInk, 2, 18);
    int y = Upper(info.name).size() > 13 ? 46 : 28;
    p.DrawLabel(6, y,
                travel ? "TRAVEL: NO TIME LIMIT" : "LOCATION " + std::to_string(location + 1) + " OF 13",
                kMutedInk);
    y += 16;
    p.DrawLabel(6, y, "FISH OF ITS RECORDS:", kTitleInk);
    y += 12;
    for (const char* species : info.species) {
        p.DrawLabel(12, y, species, kInk);
        y += 10;
    }
    if (!travel) {
        y += 8;
        TextLines(
            p, 6, y,
            Wrap("Troll along the drop-off where the bait gathers. Keep the drag light on a big fish and "
                 "let it tire before you wind in. Scroll down with the arrows or drag the knob.",
                 27),
            kInk, 1, 10);
    }
    p.FrameRect(0, 0, p.Width(), p.Height(), kPanelEdge);
    return p;
}

Picture BoatInfo(int boat) {
    Picture p(kBoatInfoW, kBoatInfoH, kPanel);
    p.FrameRect(0, 0, kBoatInfoW, kBoatInfoH, kPanelEdge);
    TextLines(p, 8, 8, Wrap(Upper(FrontEndBoats()[static_cast<size_t>(boat)]), 14), kTitleInk, 2, 18);
    p.DrawLabel(8, 50, "BOAT " + std::to_string(boat + 1) + " OF 8", kMutedInk);
    const std::vector<std::string> lines = {
        "Length: " + std::to_string(31 + 3 * boat) + " ft",
        "Cruising speed: " + std::to_string(20 + boat) + " knots",
        "Fighting chair: yes",
        "Outriggers: two",
        "Crew: captain and mate",
        "",
        "PREVIOUS and NEXT choose",
        "another boat; GO starts",
        "the run with this one.",
    };
    TextLines(p, 8, 72, lines, kInk, 1, 14);
    return p;
}

Picture Panorama(int location) {
    Picture p(180, 90);
    p.VerticalGradient({120, 170, 230}, {240, 200, 150});
    const int horizon = 55;
    p.FillRect(0, horizon, 180, 35, {20, 80, 150});
    for (int x = 0; x < 180; ++x) {
        const int hill = static_cast<int>(10 + 8 * std::sin(0.05 * x + location) + 5 * std::sin(0.13 * x));
        p.FillRect(x, horizon - hill, 1, hill, {60, static_cast<uint8_t>(100 + 5 * location), 60});
    }
    for (int row = horizon + 4; row < 90; row += 7) p.FillRect((row * 11) % 30, row, 150, 1, {90, 150, 210});
    p.FillRect(0, 0, 180, 12, {8, 20, 48});
    p.DrawLabel(4, 3, Upper(Locations()[static_cast<size_t>(location)].name), kTitleInk);
    return p;
}

Picture TimePicture(int minutes) {
    Picture p(60, 30, kPanel);
    p.FrameRect(0, 0, 60, 30, kPanelEdge);
    CentredText(p, {0, 0, 60, 30}, std::to_string(minutes) + " MIN", kTitleInk, 1);
    return p;
}

Picture SmallBoat(int gameBoat) {
    Picture p(85, 16, kPanel);
    p.FrameRect(0, 0, 85, 16, kPanelEdge);
    // A hull in the boat's colour and its name.
    const Rgb hulls[8] = {{200, 40, 40}, {40, 120, 220}, {230, 200, 40}, {90, 90, 100},
                          {40, 170, 90}, {230, 120, 30}, {150, 70, 190}, {240, 240, 240}};
    p.FillRect(3, 8, 12, 4, hulls[gameBoat]);
    p.FillRect(6, 5, 5, 3, kInk);
    p.DrawLabel(18, 5, Upper(GameBoats()[static_cast<size_t>(gameBoat)]), kInk);
    return p;
}

Picture BoatList() {
    // Rows as the host lobby's buttons 0 to 7 lie below the list's top.
    constexpr int kRows[9] = {2, 20, 38, 56, 75, 94, 113, 132, 151};
    Picture p(90, 152, kPanel);
    p.FrameRect(0, 0, 90, 152, kHover);
    for (int k = 0; k < 8; ++k) {
        if (k > 0) p.FillRect(1, kRows[k], 88, 1, {40, 70, 110});
        p.DrawLabel(5, kRows[k] + (kRows[k + 1] - kRows[k] - 7) / 2,
                    Upper(GameBoats()[static_cast<size_t>(k)]), kInk);
    }
    return p;
}

Picture PortList(int highlighted) {
    const int h = highlighted < 0 ? 96 : 22;
    Picture p(262, h, kPanel);
    p.FrameRect(0, 0, 262, h, highlighted < 0 ? kHover : kPanelEdge);
    if (highlighted >= 0) {
        p.FillRect(1, 1, 260, 20, {0, 90, 140});
        p.DrawLabel(8, 8, "COM" + std::to_string(highlighted + 1), kHover);
        return p;
    }
    for (int i = 0; i < 4; ++i) {
        if (i > 0) p.FillRect(1, 24 * i - 1, 260, 1, {40, 70, 110});
        p.DrawLabel(8, 24 * i + 8, "COM" + std::to_string(i + 1), kInk);
    }
    return p;
}

Picture ReadyMark() {
    Picture p(20, 18);
    for (int i = 0; i < 6; ++i) p.FillRect(3 + i, 8 + i, 3, 3, {60, 230, 90});
    for (int i = 0; i < 10; ++i) p.FillRect(8 + i, 13 - i, 3, 3, {60, 230, 90});
    return p;
}

Picture LobbyHelp() {
    Picture p(kTextW, kTextH, kPanel);
    p.FrameRect(0, 0, kTextW, kTextH, kPanelEdge);
    p.DrawLabel(6, 6, "THE LOBBY", kTitleInk, 2);
    TextLines(p, 6, 30,
              Wrap("Every angler in the game has a row. Click the box at the left of your row when you are "
                   "ready. Click the boat beside your name to open the list of boats and choose one. Type to "
                   "chat and press Return to send. The host starts the game with GO when everybody is ready; "
                   "on modem and cable links GO starts at once. BACK or Escape leaves the lobby.",
                   27),
              kInk, 1, 11);
    return p;
}

Picture Knob() {
    Picture p(16, 19, kPressedFace);
    p.FrameRect(0, 0, 16, 19, kInk);
    p.FillRect(7, 3, 2, 13, kPressedInk);
    return p;
}

Picture Thumb() {
    // Short enough to stop above the scroll-down arrows at its lowest.
    Picture p(9, 7, kPressedFace);
    p.FrameRect(0, 0, 9, 7, kInk);
    return p;
}

Picture FieldMarker() {
    Picture p(174, 36);
    p.FrameRect(0, 0, 174, 36, kHover);
    p.FrameRect(1, 1, 172, 34, kHover);
    return p;
}

Picture RecordsTitle() {
    Picture p(186, 20, kPanel);
    p.FrameRect(0, 0, 186, 20, kPanelEdge);
    p.DrawLabel(6, 6, "RECORDS OF THIS PLACE", kTitleInk);
    return p;
}

Picture EmptyAlbumFrame(int w, int h) {
    Picture p(w, h, {20, 50, 90});
    p.FrameRect(0, 0, w, h, kPanelEdge);
    CentredText(p, {0, 0, w, h}, "NO PICTURE", kMutedInk, 2);
    return p;
}

Picture ChatBoard() {
    Picture p(268, 52, kPanel);
    p.FrameRect(0, 0, 268, 52, kPanelEdge);
    return p;
}

void WriteFrontEndPictures(const std::filesystem::path& install) {
    PictureWriter out(install);
    const std::vector<PlacedButton> buttons = WriteBackgrounds(out);

    // Layers 1 and 2: the rollover and pressed pictures, the map spots among them.
    out.ResetSize();
    WriteButtonPictures(out, buttons);
    std::vector<PlacedButton> boxButtons = OkBoxButtons();
    for (const PlacedButton& b : YesNoBoxButtons()) boxButtons.push_back(b);
    WriteButtonPictures(out, boxButtons);
    for (const MapSpot& spot : MapSpots(false)) out.Write(spot.picture, SpotPicture(spot));
    const int buttonW = out.MaxW(), buttonH = out.MaxH();
    out.Write("button.bmp", Blank(buttonW, buttonH));
    out.Write("click.bmp", Blank(buttonW, buttonH));

    // Layer 11: the message boxes, all of one size, "message-7.bmp" first.
    for (const Message& m : kMessages) out.Write(m.file, MessagePicture(m));

    // Layers 3 and 4: the field marker, titles, descriptions, boat information,
    // panoramas and the connection screens' lists.
    out.ResetSize();
    out.Write("ssbox.bmp", FieldMarker());
    out.Write("worldtrecord.bmp", RecordsTitle());
    for (int l = 0; l < 13; ++l) {
        out.Write(kTitlePictures[l], LocationText(l, true));
        out.Write(kTextPictures[l], LocationText(l, false));
        char pan[16];
        std::snprintf(pan, sizeof pan, "pan%02d.bmp", l + 1);
        out.Write(pan, Panorama(l));
    }
    for (int b = 0; b < 8; ++b) out.Write(kBoatInfo[b], BoatInfo(b));
    for (int b = 0; b < 8; ++b) out.Write(kSmallBoats[b], SmallBoat(b));
    for (int i = 0; i < 4; ++i) out.Write("comp" + std::to_string(i + 1) + ".bmp", PortList(i));
    out.Write("combox.bmp", PortList(-1));
    out.Write("fullbox.bmp", BoatList());
    const int initW = out.MaxW(), initH = out.MaxH();
    out.Write("init.bmp", Blank(initW, initH));

    // Layer 6: the slider knob and the map spots, and "init.bmp" too.
    out.Write("optionbut.bmp", Knob());
    out.Write("lname.bmp", Blank(std::max(initW, buttonW), std::max(initH, buttonH)));

    // Layer 5: the time limits, all one size.
    for (int minutes : {5, 8, 10, 15, 20, 30})
        out.Write("time" + std::to_string(minutes) + ".bmp", TimePicture(minutes));

    out.Write("Scrollpoint.bmp", Thumb());
    // The record board is drawn into: 17 species blocks of 83 rows under a 260-row window.
    out.Write("worldrboard.bmp", Blank(180, 1445));
    out.Write("chatboard.bmp", ChatBoard());
    out.Write("bmulticheck.bmp", ReadyMark());
    out.Write("htext2.bmp", LobbyHelp());
    // The album: the picture at full size and scaled to 321 x 241.
    out.Write("albumboard.bmp", EmptyAlbumFrame(640, 480));
    out.Write("capboard.bmp", EmptyAlbumFrame(321, 241));
}

const DemoWriterRegistration kRegistration("front-end pictures", WriteFrontEndPictures);

}  // namespace
}  // namespace demodata::frontend
