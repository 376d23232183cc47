// Scripts that drive the front end as a player does: the intro skipped with
// two clicks, then the pointer moved to absolute positions and the real
// buttons pressed, up to the start of a run.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/e2e/game_run.h"

namespace e2e {

// Virtual time of the front end's first frame: the intro picture stays 5.5 s.
inline constexpr int kIntroPictureMs = 5500;

// Adds offset milliseconds to every event of a script.
std::string ShiftScript(const std::string& script, int offset);

class MenuScript {
  public:
    MenuScript& At(int time);
    // One event at the current time; the next one comes 100 ms later.
    MenuScript& Line(const std::string& command);
    MenuScript& MoveTo(int x, int y);
    MenuScript& Click(int x, int y);
    MenuScript& Tap(const std::string& key);
    // Letters a to z typed one after the other.
    MenuScript& Type(const std::string& letters);
    // Two clicks as soon as the intro runs: the first jumps to its end part,
    // the second opens the main menu.
    MenuScript& SkipIntro();
    // From the main menu: single play with a new angler, travel or
    // tournament, a location spot (0 to 12) and the boat screen's boat (0 to 7), go.
    MenuScript& StartSingleRun(int location, int boat, bool travel, const std::string& angler = "ann");
    int Time() const { return time_; }
    std::string Text() const { return out_.str(); }

  private:
    std::ostringstream out_;
    int time_ = 0;
    int x_ = 0, y_ = 0;
    bool homed_ = false;
};

// The script that starts a run at the location with the boat; the run's world
// is up at the returned script's Time().
MenuScript StartRunScript(int location = 0, int boat = 0, bool travel = false);

// A tournament at kKeptCatchLocation whose boat trolls ahead for
// kKeptCatchTrollMs: with PlayToAKeptCatch's script from the moment its world
// is up, the run's seed has a bluefin tuna bite, fought to the landing and
// gaffed within kKeptCatchPlayMs.
inline constexpr int kKeptCatchLocation = 3;
inline constexpr int kKeptCatchTrollMs = 20000;
inline constexpr int kKeptCatchPlayMs = 280000;

// The game part of a run's script from start to fightUntil: the pointer to
// the middle, the boat ahead (for upMs) and a cast; then the reel held and
// cranked with the mouse, and every few seconds Left and Enter, which put the
// catch question's focus on the gaff and answer it.
std::string PlayToAKeptCatch(int start, int fightUntil, int upMs);

// Left and Enter every three seconds from `from` to `until`. A day's time
// runs out only when no question or message is open, so a catch question or
// an escape's message that opened as play stopped would hold the day open
// for good: this answers the one and closes the other.
std::string AnswerWhatIsOpen(int from, int until);

// From the moment play stops: Enter now and then for 60 s closes the
// session-over message (the result board opens), then the result board's Next
// begins the next day. The board is captured as "board.png"; nextDayAt
// receives the time the next day is up.
std::string EndTheTournamentDay(int at, int& nextDayAt);

// From play: the play menu (F4), its menu page and Yes on its question, which
// leave the run for the main menu; the menu is up 3900 ms after at.
std::string GoToTheMainMenu(int at);

// The centre of a location's spot (0 to 12) on the location screens' map.
struct MapPoint {
    int x, y;
};
MapPoint MapSpot(int location);

// A pixel of an uncompressed 24-bit picture of the data set's interface
// folder, {-1, -1, -1} when it cannot be read.
Rgb PicturePixel(const std::string& file, int x, int y);
// Colours equal within the loss of a 16-bit display (a few steps per channel).
bool NearColour(Rgb a, Rgb b);

}  // namespace e2e
