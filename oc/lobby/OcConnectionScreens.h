// The multiplayer screens of the front end: what the connection screens and
// the lobbies keep between frames, and the rules they share, kept apart from
// the screens so that they can be checked on their own.
#pragma once

#include <cstdint>

#include "platform/dplay.h"

inline constexpr int kLobbyNameField = 10;

// The state of the connection screens and the lobbies between frames.
struct OcConnectionState {
    bool portListOpen = false;
    int shownPort = 1;  // 1 to 4, the port the port box shows
    // Typed address or phone number (16 characters, its cursor mark and NUL).
    char typedText[20] = {};
    // The session picked on the IPX list.
    char chosenAngler[kLobbyNameField] = {};
    char chosenClub[kLobbyNameField] = {};
    // Searches.
    bool connectRequested = false;
    bool connected = false;
    int searches = 0;  // searches counted towards the failure
    bool retry = false;
    bool joined = false;
    // Lobby.
    char selectedAngler[kLobbyNameField] = {};
    char selectedClub[kLobbyNameField] = {};
    bool boatListOpen = false;
    bool knobDragging = false;
    float knobY = 132.0f;
    int descriptionOffset = 0;
    int readyCount = 0;
    // The screen these screens last ran to its end without leaving it; a
    // screen other than this one is being entered.
    int lastScreen = -1;

    // Forgets what the searches asked for and found.
    void ClearSearch();
};

// Notes, when a screen's frame ends, which screen ran, or -1 when the frame
// left it, so that the next frame of a screen knows it is entered whichever
// way the screen machine keeps the previous screen.
class OcScreenRun {
  public:
    OcScreenRun(int& lastScreen, const int& screen)
        : lastScreen_(lastScreen), screen_(screen), ran_(screen) {}
    ~OcScreenRun() { lastScreen_ = screen_ == ran_ ? ran_ : -1; }
    OcScreenRun(const OcScreenRun&) = delete;
    OcScreenRun& operator=(const OcScreenRun&) = delete;

  private:
    int& lastScreen_;
    const int& screen_;
    int ran_;
};

// How each searching screen paces its searches and when it gives up.
struct OcSearchRule {
    int screen;
    uint32_t timeoutMs;      // given to FindSessions; 0 the link's default
    int failAfter;           // counted searches after which the search fails
    bool countEverySearch;   // count searches that found a session too
    const char* background;  // the screen's own picture, shown again after a failure
    int clientLobby;         // where a successful search leads
    const char* lobbyBackground;
};

// The rule of the serial (11), modem call (23) and TCP/IP address (18)
// screens; null for any other screen.
const OcSearchRule* OC_SearchRule(int screen);

// A session name "angler|club": split at the first "|" within its first
// `within` characters; each part is kept to at most `within` characters.
// Without a "|" there the whole name (cut) is the angler and the club is empty.
void OC_SplitSessionName(const char* name, int within, char (&angler)[kLobbyNameField],
                         char (&club)[kLobbyNameField]);

// The host's Go may start the game: on the lobbies with ready marks (16, 20)
// only when every player in the session has one; on the others at once.
bool OC_LobbyGoAllowed(int screen, int readyCount, int playerCount);

// The boat (0 to 7) of the open boat list under the pointer, whose list hangs
// from the local player's row; -1 when the pointer is outside the list.
int OC_LobbyBoatUnderPointer(int x, int y, int ownRow);

// Where the local player's ready toggle and boat box lie on its row.
bool OC_InReadyToggle(int x, int y, int ownRow);
bool OC_InBoatBox(int x, int y, int ownRow);

// The screen numbers of the lobbies.
bool OC_IsHostLobby(int screen);
bool OC_IsClientLobby(int screen);
