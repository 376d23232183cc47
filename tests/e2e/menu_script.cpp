/*
 * Builds timed input scripts, plain text with one "milliseconds command" event per line, and reads
 * reference pixels from the game's pictures. MenuScript appends events and advances its own clock,
 * so a chain of calls plays back in the order written. The free functions for play return text
 * built from absolute times, which callers join to a menu script's Text() starting at its Time().
 * Mouse events carry relative motion, so each sequence first drives the pointer into the top left
 * corner.
 */
#include "tests/e2e/menu_script.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

namespace e2e {

namespace {

struct Point {
    int x, y;
};

// Centres of the buttons the scripts press (their hit rectangles' middles).
constexpr Point kSinglePlay{318, 173};
constexpr Point kSideNext{612, 410};  // next and go share the side slot
constexpr Point kTravel{316, 175};
constexpr Point kTournament{316, 218};
constexpr Point kNextBoat{250, 383};
// Indexed by location number, 0 to 12, so the order of the entries matters.
constexpr Point kMapSpots[13] = {{56, 258},  {64, 280},  {104, 268}, {126, 288}, {173, 290},
                                 {214, 357}, {300, 293}, {316, 339}, {356, 355}, {381, 361},
                                 {36, 285},  {362, 330}, {48, 368}};

// Left puts the catch question's focus on the gaff, Enter answers it (and
// closes a message, or casts again when nothing is open).
void LeftThenEnter(std::ostringstream& out, int at) {
    out << at << " tap LEFT\n" << at + 200 << " tap RETURN\n";
}

}  // namespace

// Moves only the leading number: with offset 5500, "100 quit 0" becomes "5600 quit 0". Blank
// lines, # lines and lines without a space pass through unchanged.
std::string ShiftScript(const std::string& script, int offset) {
    std::ostringstream out;
    for (const std::string& line : Lines(script)) {
        size_t space = line.find(' ');
        if (line.empty() || line[0] == '#' || space == std::string::npos) {
            out << line << "\n";
            continue;
        }
        out << std::atoi(line.substr(0, space).c_str()) + offset << line.substr(space) << "\n";
    }
    return out.str();
}

MenuScript& MenuScript::At(int time) {
    time_ = time;
    return *this;
}

MenuScript& MenuScript::Line(const std::string& command) {
    out_ << time_ << " " << command << "\n";
    time_ += 100;
    return *this;
}

// The tracked position makes absolute targets out of relative moves: after MoveTo(318, 173), a
// move to (612, 410) emits "294 237". A mouse move written directly through Line is not tracked
// and would throw off later targets.
MenuScript& MenuScript::MoveTo(int x, int y) {
    if (!homed_) {
        Line("mouse move -3000 -3000");
        homed_ = true;
        x_ = y_ = 0;
    }
    Line("mouse move " + std::to_string(x - x_) + " " + std::to_string(y - y_));
    x_ = x;
    y_ = y;
    return *this;
}

MenuScript& MenuScript::Click(int x, int y) {
    return MoveTo(x, y).Line("mouse down 0").Line("mouse up 0");
}

MenuScript& MenuScript::Tap(const std::string& key) {
    return Line("tap " + key);
}

MenuScript& MenuScript::Type(const std::string& letters) {
    for (char c : letters) Tap(std::string(1, static_cast<char>(c - 'a' + 'A')));
    return *this;
}

MenuScript& MenuScript::SkipIntro() {
    // Only ever moves the clock forward. From 0 the four events fall at 5600 to 5900 and Time()
    // ends at 6000.
    if (time_ < kIntroPictureMs + 100) time_ = kIntroPictureMs + 100;
    return Line("mouse down 0").Line("mouse up 0").Line("mouse down 0").Line("mouse up 0");
}

// Needs the main menu up and a location from 0 to 12, since the table is indexed unchecked. Boat 0
// presses the next-boat button no times.
MenuScript& MenuScript::StartSingleRun(int location, int boat, bool travel, const std::string& angler) {
    Click(kSinglePlay.x, kSinglePlay.y);
    Type(angler);
    Click(kSideNext.x, kSideNext.y);
    const Point mode = travel ? kTravel : kTournament;
    Click(mode.x, mode.y);
    Click(kMapSpots[location].x, kMapSpots[location].y);
    Click(kSideNext.x, kSideNext.y);
    for (int i = 0; i < boat; ++i) Click(kNextBoat.x, kNextBoat.y);
    return Click(kSideNext.x, kSideNext.y);
}

MenuScript StartRunScript(int location, int boat, bool travel) {
    MenuScript script;
    script.SkipIntro().StartSingleRun(location, boat, travel);
    // The loading picture and the world take a few hundred milliseconds.
    script.At(script.Time() + 1500);
    // With the defaults, the last click leaves the clock at 8200, so Time() is 9700 here.
    return script;
}

std::string PlayToAKeptCatch(int start, int fightUntil, int upMs) {
    std::ostringstream out;
    int t = start;
    out << t << " mouse move -3000 -3000\n" << t + 50 << " mouse move 320 240\n";
    out << t + 100 << " key UP down\n" << t + 200 << " tap RETURN\n";
    t += 1000;
    out << t << " mouse down 0\n";
    bool right = true;
    // The 40 ms step divides both 1000 and 3000, so the test below hits at 1000, 4000, 7000 ms and
    // so on; another step could miss it. Lines come out of time order, as each RETURN is 200 ms
    // ahead of the moves written after it.
    for (int at = t; at < fightUntil; at += 40) {
        out << at << " mouse move " << (right ? 40 : -40) << " 0\n";
        right = !right;
        // Enter also casts again after a lost fish and closes a message.
        if ((at - t) % 3000 == 1000) LeftThenEnter(out, at);
    }
    out << fightUntil << " mouse up 0\n";
    // UP is let go at the latest when the fight ends: start 9700 with upMs 20000 gives 29700.
    out << (upMs < fightUntil - start ? start + upMs : fightUntil) << " key UP up\n";
    return out.str();
}

std::string AnswerWhatIsOpen(int from, int until) {
    std::ostringstream out;
    for (int at = from; at < until; at += 3000) LeftThenEnter(out, at);
    return out.str();
}

std::string EndTheTournamentDay(int at, int& nextDayAt) {
    std::ostringstream out;
    for (int t = at; t < at + 60000; t += 2000) out << t << " tap RETURN\n";
    const int t = at + 61000;
    out << t << " capture board.png\n";
    out << t + 100 << " mouse move -3000 -3000\n"
        << t + 200 << " mouse move " << kSideNext.x << " " << kSideNext.y << "\n";
    out << t + 300 << " mouse down 0\n" << t + 400 << " mouse up 0\n";
    // Next is released at t + 400, which leaves 2.7 s for the new day; in all, at + 64100.
    nextDayAt = t + 3100;
    return out.str();
}

std::string GoToTheMainMenu(int at) {
    std::ostringstream out;
    out << at << " tap F4\n"
        << at + 200 << " mouse move -3000 -3000\n"
        << at + 300 << " mouse move 330 217\n";
    out << at + 400 << " mouse down 0\n" << at + 500 << " mouse up 0\n";
    // Relative to the button just pressed: (330, 217) plus (20, 69) is Yes at (350, 286).
    out << at + 800 << " mouse move 20 69\n" << at + 900 << " mouse down 0\n" << at + 1000 << " mouse up 0\n";
    return out.str();
}

MapPoint MapSpot(int location) {
    const Point spot = kMapSpots[location >= 0 && location < 13 ? location : 0];
    return {spot.x, spot.y};
}

Rgb PicturePixel(const std::string& file, int x, int y) {
    // Each picture is read once.
    static std::map<std::string, std::vector<uint8_t>> pictures;
    // A file that could not be read stays cached as empty, so it is not tried again.
    auto [entry, added] = pictures.try_emplace(file);
    if (added) {
        std::ifstream in(std::string(DEMO_DATA_PATH) + "/models/interface/" + file, std::ios::binary);
        entry->second.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::vector<uint8_t>& bytes = entry->second;
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     bytes[at + 3] << 24);
    };
    if (bytes.size() < 54 || bytes[28] != 24) return {-1, -1, -1};
    const int width = static_cast<int>(u32(18));
    // A negative height, used for pictures stored top row first, fails the range check below.
    const int height = static_cast<int>(u32(22));
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    // Rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes and is stored as
    // 16.
    const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    // The bottom row is stored first, and each pixel as blue, green, red.
    const size_t at = u32(10) + row * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
    if (at + 3 > bytes.size()) return {-1, -1, -1};
    return {bytes[at + 2], bytes[at + 1], bytes[at]};
}

// Five bits of red and blue give steps of about 8, six bits of green steps of about 4.
bool NearColour(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 8;
}

}  // namespace e2e
