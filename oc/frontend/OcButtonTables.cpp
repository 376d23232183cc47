/*
 * Builds the front end's button rows once, on the first call of OC_ScreenButtons, and then hands
 * them out by screen number. BuildTables starts from empty tables and runs one filler function per
 * kind of screen, each writing through a ScreenBuilder bound to its screen number. Row numbers
 * matter as much as their contents: OcBoatScreen.cpp, for instance, compares releasedButton with
 * 0, 1 and 2, which are the rows Boat gives to previous, next and go. Rows keep bare pointers to
 * picture names, so a name must be a literal or come from Keep.
 */
#include "oc/frontend/OcButtonTables.h"

#include <array>
#include <string>

namespace {

using Tables = std::array<OcScreenButtons, kFrontEndScreens>;

// Same meaning as the edges of OcButtonRow: a pointer lying exactly on an edge is outside.
struct Rect {
    int left, top, right, bottom;
};
struct Point {
    int x, y;
};

// The right-hand column's four button slots and their usual image places.
constexpr Rect kSlotRects[4] = {
    {594, 308, 630, 339}, {594, 351, 630, 382}, {594, 394, 630, 426}, {594, 436, 630, 468}};
// Default picture places by slot; several screens pass their own place instead, often one pixel
// away, such as (483, 350) for slot 2.
constexpr Point kSlotImages[4] = {{482, 308}, {482, 349}, {482, 391}, {482, 434}};

// Picture names live as long as the program, so rows may point at them.
const char* Keep(const std::string& text) {
    // A fixed array, because a container that moved its strings when growing would leave earlier
    // c_str() pointers dangling. It is first used while the tables are being built, so it is also
    // destroyed after them.
    static std::array<std::string, 64> store;
    static size_t used = 0;
    // Shared names are stored once: "bback" appears on many screens but takes just two entries.
    // The present stems need 46 of the 64.
    for (size_t i = 0; i < used; ++i)
        if (store[i] == text) return store[i].c_str();
    // at() throws once a 65th different name is asked for, so enlarge the store when adding many
    // new stems.
    store.at(used) = text;
    return store[used++].c_str();
}

// Writes rows into one screen's table. Row sets the basics, and the other methods build on it by
// adding pictures, places and the click flag; each returns the row so that a caller can adjust it
// further.
class ScreenBuilder {
  public:
    ScreenBuilder(Tables& tables, int screen) : buttons_(tables[screen]), screen_(screen) {}

    OcButtonRow& Row(int index, Rect hit) {
        // The count follows the highest index used, so rows may be filled in any order. A skipped
        // row would keep its zero rectangle, which Contains can never match. The index must stay
        // below kButtonsPerScreen.
        if (buttons_.count < index + 1) buttons_.count = index + 1;
        OcButtonRow& row = buttons_.rows[index];
        row.left = hit.left;
        row.top = hit.top;
        row.right = hit.right;
        row.bottom = hit.bottom;
        // A row points at its own screen until Pictured gives it another target.
        row.target = screen_;
        return row;
    }
    // A row with a rollover and a pressed picture at one place, clicking.
    OcButtonRow& Pictured(int index, Rect hit, const char* stem, Point at, int target,
                          const char* next = "") {
        OcButtonRow& row = Row(index, hit);
        // The stem gets "r" for rollover and "c" for pressed: "bnext" becomes "bnextr.bmp" and
        // "bnextc.bmp". These strings are temporary, hence Keep.
        row.rollover = Keep(std::string(stem) + "r.bmp");
        row.pressed = Keep(std::string(stem) + "c.bmp");
        row.rolloverX = row.pressedX = at.x;
        row.rolloverY = row.pressedY = at.y;
        row.click = 1;
        row.target = target;
        row.nextBackground = next;
        return row;
    }
    // A side-slot button (slot 1 to 4) of the right-hand column.
    OcButtonRow& Side(int index, int slot, const char* stem, int target, const char* next = "",
                      Point at = {0, 0}) {
        // An x of 0 means no place was given, so the slot's usual one is taken: slot 2 gets (482,
        // 349). Slots count from 1, the arrays from 0.
        if (at.x == 0) at = kSlotImages[slot - 1];
        return Pictured(index, kSlotRects[slot - 1], stem, at, target, next);
    }
    // The click flag stays 0 and the target stays the own screen. The name is stored as passed,
    // without Keep.
    OcButtonRow& PressedOnly(int index, Rect hit, const char* pressed, Point at) {
        OcButtonRow& row = Row(index, hit);
        row.pressed = pressed;
        row.rolloverX = row.pressedX = at.x;
        row.rolloverY = row.pressedY = at.y;
        return row;
    }
    // A row placing a highlight or text at a position, without pictures.
    OcButtonRow& Placed(int index, Rect hit, Point at) {
        OcButtonRow& row = Row(index, hit);
        row.rolloverX = row.pressedX = at.x;
        row.rolloverY = row.pressedY = at.y;
        return row;
    }

  private:
    OcScreenButtons& buttons_;
    int screen_;
};

// A location on the map. The picture has its own place because it need not start at the hit
// rectangle: "barrow.bmp" is drawn from x 235 while its rectangle begins at 305.
struct MapSpot {
    Rect hit;
    const char* picture;
    Point at;
};
// The position in this list becomes the row number, 0 to 12, on each screen that shows the map, so
// reordering it changes which row a location answers to.
constexpr MapSpot kMapSpots[13] = {
    {{47, 249, 65, 267}, "sandiego.bmp", {50, 247}},  {{52, 271, 77, 289}, "cabo.bmp", {53, 269}},
    {{94, 261, 114, 276}, "miami.bmp", {93, 256}},    {{115, 277, 137, 299}, "sanjuan.bmp", {113, 271}},
    {{163, 278, 184, 303}, "saint.bmp", {164, 277}},  {{201, 349, 228, 365}, "cape.bmp", {202, 348}},
    {{287, 286, 313, 301}, "phuket.bmp", {291, 281}}, {{305, 332, 327, 347}, "barrow.bmp", {235, 327}},
    {{344, 345, 369, 365}, "sydney.bmp", {300, 340}}, {{374, 349, 388, 373}, "bay.bmp", {318, 344}},
    {{25, 279, 47, 291}, "kauai.bmp", {27, 277}},     {{353, 319, 372, 341}, "carns.bmp", {351, 315}},
    {{34, 360, 63, 376}, "papeete.bmp", {35, 356}},
};

// The host location screens show the map 14 rows lower.
void MapSpots(ScreenBuilder& b, bool host) {
    // Only the hit rectangle moves sideways; the picture just moves down. On a host screen the
    // first spot is hit within {48, 263, 66, 281} and drawn at (50, 261).
    const int dx = host ? 1 : 0;
    const int dy = host ? 14 : 0;
    for (int i = 0; i < 13; ++i) {
        const MapSpot& s = kMapSpots[i];
        b.PressedOnly(i, {s.hit.left + dx, s.hit.top + dy, s.hit.right + dx, s.hit.bottom + dy}, s.picture,
                      {s.at.x, s.at.y + dy});
    }
}

void MainMenu(Tables& t) {
    ScreenBuilder b(t, 0);
    b.Pictured(0, {207, 163, 430, 184}, "bsingle", {208, 158}, 1, "regist.bmp");
    const char* stems[4] = {"bmulti", "bworld", "balbum", "boption"};
    const int targets[4] = {2, 3, 4, 5};
    for (int i = 0; i < 4; ++i) {
        // Gives 194, 230, 266 and 302. The hit rectangle starts 5 rows below the picture's top, so
        // the first of these buttons is hit between 199 and 220.
        const int y = 194 + 36 * i;
        b.Pictured(1 + i, {207, y + 5, 430, y + 26}, stems[i], {208, y}, targets[i],
                   i == 0 ? "regist.bmp" : "");
    }
    b.Pictured(5, {207, 340, 430, 366}, "bcredits", {208, 338}, 6);
    // Exit keeps screen 0 as its target, so the row itself leads to no other screen.
    b.Pictured(6, {207, 379, 430, 400}, "bexit", {208, 374}, 0, "main.bmp");
}

// Serves screens 1 and 2, which differ only in where next leads. Two rows at the top, two columns
// of nine and three side buttons make exactly 23 rows, the limit kButtonsPerScreen; another row
// needs a larger limit.
void Registration(Tables& t, int screen) {
    ScreenBuilder b(t, screen);
    b.Placed(0, {127, 161, 303, 200}, {129, 164});
    b.Placed(1, {330, 160, 505, 200}, {333, 164});
    // Each bottom is one less than the next top, and edges are outside, so a pointer at y 262 or
    // 263 hits neither of the first two rows.
    constexpr int kTops[9] = {243, 263, 280, 296, 313, 329, 346, 362, 378};
    constexpr int kBottoms[9] = {262, 279, 295, 312, 328, 345, 361, 377, 393};
    constexpr int kMarks[9] = {248, 265, 282, 299, 316, 333, 350, 367, 384};
    for (int r = 0; r < 9; ++r) {
        b.Placed(2 + r, {132, kTops[r], 290, kBottoms[r]}, {129, kMarks[r]});
        b.Placed(11 + r, {336, kTops[r], 494, kBottoms[r]}, {332, kMarks[r]});
    }
    b.Side(20, 2, "bdelete", screen, "", {483, 350});
    // Screen 1 goes on to the mode choice, screen 2 to the connection choice.
    b.Side(21, 3, "bnext", screen == 1 ? 7 : 8, screen == 1 ? "single.bmp" : "multi.bmp", {483, 392});
    b.Side(22, 4, "bback", 0, "main.bmp", {483, 435});
}

void WorldRecords(Tables& t) {
    ScreenBuilder b(t, 3);
    // Takes rows 0 to 12, so the screen's own rows must start at 13.
    MapSpots(b, false);
    b.PressedOnly(13, {618, 116, 634, 131}, "tscrollu.bmp", {620, 118});
    b.PressedOnly(14, {618, 368, 634, 382}, "tscrolld.bmp", {620, 370});
    b.Side(15, 4, "bback", 0, "main.bmp");
}

void Album(Tables& t) {
    ScreenBuilder b(t, 4);
    // The two arrows share the edge x 491, where neither is hit.
    b.PressedOnly(0, {473, 374, 491, 389}, "Abpreviousc.bmp", {466, 370});
    b.PressedOnly(1, {491, 374, 515, 389}, "Abnextc.bmp", {493, 370});
    b.Side(2, 1, "bprint", 4);
    b.Side(3, 2, "bscreensaver", 4, "", {482, 350});
    b.Side(4, 3, "bdelete", 4, "", {482, 392});
    b.Side(5, 4, "bback", 0, "main.bmp");
}

void Options(Tables& t) {
    ScreenBuilder b(t, 5);
    // These three rows are bare hit rectangles: no pictures, no place and no click flag.
    b.Row(0, {189, 212, 445, 231});
    b.Row(1, {189, 278, 445, 296});
    b.Row(2, {189, 343, 445, 362});
    b.Side(3, 4, "bback", 0, "main.bmp");
}

void ModeChoice(Tables& t) {
    ScreenBuilder b(t, 7);
    // Both modes lead to screen 9 and differ only in the background. OC_EscapeTarget likewise
    // picks "tourf.bmp" when a kRunTravel game leaves the boat screen.
    b.Pictured(0, {199, 154, 434, 196}, "btrav", {199, 154}, 9, "tourf.bmp");
    b.Pictured(1, {199, 197, 434, 239}, "bturn", {199, 197}, 9, "tour.bmp");
    b.Side(2, 4, "bback", 1, "regist.bmp", {482, 435});
}

void ConnectionChoice(Tables& t) {
    ScreenBuilder b(t, 8);
    b.Pictured(0, {207, 164, 430, 188}, "bserial", {198, 157}, 11, "serial.bmp");
    b.Pictured(1, {207, 210, 430, 232}, "bmodem", {198, 202}, 12, "modem.bmp");
    b.Pictured(2, {207, 254, 430, 276}, "bipx", {198, 248}, 13, "ipx.bmp");
    b.Pictured(3, {207, 299, 430, 322}, "btcp", {198, 289}, 14, "tcp.bmp");
    b.Side(4, 4, "bback", 2, "regist.bmp", {482, 435});
}

// Screen 9 and the host location screens; next and back lead on by screen.
void Location(Tables& t, int screen, int next, const char* nextPicture, int back, const char* backPicture) {
    // Screen 9 is the only one with the unshifted map; 15, 19, 24 and 29 are the host variants.
    // Both kinds use the same row numbers, 0 to 20.
    const bool host = screen != 9;
    ScreenBuilder b(t, screen);
    MapSpots(b, host);
    // The scroll arrows are drawn at the same places in both variants; only their hit rectangles
    // differ slightly.
    if (host) {
        b.PressedOnly(13, {613, 115, 628, 133}, "tscrollu.bmp", {616, 120});
        b.PressedOnly(14, {613, 248, 628, 265}, "tscrolld.bmp", {616, 251});
    } else {
        b.PressedOnly(13, {614, 118, 629, 131}, "tscrollu.bmp", {616, 120});
        b.PressedOnly(14, {614, 250, 629, 264}, "tscrolld.bmp", {616, 251});
    }
    b.PressedOnly(15, {616, 292, 628, 304}, "tscrollu.bmp", {616, 292});
    b.PressedOnly(16, {616, 360, 628, 370}, "tscrolld.bmp", {616, 360});
    b.Side(17, 3, "bnext", next, nextPicture, {483, 392});
    b.Side(18, 4, "bback", back, backPicture, {483, 435});
    b.PressedOnly(19, {500, 398, 523, 414}, "btimeupc.bmp", {499, 398});
    b.PressedOnly(20, {500, 416, 523, 432}, "btimedownc.bmp", {499, 416});
}

void Boat(Tables& t) {
    ScreenBuilder b(t, 10);
    // The rectangles cover the two arrow pictures placed at (140, 371) and (215, 371).
    b.PressedOnly(0, {139, 370, 212, 397}, "bpreviousc.bmp", {140, 371});
    b.PressedOnly(1, {214, 370, 287, 397}, "bbnextc.bmp", {215, 371});
    // The target -1 is no screen number, since go starts the run instead of opening a menu screen.
    b.Side(2, 3, "bgo", -1, "boat.bmp", {483, 392});
    b.Side(3, 4, "bback", 9, "tour.bmp", {483, 435});
}

void Serial(Tables& t) {
    ScreenBuilder b(t, 11);
    // Tops at 228, 252, 276 and 300, each 22 high, which leaves a gap of two between rows.
    for (int i = 0; i < 4; ++i) b.Row(i, {189, 228 + 24 * i, 451, 250 + 24 * i});
    // Join leads straight to the client lobby, while new passes through the host's location screen
    // 29 first.
    b.Side(4, 2, "bjoin", 31, "serialroomg.bmp");
    b.Side(5, 3, "bnew", 29, "serial-sel.bmp");
    b.Side(6, 4, "bback", 8, "multi.bmp");
}

void ModemList(Tables& t) {
    ScreenBuilder b(t, 12);
    for (int i = 0; i < 5; ++i) {
        const int y = 228 + 24 * i;
        // The mark sits 8 to the right of and 6 below the row's top left corner.
        b.Placed(i, {157, y, 481, y + 22}, {165, y + 6});
    }
    b.Side(5, 2, "bjoin", 23, "modemcall.bmp");
    b.Side(6, 3, "bnew", 24, "modem-sel.bmp");
    b.Side(7, 4, "bback", 8, "multi.bmp");
}

void IpxSessions(Tables& t) {
    ScreenBuilder b(t, 13);
    // The rectangles are unevenly spaced while the marks step by 40, from 215 to 375, so the two
    // can't be derived from each other.
    constexpr Rect kRows[5] = {{52, 213, 360, 231},
                               {52, 251, 360, 269},
                               {52, 289, 360, 311},
                               {52, 325, 360, 348},
                               {52, 360, 360, 387}};
    for (int i = 0; i < 5; ++i) b.Placed(i, kRows[i], {79, 215 + 40 * i});
    b.Side(5, 2, "bjoin", 17, "ipxroomg.bmp");
    b.Side(6, 3, "bnew", 15, "ipx-sel.bmp");
    b.Side(7, 4, "bback", 8, "multi.bmp");
}

void TcpChoice(Tables& t) {
    ScreenBuilder b(t, 14);
    // Join goes to screen 18 first, whose next button leads to the client lobby 21.
    b.Side(0, 2, "bjoin", 18, "ipaddress.bmp");
    b.Side(1, 3, "bnew", 19, "tcp-sel.bmp");
    b.Side(2, 4, "bback", 8, "multi.bmp");
}

// Rows 0-9 of every lobby: eight player rows and the list's scroll buttons.
void LobbyPlayers(ScreenBuilder& b) {
    // Nine tops for eight rows: each row ends where the next begins, so a pointer at y 167 hits
    // neither row 0 nor row 1.
    constexpr int kTops[9] = {149, 167, 185, 203, 222, 241, 260, 279, 298};
    constexpr int kMarks[8] = {147, 166, 182, 200, 219, 238, 255, 274};
    for (int i = 0; i < 8; ++i) b.Placed(i, {275, kTops[i], 361, kTops[i + 1]}, {273, kMarks[i]});
    b.PressedOnly(8, {613, 115, 628, 133}, "tscrollu.bmp", {616, 120});
    b.PressedOnly(9, {613, 248, 628, 265}, "tscrolld.bmp", {616, 251});
}

void HostLobby(Tables& t, int screen, bool eightMore, const char* room, int back, const char* backPicture) {
    ScreenBuilder b(t, screen);
    LobbyPlayers(b);
    // Without the eight extra rows, go and back are rows 10 and 11; with them they are 19 and 20.
    // Code that tests these rows must tell the two layouts apart.
    int next = 10;
    if (eightMore) {
        constexpr Rect kRows[8] = {{78, 150, 263, 168}, {78, 177, 263, 196}, {78, 204, 263, 223},
                                   {78, 232, 263, 250}, {78, 261, 263, 278}, {78, 285, 263, 307},
                                   {78, 317, 263, 334}, {78, 345, 263, 363}};
        for (int i = 0; i < 8; ++i) b.Row(10 + i, kRows[i]);
        // Side has just set the click flag, so it is taken back here for this one button.
        b.Side(18, 2, "beject", screen, "", {483, 350}).click = 0;
        next = 19;
    }
    // Go keeps the lobby as its target and names the same room picture that led here.
    b.Side(next, 3, "bgo", screen, room);
    b.Side(next + 1, 4, "bback", back, backPicture);
}

void ClientLobby(Tables& t, int screen, int back, const char* backPicture) {
    ScreenBuilder b(t, screen);
    LobbyPlayers(b);
    b.Side(10, 4, "bback", back, backPicture);
}

// Screens 32 and 33 hold the one-button and the two-button box. Their picture names don't follow
// the stem pattern, so pictures and click flag are set by hand on rows made by Placed. On 33, yes
// is row 0 and no is row 1.
void MessageBoxes(Tables& t) {
    ScreenBuilder ok(t, 32);
    OcButtonRow& okRow = ok.Placed(0, {412, 275, 445, 288}, {412, 275});
    okRow.rollover = "bsel.bmp";
    okRow.pressed = "bokc.bmp";
    okRow.click = 1;
    ScreenBuilder yesNo(t, 33);
    OcButtonRow& yes = yesNo.Placed(0, {368, 275, 402, 288}, {369, 275});
    yes.rollover = "bsel.bmp";
    yes.pressed = "byesc.bmp";
    yes.click = 1;
    OcButtonRow& no = yesNo.Placed(1, {411, 275, 446, 288}, {412, 275});
    no.rollover = "bsel.bmp";
    no.pressed = "bnoc.bmp";
    no.click = 1;
}

Tables BuildTables() {
    // The braces zero the counts, so a screen without a filler below, such as 6 or 22, simply has
    // no rows.
    Tables t{};
    MainMenu(t);
    Registration(t, 1);
    Registration(t, 2);
    WorldRecords(t);
    Album(t);
    Options(t);
    ModeChoice(t);
    ConnectionChoice(t);
    Location(t, 9, 10, "boat.bmp", 7, "single.bmp");
    Boat(t);
    Serial(t);
    ModemList(t);
    IpxSessions(t);
    TcpChoice(t);
    // The number of a host's location screen is one below that of its lobby: 15 and 16, 19 and 20,
    // 24 and 25, 29 and 30.
    Location(t, 15, 16, "ipxroomh.bmp", 13, "ipx.bmp");
    Location(t, 19, 20, "tcproomh.bmp", 14, "tcp.bmp");
    Location(t, 24, 25, "modemroomh.bmp", 12, "modem.bmp");
    Location(t, 29, 30, "serialroomh.bmp", 11, "serial.bmp");
    HostLobby(t, 16, true, "ipxroomh.bmp", 13, "ipx.bmp");
    HostLobby(t, 20, true, "tcproomh.bmp", 14, "tcp.bmp");
    HostLobby(t, 25, false, "modemroomh.bmp", 12, "modem.bmp");
    HostLobby(t, 30, false, "serialroomh.bmp", 11, "serial.bmp");
    ClientLobby(t, 17, 13, "ipx.bmp");
    ClientLobby(t, 21, 14, "tcp.bmp");
    ClientLobby(t, 26, 12, "modem.bmp");
    ClientLobby(t, 31, 11, "serial.bmp");
    {
        ScreenBuilder b(t, 18);
        b.Side(0, 3, "bnext", 21, "tcproomg.bmp");
        b.Side(1, 4, "bback", 14, "tcp.bmp");
    }
    {
        ScreenBuilder b(t, 23);
        // Call stays on screen 23; this row doesn't lead to a lobby.
        b.Side(0, 3, "bcall", 23, "modemcall.bmp");
        b.Side(1, 4, "bback", 12, "modem.bmp");
    }
    MessageBoxes(t);
    return t;
}

}  // namespace

const OcScreenButtons& OC_ScreenButtons(int screen) {
    // Built on the first call and never changed afterwards, so references to rows stay valid for
    // callers that keep them.
    static const Tables tables = BuildTables();
    static const OcScreenButtons none{};
    if (screen < 0 || screen >= kFrontEndScreens) return none;
    return tables[screen];
}
