// World records, the location and time-limit choice and the boards' weights.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/shell/OcShellState.h"

namespace {

constexpr int kFirstLockedSpot = 10;
constexpr int kTimeUpButton = 19;
constexpr int kTimeDownButton = 20;
// The species records whose first place unlocks the first tournament spot.
constexpr int kUnlockingSpeciesRecords = 15;

// A location's title (travel runs) and text pictures (tournament and network runs).
const char* const kLocationTitles[13] = {
    "tsan.bmp",    "tcabo.bmp",   "tmiami.bmp", "tsanj.bmp",  "tsaint.bmp",  "tcape.bmp",    "tphuket.bmp",
    "tbarrow.bmp", "tsydeny.bmp", "tbay.bmp",   "tkauai.bmp", "tcairns.bmp", "tpapeete.bmp",
};
// Both tables are indexed by location, 0 to 12, so an entry moved in one must move in the other.
const char* const kLocationTexts[13] = {
    "santxt.bmp",   "cabotxt.bmp",   "miamitxt.bmp",   "sanjuantxt.bmp", "sainttxt.bmp",
    "capetxt.bmp",  "phukettxt.bmp", "barrowtxt.bmp",  "sydneytxt.bmp",  "baytxt.bmp",
    "kauaitxt.bmp", "caimstxt.bmp",  "papeetetxt.bmp",
};

}  // namespace

// Copies at most seven characters and puts a comma into a weight of exactly four; shorter and
// longer ones are copied without a comma.
void OC_FormatWeight(const char* text, char (&buffer)[8]) {
    std::memset(buffer, 0, 7);
    std::strncpy(buffer, text, 7);
    buffer[7] = 0;
    if (std::strlen(buffer) == 4) {
        // For 1234 the last three digits move one place right and the comma takes index 1, giving
        // 1,234. The byte after them is already zero, because strncpy pads a short copy.
        std::memmove(buffer + 2, buffer + 1, 3);
        buffer[1] = ',';
    }
}

// Keeps the right edge of the weights level: each character moves the start 7 pixels left, and
// four characters move it 14 because the comma is added. Lengths outside 1 to 4 use the nearest
// entry.
int OC_WeightX(int length) {
    constexpr int kX[4] = {105, 98, 91, 77};
    return kX[std::clamp(length, 1, 4) - 1];
}

// Returns the message explaining why a spot is locked, or -1 when it is open. Message 0 is a valid
// result, so callers must test for 0 or more. At level 1, spot 10 gives -1 and spot 11 gives 1.
int OC_LockedLocationMessage(int location, int unlockLevel) {
    // Level 0 locks spots 10-12, level 1 spots 11-12, level 2 spot 12.
    constexpr int kMessages[3] = {0, 1, 5};
    if (unlockLevel < 0 || unlockLevel >= 3) return -1;
    if (location < kFirstLockedSpot + unlockLevel || location > 12) return -1;
    return kMessages[unlockLevel];
}

int OC_UnlockLevel(int level, const char* angler, int tournamentProgress) {
    // An empty name is skipped, as it would match a record whose first place is still empty.
    if (angler && angler[0]) {
        for (int s = 0; s < kUnlockingSpeciesRecords; ++s)
            if (std::strncmp(g_SpeciesRecords[s].angler[0], angler, sizeof g_SpeciesRecords[s].angler[0]) ==
                0) {
                level = std::max(level, 1);
                break;
            }
    }
    // Tournament progress is applied after the records and sets the level outright, so it outranks
    // a record's level 1.
    if (tournamentProgress == 1) level = 2;
    if (tournamentProgress >= 2) level = 3;
    return level;
}

void OcFrontEnd::CheckRecordHolder() {
    unlockLevel = OC_UnlockLevel(unlockLevel, g_SingleAngler, g_TournamentProgress);
}

// Moves the chosen limit one step when a time button is released. The index stops at both ends of
// the table, and a travel run has no limit whatever the buttons do.
void OcFrontEnd::StepTimeLimit(int button) {
    if (g_GameMode == kRunTravel) {
        timeLimit = kNoTimeLimit;
        return;
    }
    if (buttonEvent != 2) return;
    if (button == kTimeUpButton && timeIndex < kTimeLimits - 1) ++timeIndex;
    if (button == kTimeDownButton && timeIndex > 0) --timeIndex;
    char name[32];
    std::snprintf(name, sizeof name, "time%d.bmp", kTimeLimitMinutes[timeIndex]);
    // Other buttons' releases reach this point too, and must not reload the picture.
    if (button == kTimeUpButton || button == kTimeDownButton) LoadLayer(5, name);
    timeLimit = kTimeLimitMinutes[timeIndex];
    // The session stores the index into the limits, not the minutes.
    g_SessionTime = static_cast<uint32_t>(timeIndex);
}

void OcFrontEnd::ChooseLocation(int spot) {
    if (spot < 0 || spot > 12) return;
    // Locks apply only to a single-play tournament; on the network screens and in travel runs
    // every spot can be chosen.
    if (screen == kScreenLocation && g_GameMode == kRunTournament) {
        const int message = OC_LockedLocationMessage(spot, unlockLevel);
        if (message >= 0) {
            AskOk(message, kScreenLocation, "tour.bmp");
            // AskOk has already changed the screen, so this tells LocationScreen to stop before it
            // draws over the box.
            refused = true;
            return;
        }
    }
    location = shownLocation = spot;
    g_SessionLocation = static_cast<uint32_t>(spot);
    ShowLocation();
}

// Puts both scroll bars back to the top and loads everything that depends on the location. The
// location indexes tables of 13, so callers must have limited it to 0 to 12.
void OcFrontEnd::ShowLocation() {
    scrollOffset = boardScrollOffset = 0;
    thumbX = boardThumbX = 617;
    thumbY = 131;
    boardThumbY = 304;
    const OcButtonRow& row = OC_ScreenButtons(screen).rows[location];
    LoadLayer(6, row.pressed);
    spotX = row.rolloverX;
    spotY = row.rolloverY;
    LoadLayer(3, g_GameMode == kRunTravel ? kLocationTitles[location] : kLocationTexts[location]);
    DrawRecordBoard(location, false);
}

void OcFrontEnd::ScrollWorldRecords(int button) {
    // The range is the rows that do not fit the 260-row window. Ten species give 850 - 260 = 590;
    // a board that fits gives 1, which keeps the division below valid and marks the thumb as
    // fixed.
    const int range = std::max(1, 85 * kBoardSpeciesCounts[std::clamp(shownLocation, 0, 13)] - 260);
    if (buttonEvent != 1) return;
    // The thumb has 230 pixels for the whole range, so each scrolled row moves it a fraction of a
    // pixel. That is why its position is a float.
    const float step = 230.0f / static_cast<float>(range);
    if (button == 13) {
        if (scrollOffset > 0) --scrollOffset;
        if (range != 1 && thumbY > 131) thumbY -= step;
    } else if (button == 14) {
        if (scrollOffset < range) ++scrollOffset;
        if (range != 1 && thumbY < 360) thumbY += step;
    }
}

// Sets the offset from the thumb, the reverse of the step scrolling. With a range of 590, a mouse
// at 246 is halfway down, 115 of 230, and gives row 295.
void OcFrontEnd::DragWorldRecordThumb(int mouseY) {
    const int range = std::max(1, 85 * kBoardSpeciesCounts[std::clamp(shownLocation, 0, 13)] - 260);
    if (range == 1) return;
    thumbY = static_cast<float>(std::clamp(mouseY, 131, 360));
    scrollOffset = static_cast<int>(std::floor(range * (thumbY - 131) / 230.0f));
}

// textHeight is the height of the location's text picture; one of 140 rows
// or fewer fits its window and does not scroll.
void OcFrontEnd::ScrollLocation(int button, int textHeight) {
    if (buttonEvent != 1) return;
    const int species = kBoardSpeciesCounts[std::clamp(shownLocation, 0, 13)];
    const int boardRange = 85 * species - 77;
    if (button == 13 || button == 14) {
        if (textHeight <= 140) return;
        // A picture of 360 rows has 220 beyond the window, so each row moves the thumb half a
        // pixel. The early return above also keeps this divisor positive.
        const float step = 110.0f / static_cast<float>(textHeight - 140);
        if (button == 13) {
            if (scrollOffset > 1) --scrollOffset;
            if (thumbY > 132) thumbY -= step;
        } else {
            if (scrollOffset < textHeight - 141) ++scrollOffset;
            if (thumbY < 241) thumbY += step;
        }
    } else if (button == 15 || button == 16) {
        const float step = 45.0f / static_cast<float>(boardRange);
        if (button == 15) {
            if (boardScrollOffset > 1) --boardScrollOffset;
            if (boardThumbY > 305) boardThumbY -= step;
        } else {
            if (boardScrollOffset < 85 * species - 87) ++boardScrollOffset;
            if (boardThumbY < 350) boardThumbY += step;
        }
    }
}

void OcFrontEnd::DragLocationThumbs(int mouseY, int textHeight) {
    const int species = kBoardSpeciesCounts[std::clamp(shownLocation, 0, 13)];
    // The flags stay set until the mouse button is released, so the thumb follows the mouse's
    // height even when the pointer leaves the bar. For 360 rows, a mouse at 186 gives 220 * 55 /
    // 110 = row 110.
    if (armedClick && textHeight > 140) {
        thumbY = static_cast<float>(std::clamp(mouseY, 132, 241));
        scrollOffset = static_cast<int>(std::floor((textHeight - 140) * (thumbY - 131) / 110.0f));
    }
    if (dragging2) {
        boardThumbY = static_cast<float>(std::clamp(mouseY, 304, 349));
        boardScrollOffset = static_cast<int>(std::floor((85 * species - 77) * (boardThumbY - 304) / 45.0f));
    }
    // Fractional steps can carry a thumb slightly past its end, and ShowLocation starts the text
    // thumb at 131, one above its track; both are corrected here every frame.
    thumbY = std::clamp(thumbY, 132.0f, 241.0f);
    boardThumbY = std::clamp(boardThumbY, 304.0f, 350.0f);
}
