// Scripts and settings for game processes that play one another over
// TCP/IP on loopback: a host that opens a session through the lobby and
// players who join it by typing the host's address.
#pragma once

#include <string>

#include "tests/e2e/game_run.h"
#include "tests/e2e/menu_script.h"

namespace e2e {

// Loopback searches on a port of this process's own, a clock that follows
// real time (or runs speed times faster), a generous hang limit.
void NetworkSettings(GameRun& run, int speed = 1);

// The scripts below take the speed of the players' clock (NetworkSettings):
// on a faster clock their input is held longer.

// The host: a session at the location (0 to 12) with the time limit raised
// timeUps times from 5 minutes, ready at once, Go at goMs.
MenuScript HostScript(int goMs, int location = 0, int timeUps = 0, int speed = 1);
// When that host's lobby is open, before Go.
int HostLobbyReachedMs(int location = 0, int timeUps = 0, int speed = 1);

// A player who joins at startMs and sets its ready mark on its row
// (its place in the order of joining, 1 for the first).
MenuScript JoinScript(const std::string& angler, int startMs, int row, int speed = 1);

// From play, the lure out of the water, to the main menu through the play
// menu, each key and button held long enough for a slow frame.
MenuScript& LeaveForTheMainMenu(MenuScript& script, int speed = 1);

// Next on the day's result board, held long enough for a slow frame.
MenuScript& PressNextOnTheBoard(MenuScript& script, int speed = 1);

// How long a JoinScript takes from its start to the ready mark.
int JoinDurationMs(int speed = 1);
// When a script has reached the TCP/IP choice (a six-letter angler name).
int TcpChoiceReachedMs(int speed = 1);

}  // namespace e2e
