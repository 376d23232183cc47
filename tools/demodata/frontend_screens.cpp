// The front end's backgrounds: one 640 x 480 picture per screen with its
// title, the faces of its buttons where the button tables put them, and the
// windows, lists and fields that its code draws into.
#include <string>
#include <vector>

#include "tools/demodata/frontend_buttons.h"
#include "tools/demodata/frontend_parts.h"

namespace demodata::frontend {
namespace {

// The menu video's window (the video is drawn at (429, 119)).
void VideoWindow(Picture& p) {
    // The fill starts three pixels left of and above the video's corner, and the frame runs one
    // pixel outside the fill on all four sides. Move these numbers together with the video's
    // position.
    p.FillRect(426, 116, 211, 181, {4, 12, 30});
    p.FrameRect(425, 115, 213, 183, kPanelEdge);
}

void Hint(Picture& p, const std::string& text) {
    p.DrawLabel(12, 466, text, kMutedInk);
}

// A text field whose text the front end draws at (x, y), first character one cell right of x.
void Field(Picture& p, int x, int y, int characters, const std::string& caption) {
    // The 7 is the width of one character cell. With x 258 and 16 characters the box runs from 260
    // to 382, while the text runs from 265 to 377, which leaves five pixels at either end.
    Panel(p, {x + 2, y - 5, x + 12 + 7 * characters, y + 16}, caption);
}

// Like the other screens that take the list, this one draws its buttons and then appends the same
// entries to it. The caller makes the rollover and pressed pictures from that list, so a button
// that is drawn but not appended gets none from this screen.
Picture MainMenu(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("MAIN MENU");
    VideoWindow(p);
    const auto buttons = MainMenuButtons();
    DrawButtons(p, buttons);
    p.DrawLabel(212, 130, "Choose with the mouse", kMutedInk);
    Hint(p, "Escape: quit");
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

// The two lists share one set of row tops, so an angler and the club beside it stay level. There
// are nine rows, the number of pairs at which message-16.bmp calls the list full.
Picture Registration(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("ANGLER AND CLUB");
    Panel(p, {127, 161, 303, 200}, "ANGLER NAME");
    Panel(p, {330, 160, 505, 200}, "CLUB NAME");
    Panel(p, {127, 226, 296, 400}, "REGISTERED ANGLERS");
    Panel(p, {330, 226, 500, 400}, "THEIR CLUBS");
    // The rows are 16 to 20 pixels apart, so their tops are a table and not a formula.
    constexpr int kTops[9] = {243, 263, 280, 296, 313, 329, 346, 362, 378};
    // Starts at 1 because a line separates a row from the one above it; the first line lies at
    // 262, just above the second row.
    for (int r = 1; r < 9; ++r) {
        p.FillRect(131, kTops[r] - 1, 161, 1, {40, 70, 110});
        p.FillRect(334, kTops[r] - 1, 162, 1, {40, 70, 110});
    }
    p.DrawLabel(131, 231, "click a row to choose", kMutedInk);
    p.DrawLabel(334, 231, "double-click to go on", kMutedInk);
    TextLines(p, 12, 100,
              {"Type an angler name, press Tab and type the club, then Return to register the pair.",
               "Or choose a registered pair from the lists. NEXT goes on with the chosen pair."},
              kInk);
    // Side takes either an exact position, as here, or a single number from 1 to 4 that leaves the
    // position to Side.
    const std::vector<PlacedButton> buttons = {Side("bdelete", 483, 350), Side("bnext", 483, 392),
                                               Side("bback", 483, 435)};
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

// The right-hand scroll column: arrows and the track between them.
void ScrollTrack(Picture& p, int x, int top, int bottom) {
    // The track is two pixels wide, and bottom is the first row below it: 131 to 368 gives 237
    // rows. The top must therefore be above the bottom.
    p.FillRect(x + 4, top, 2, bottom - top, {60, 110, 170});
}

Picture WorldRecords(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("WORLD RECORDS");
    DrawMap(p, false);
    TextLines(
        p, 12, 100,
        {"The three heaviest catches of every species.", "Click a spot to see the records of one place,",
         "click the sea beside the map for all species."},
        kInk);
    // The box is 184 x 264, room for a 180 x 260 window of the record board with two pixels to
    // spare on each side.
    Panel(p, {436, 118, 620, 382});
    // This strip is 186 x 20, the size of the picture that RecordsTitle makes for
    // worldtrecord.bmp, so keep the two sizes equal.
    p.FillRect(434, 96, 186, 20, kPanel);
    p.DrawLabel(440, 102, "ALL SPECIES, ALL PLACES", kTitleInk);
    ScrollTrack(p, 620, 131, 368);
    const std::vector<PlacedButton> buttons = {ScrollUp(620, 118), ScrollDown(620, 370), Side("bback", 4)};
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

Picture Album(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("PHOTO ALBUM");
    // The box is 327 x 247, three pixels larger on each side than the 321 x 241 picture written as
    // capboard.bmp.
    Panel(p, {86, 152, 413, 399});
    CentredText(p, {86, 240, 413, 260}, "NO PICTURE YET", kTitleInk, 2);
    CentredText(p, {86, 270, 413, 282}, "Keep a fish in game and its photo comes here", kMutedInk, 1);
    const char* captions[6] = {"ANGLER", "SPECIES", "WEIGHT (LBS)", "BOAT", "LOCATION", "DATE"};
    // The captions stand 34 rows apart, from 168 down to 338, which leaves space under each one
    // for its value.
    for (int i = 0; i < 6; ++i) p.DrawLabel(431, 168 + 34 * i, captions[i], kTitleInk);
    p.DrawLabel(431, 392, "PICTURE", kMutedInk);
    std::vector<PlacedButton> buttons = AlbumButtons();
    buttons.push_back(Side("bprint", 1));
    buttons.push_back(Side("bscreensaver", 482, 350));
    buttons.push_back(Side("bdelete", 482, 392));
    buttons.push_back(Side("bback", 4));
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

Picture Options(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("OPTIONS");
    struct Slider {
        int top, bottom;
        const char* name;
    };
    constexpr Slider kSliders[3] = {{212, 231, "MUSIC"}, {278, 296, "EFFECTS"}, {343, 362, "VOICE"}};
    for (const Slider& s : kSliders) {
        p.DrawLabel(120, (s.top + s.bottom) / 2 - 3, s.name, kTitleInk);
        // The middle is rounded down: 212 and 231 give 221, so the bar covers rows 218 to 224 and
        // the name beside it starts at 218.
        const int mid = (s.top + s.bottom) / 2;
        // The bar is drawn before the green stretch so that the stretch lies on top. That stretch
        // starts at 349 and is 97 wide, so it ends at 446, the bar's own right edge.
        Panel(p, {189, mid - 3, 446, mid + 3});
        // Full volume from x 349 on.
        p.FillRect(349, mid - 3, 97, 6, {40, 120, 80});
        p.DrawLabel(189, s.top - 12, "OFF", kMutedInk);
        p.DrawLabel(349, s.top - 12, "FULL", kMutedInk);
    }
    TextLines(p, 120, 120,
              {"Drag a knob to set the volume; effects and voice", "play a sample while you drag."}, kInk);
    const std::vector<PlacedButton> buttons = {Side("bback", 4)};
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

// Takes no button list because the screen has no buttons; a click anywhere or Escape is what its
// last line offers.
Picture Credits() {
    Picture p = Backdrop("CREDITS");
    const std::vector<std::string> lines = {
        "TIDEWAKE",
        "",
        "A deep-sea sport-fishing game",
        "",
        "Engine, game, front end and lobby",
        "written by the Tidewake developers",
        "",
        "Demo pictures, videos and sounds",
        "generated by the demo data tool",
    };
    int y = 130;
    // Each line moves y on by 24, empty ones too, which is how the paragraphs are parted. Nine
    // lines take the text from 130 to 322, well above the hint at 450. The heading gets its colour
    // by an exact match of its text, so rewording it means changing the comparison as well.
    for (const std::string& line : lines) {
        p.DrawCentredLabel(y, line, line == "TIDEWAKE" ? kTitleInk : kInk, 2);
        y += 24;
    }
    p.DrawCentredLabel(450, "Click or press Escape to return", kMutedInk);
    return p;
}

Picture Mode(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("SINGLE PLAY");
    VideoWindow(p);
    std::vector<PlacedButton> buttons = ModeButtons();
    buttons.push_back(Side("bback", 482, 435));
    DrawButtons(p, buttons);
    // The lines start at 199 and the video window's frame at 425, so a line has 226 pixels before
    // it runs into the window.
    TextLines(p, 199, 260,
              {"TRAVEL: fish where you like for as", "long as you like.", "",
               "TOURNAMENT: three timed days; win to", "open Kauai Island, Cairns and Papeete."},
              kInk);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

Picture Connection(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("MULTIPLAYER");
    VideoWindow(p);
    std::vector<PlacedButton> buttons = ConnectionButtons();
    buttons.push_back(Side("bback", 482, 435));
    DrawButtons(p, buttons);
    TextLines(p, 199, 340, {"Choose how the computers are linked.", "Up to eight anglers can fish together."},
              kInk);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

// The location screens: map, description window, record board and the time limit.
Picture Location(const std::string& title, bool host, bool travel, std::vector<PlacedButton>& all) {
    // The host flag only chooses the map that DrawMap paints. The travel flag changes the first
    // line of text and the time limit block; everything else is common to the six screens made
    // here.
    Picture p = Backdrop(title);
    DrawMap(p, host);
    TextLines(
        p, 12, 100,
        {travel ? "Travel: fish as long as you like." : "Choose the place and the time limit.",
         "Click a spot on the map to choose the place;", "its description and records show on the right."},
        kInk);
    // The box is 178 x 141, just over the 176 x 140 window through which the taller description
    // pictures scroll.
    Panel(p, {435, 118, 613, 259});
    Panel(p, {435, 291, 614, 372}, "RECORDS HERE");
    std::vector<PlacedButton> buttons = {ScrollUp(616, 120), ScrollDown(616, 251)};
    ScrollTrack(p, 617, 132, 250);
    ScrollTrack(p, 617, 304, 360);
    buttons.push_back(ScrollUp(616, 292));
    buttons.push_back(ScrollDown(616, 360));
    buttons.push_back(Side("bnext", 483, 392));
    buttons.push_back(Side("bback", 483, 435));
    p.DrawLabel(438, 386, "TIME LIMIT", kTitleInk);
    // The box is 62 x 32, one pixel larger on each side than the 60 x 30 time pictures.
    Panel(p, {437, 398, 499, 430});
    const auto time = TimeButtons();
    if (travel) {
        // A travel run has no limit; its time buttons cannot be pressed.
        CentredText(p, {437, 398, 499, 430}, "NONE", kMutedInk, 1);
        // These faces are painted by hand in grey and kept out of the button list, so this screen
        // adds no time buttons to what the caller receives. Their pictures still get made, because
        // the screens with a time limit append the same buttons.
        for (const PlacedButton& b : time) {
            // A face is measured from its button's own corner, so the button's position is added
            // to get screen coordinates: a left edge of 2 in a button at x 500 lands at 502.
            const Box f{b.x + b.art.face.l, b.y + b.art.face.t, b.x + b.art.face.r, b.y + b.art.face.b};
            p.FillRect(f.l, f.t, f.W(), f.H(), {40, 50, 70});
            p.FrameRect(f.l, f.t, f.W(), f.H(), {90, 100, 120});
            CentredText(p, f, b.art.label, {120, 130, 150}, 1);
        }
    } else {
        // Must come before DrawButtons and the append below, or the time buttons would be neither
        // drawn nor passed on.
        buttons.insert(buttons.end(), time.begin(), time.end());
    }
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

Picture Boat(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("CHOOSE YOUR BOAT");
    // Both boxes are built from the shared sizes, so they follow when the video or the information
    // picture changes size. The video's box leaves four pixels on each side, 48 to 396 across; the
    // other leaves three, 413 to 619.
    Panel(p, {48, 138, 52 + kBoatVideoW + 4, 142 + kBoatVideoH + 4});
    Panel(p, {413, 87, 416 + kBoatInfoW + 3, 90 + kBoatInfoH + 3});
    p.DrawLabel(52, 100, "Step through the eight charter boats,", kInk);
    p.DrawLabel(52, 112, "then GO to start fishing.", kInk);
    std::vector<PlacedButton> buttons = BoatButtons();
    buttons.push_back(Side("bgo", 483, 392));
    buttons.push_back(Side("bback", 483, 435));
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

Picture Serial(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("SERIAL CABLE");
    p.DrawLabel(189, 214, "PORT (click to choose)", kTitleInk);
    // This box is 262 x 22, the size of the picture PortList makes for a single chosen port.
    Panel(p, {189, 228, 451, 250});
    // Where the list of the four ports opens.
    p.FillRect(189, 251, 263, 73, {16, 50, 90});
    // Starts at the second port because the box above stands where the first row of the list lies.
    // The labels use the same offsets as PortList, 24 rows per port plus 8, so COM2 is at 260 and
    // the opened list puts it on the same row.
    for (int i = 1; i < 4; ++i) p.DrawLabel(197, 228 + 24 * i + 8, "COM" + std::to_string(i + 1), kMutedInk);
    TextLines(p, 60, 120,
              {"Link two computers with a null-modem cable.", "One angler presses NEW GAME and hosts,",
               "the other presses JOIN."},
              kInk);
    const std::vector<PlacedButton> buttons = {Side("bjoin", 2), Side("bnew", 3), Side("bback", 4)};
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

Picture ModemList(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("MODEM");
    Panel(p, {157, 226, 481, 348}, "CHOOSE A MODEM");
    // Five rows of 24 start at 228 and end at 348, the bottom of the box; the four lines between
    // them lie at 251, 275, 299 and 323.
    for (int i = 1; i < 5; ++i) p.FillRect(158, 228 + 24 * i - 1, 322, 1, {40, 70, 110});
    TextLines(p, 60, 120, {"Choose your modem, then JOIN to call a host", "or NEW GAME to wait for a call."},
              kInk);
    const std::vector<PlacedButton> buttons = {Side("bjoin", 2), Side("bnew", 3), Side("bback", 4)};
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

Picture ModemCall(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("MODEM CALL");
    Field(p, 258, 200, 16, "PHONE NUMBER");
    TextLines(p, 60, 120, {"Type the host's phone number and press CALL."}, kInk);
    const std::vector<PlacedButton> buttons = {Side("bcall", 482, 391), Side("bback", 4)};
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

Picture Ipx(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("IPX NETWORK");
    Panel(p, {44, 205, 366, 395});
    p.DrawLabel(44, 178, "GAMES ON THE NETWORK", kTitleInk);
    p.DrawLabel(50, 194, "PLAYERS", kMutedInk);
    p.DrawLabel(124, 194, "HOST ANGLER", kMutedInk);
    p.DrawLabel(258, 194, "CLUB", kMutedInk);
    // The lines lie at 245, 285, 325 and 365 and stay inside the box, running from 45 up to 365
    // across.
    for (int i = 1; i < 5; ++i) p.FillRect(45, 205 + 40 * i, 320, 1, {40, 70, 110});
    TextLines(p, 60, 110, {"Click a game in the list and press JOIN,", "or host your own with NEW GAME."},
              kInk);
    const std::vector<PlacedButton> buttons = {Side("bjoin", 2), Side("bnew", 3), Side("bback", 4)};
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

Picture TcpChoice(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("TCP/IP");
    TextLines(p, 120, 160,
              {"JOIN: type the address of a host and join its game.", "",
               "NEW GAME: host a game that others join", "with your address."},
              kInk, 1, 14);
    const std::vector<PlacedButton> buttons = {Side("bjoin", 2), Side("bnew", 3), Side("bback", 4)};
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

Picture TcpAddress(std::vector<PlacedButton>& all) {
    Picture p = Backdrop("TCP/IP ADDRESS");
    Field(p, 258, 270, 16, "HOST ADDRESS");
    TextLines(p, 60, 140, {"Type the host's address (for example 192.168.0.2)", "and press NEXT."}, kInk);
    const std::vector<PlacedButton> buttons = {Side("bnext", 3), Side("bback", 4)};
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

// A lobby: the player table, the chat, the session's description and time limit.
Picture Lobby(const std::string& title, bool host, bool eject, std::vector<PlacedButton>& all) {
    // The eject flag is separate from the host flag because only the IPX and TCP/IP hosts get that
    // button; the modem and cable hosts do not. A guest gets just the scroll arrows and BACK.
    Picture p = Backdrop(title);
    Panel(p, {44, 144, 366, 372});
    const char* headings[4] = {"READY", "ANGLER", "CLUB", "BOAT"};
    const int columns[4] = {46, 79, 187, 275};
    for (int i = 0; i < 4; ++i) p.DrawLabel(columns[i], 134, headings[i], kTitleInk);
    for (int r = 0; r < 8; ++r) {
        // Eight rows of 28 put the boxes at 146 to 342, and the last one ends at 361, inside the
        // table's bottom at 372. The dividing line lies two pixels above each box but the first.
        const int y = 146 + 28 * r;
        p.FrameRect(50, y, 22, 19, kPanelEdge);
        if (r > 0) p.FillRect(45, y - 2, 320, 1, {40, 70, 110});
    }
    // The box is 268 x 52, exactly the size of the picture ChatBoard makes, so change both
    // together.
    Panel(p, {44, 376, 312, 428}, "");
    Panel(p, {44, 430, 312, 450});
    p.DrawLabel(316, 438, "< CHAT", kMutedInk);
    Panel(p, {435, 118, 612, 262}, "THE SESSION");
    p.DrawLabel(445, 278, "TIME LIMIT", kTitleInk);
    ScrollTrack(p, 617, 133, 248);
    TextLines(p, 12, 96,
              {host ? "Wait for the anglers; GO starts when all are ready." : "Wait for the host to start.",
               "Click your READY box; click your boat to choose one."},
              kInk);
    std::vector<PlacedButton> buttons = {ScrollUp(616, 120), ScrollDown(616, 251)};
    if (eject) buttons.push_back(Side("beject", 483, 350));
    if (host) buttons.push_back(Side("bgo", 3));
    buttons.push_back(Side("bback", 4));
    DrawButtons(p, buttons);
    all.insert(all.end(), buttons.begin(), buttons.end());
    return p;
}

// Built without Backdrop, so it has no screen title, and it adds nothing to the button list.
Picture IntroBack() {
    Picture p(kScreenW, kScreenH);
    p.FillRect(0, 0, kScreenW, 60, {4, 12, 30});
    p.DrawLabel(12, 26, "TIDEWAKE", kMutedInk, 2);
    p.DrawLabel(420, 30, "Click or Escape to skip", kMutedInk);
    return p;
}

// Makes both intro.bmp and please.bmp, which differ only in the line at row 420.
Picture Splash(const std::string& line) {
    Picture p(kScreenW, kScreenH);
    p.VerticalGradient({0, 20, 50}, {0, 90, 140});
    p.DrawCentredLabel(160, "TIDEWAKE", kInk, 8);
    p.DrawCentredLabel(240, "DEEP-SEA SPORT FISHING", kTitleInk, 2);
    p.DrawCentredLabel(420, line, kMutedInk, 2);
    return p;
}

}  // namespace

std::vector<PlacedButton> WriteBackgrounds(PictureWriter& out) {
    // Gathers the buttons in the order the screens are built. Repeats are kept: BACK comes in once
    // for each screen that shows it, at that screen's position.
    std::vector<PlacedButton> all;
    out.Write("introback.bmp", IntroBack());
    out.Write("intro.bmp", Splash(""));
    out.Write("please.bmp", Splash("Please wait..."));
    out.Write("main.bmp", MainMenu(all));
    out.Write("regist.bmp", Registration(all));
    // This name and the options one come from the shared header because the main menu's buttons
    // load the same files; a literal here could drift from what they ask for.
    out.Write(kWorldRecordsBackground, WorldRecords(all));
    out.Write("album.bmp", Album(all));
    out.Write(kOptionsBackground, Options(all));
    out.Write("credit.bmp", Credits());
    out.Write("single.bmp", Mode(all));
    out.Write("multi.bmp", Connection(all));
    out.Write("tour.bmp", Location("TOURNAMENT", false, false, all));
    out.Write("tourf.bmp", Location("TRAVEL", false, true, all));
    out.Write("ipx-sel.bmp", Location("HOST AN IPX GAME", true, false, all));
    out.Write("tcp-sel.bmp", Location("HOST A TCP/IP GAME", true, false, all));
    out.Write("modem-sel.bmp", Location("HOST A MODEM GAME", true, false, all));
    out.Write("serial-sel.bmp", Location("HOST A CABLE GAME", true, false, all));
    out.Write("boat.bmp", Boat(all));
    out.Write("serial.bmp", Serial(all));
    out.Write("modem.bmp", ModemList(all));
    out.Write("modemcall.bmp", ModemCall(all));
    out.Write("ipx.bmp", Ipx(all));
    out.Write("tcp.bmp", TcpChoice(all));
    out.Write("ipaddress.bmp", TcpAddress(all));
    out.Write("ipxroomh.bmp", Lobby("IPX LOBBY - HOST", true, true, all));
    out.Write("tcproomh.bmp", Lobby("TCP/IP LOBBY - HOST", true, true, all));
    out.Write("modemroomh.bmp", Lobby("MODEM LOBBY - HOST", true, false, all));
    out.Write("serialroomh.bmp", Lobby("CABLE LOBBY - HOST", true, false, all));
    out.Write("ipxroomg.bmp", Lobby("IPX LOBBY", false, false, all));
    out.Write("tcproomg.bmp", Lobby("TCP/IP LOBBY", false, false, all));
    out.Write("modemroomg.bmp", Lobby("MODEM LOBBY", false, false, all));
    out.Write("serialroomg.bmp", Lobby("CABLE LOBBY", false, false, all));
    // The caller resets the writer's recorded size after this returns, so that the 640 x 480
    // backgrounds do not count towards the size of the button layers.
    return all;
}

}  // namespace demodata::frontend
