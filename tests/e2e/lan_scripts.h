// Scripts and settings for game processes that play one another over
// TCP/IP on loopback: a host that opens a session through the lobby and
// players who join it by typing the host's address.
#pragma once

#include <string>

#include "tests/e2e/game_run.h"
#include "tests/e2e/menu_script.h"

namespace e2e {

// Loopback searches on a port of this process's own, a real-time clock, a
// generous hang limit.
void NetworkSettings(GameRun& run);

// The host: a session at the first location, ready at once, Go at goMs.
MenuScript HostScript(int goMs);

// A player who joins at startMs and sets its ready mark on its row
// (its place in the order of joining, 1 for the first).
MenuScript JoinScript(const std::string& angler, int startMs, int row);

// How long a JoinScript takes from its start to the ready mark.
int JoinDurationMs();
// When a script has reached the TCP/IP choice (a six-letter angler name).
int TcpChoiceReachedMs();

}  // namespace e2e
