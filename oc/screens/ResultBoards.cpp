// The result boards of the tournament days: opening one merges the boards and
// writes the board picture; the day board goes on to the next day, the final
// board to a new tournament, the main menu or the goodbye pages.
#include <cstring>

#include "LIBWIN/font/OcBitmapFont.h"
#include "oc/boards/OcBoards.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/mode/OcGameMode.h"
#include "oc/names/OcNames.h"
#include "oc/net/OcNetMessages.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/screens/ScreenDrawing.h"
#include "oc/screens/ScreenInput.h"
#include "oc/screens/ScreenTables.h"

namespace {

constexpr int kThumbTop = 156;
constexpr int kThumbBottom = 382;
// Length of the thumb's way, kThumbBottom less kThumbTop: 382 - 156 = 226.
constexpr float kThumbTrack = 226.0f;

// Counts each nonzero flag once, whatever its value, so the result compares directly with
// g_PlayerCount.
int ReadyCount() {
    int ready = 0;
    for (uint32_t flag : g_NextReady) ready += flag ? 1 : 0;
    return ready;
}

// The local player's slot of the player table; the host's slot 0 when none matches.
int OwnSlot() {
    for (int i = 0; i < kPlayerSlots; ++i)
        if (g_PlayerTable[i].used && g_PlayerTable[i].playerId == g_LocalPlayerId) return i;
    return 0;
}

}  // namespace

// Paints the whole board once into sprite 9, which DrawResultBoard then scrolls. Each call moves
// on to the next day, so it must run once per day's end.
int OcGameScreens::OpenResultBoard() {
    opened[kRequestResultBoard] = 1;
    // Days count from 0: with three tournament days, days 0 and 1 show the day board and day 2 the
    // final one.
    const bool lastDay = day >= g_TournamentDays[location] - 1;
    if (lastDay) {
        screen = 12;
        ReloadSprite(1, "finalresult.bmp");
    } else {
        screen = 15;
        ReloadSprite(1, g_DayBoardPictures[day < kDayBoardPictureCount ? day : kDayBoardPictureCount - 1]);
    }
    // The merges take only entries no earlier opening offered them.
    MergeDayBoard();
    MergeStandings();

    OcSprite& board = sprites[9];
    // DrawSpriteRows leaves out colour 0, so the board picture behind shows through wherever no
    // text is drawn.
    board.Fill(0);
    IDirectDrawSurface4* surface = board.bitmapSurface;
    if (g_PlainFont) {
        g_PlainFont->DrawTextTo(64, 10, 8, surface, "Angler");
        g_PlainFont->DrawTextTo(160, 10, 8, surface, "Club");
        g_PlainFont->DrawTextTo(256, 10, 10, surface, "Weight");
        g_PlainFont->DrawTextTo(350, 10, 8, surface, "Date");
    }
    for (int i = 0; i < kBoardRows; ++i) {
        if (!g_DayBoard[i].species[0]) continue;
        // Each species takes 85 pixels: the third has its title at y 200 and its three places at
        // 225, 241 and 257.
        const int y = 55 + 85 * i;
        if (g_GreenFont) g_GreenFont->DrawTextTo(5, y - 25, 20, surface, "%.19s", g_DayBoard[i].species);
        // The final board lists the standings, but the species titles and the test for an unused
        // row still come from the day board.
        const OcBoardRecord& row = lastDay ? g_Standings[i] : g_DayBoard[i];
        if (!g_SmallFont) continue;
        for (int k = 0; k < 3; ++k) {
            const int rowY = y + 16 * k;
            char weight[9];
            // The eight bytes copied need not include a terminator, so one is added before the
            // text is formatted.
            std::memcpy(weight, row.weight[k], 8);
            weight[8] = '\0';
            FormatWeightText(weight);
            g_SmallFont->DrawTextTo(20, rowY, 3, surface, "%d", k + 1);
            g_SmallFont->DrawTextTo(64, rowY, 9, surface, "%.8s", row.angler[k]);
            g_SmallFont->DrawTextTo(160, rowY, 9, surface, "%.8s", row.club[k]);
            g_SmallFont->DrawTextTo(BoardWeightX(boardWeightText), rowY, 8, surface, "%s", boardWeightText);
            g_SmallFont->DrawTextTo(350, rowY, 9, surface, "%.8s", row.date[k]);
        }
    }
    // Runs after the painting, so nothing it changes appears on the board just opened.
    if (TournamentPlay() && !lastDay) {
        for (int i = 0; i < kBoardRows; ++i)
            if (g_DayBoard[i].species[0]) RollComputerAnglers(i);
    }
    // Each board starts with nobody ready; flags left from the day before would count towards the
    // next start.
    std::memset(g_NextReady, 0, sizeof g_NextReady);
    boardScroll = 0;
    day += 1;
    return 1;
}

void OcGameScreens::DrawResultBoard() {
    visible[kRequestResultBoard] = 1;
    // Five species give 460 - 276 = 184 rows to scroll; three or fewer give none.
    int range = g_LocationSpeciesCount[location] * 92 - 276;
    if (range < 1) range = 0;
    const OcScreenPoint pointer = PointerPosition();
    if (mouseEdge == 1 && pointer.x > 532 && pointer.x < 555 && pointer.y > kThumbTop &&
        pointer.y < kThumbBottom)
        thumbDragged = 1;

    const bool board = screen == 12 || screen == 15;
    if (board && buttonState == 1 && hoveredButton == 1) {
        if (boardScroll < range) boardScroll += 1;
        // One scrolled row moves the thumb by its share of the track, about 1.23 pixels for a
        // range of 184. The test on range also prevents a division by zero.
        if (thumbY < kThumbBottom && range > 1) thumbY += kThumbTrack / static_cast<float>(range);
    }
    if (board && buttonState == 1 && hoveredButton == 0) {
        if (boardScroll > 0) boardScroll -= 1;
        if (thumbY > kThumbTop && range > 1) thumbY -= kThumbTrack / static_cast<float>(range);
    }
    // Cleared before the drag is applied, so the frame of the release no longer moves the thumb.
    if (mouseEdge == -1) thumbDragged = 0;
    if (thumbDragged && range > 1) {
        thumbY = static_cast<float>(pointer.y);
        if (thumbY < kThumbTop + 1) {
            thumbY = kThumbTop + 2;
            boardScroll = 0;
        }
        if (thumbY > kThumbBottom) thumbY = kThumbBottom - 1;
        // The thumb's place on the track sets the scroll: y 269 is halfway, so a range of 184
        // gives row 92.
        boardScroll = static_cast<int>((thumbY - kThumbTop) / kThumbTrack * static_cast<float>(range));
    }

    if (buttonState == 2 && screen == 12 && hoveredButton == 4) Request(kRequestMessage, 0, 0, 16.0f);
    if (buttonState == 2 && screen == 15 && hoveredButton == 3) Request(kRequestMessage, 0, 1, 15.0f);

    sprites[1].Blit(0, 0);
    if (board) {
        sprites[11].Draw(static_cast<int>(thumbX), static_cast<int>(thumbY));
        DrawSpriteRows(sprites[9], 86, 140, boardScroll, 442, 273);
    }
}

// The reset comes before the click test, so a press left from an earlier board is forgotten while
// one made on this frame counts. With four players and three ready the text is "Waiting for 1
// Angler".
void OcGameScreens::UpdateDayBoard() {
    if (screen != previousScreen) nextPressed = 0;
    if (buttonState == 2 && hoveredButton == 2) nextPressed = 1;
    if (!NetworkPlay() || !g_MessageFont) return;
    const int ready = ReadyCount();
    if (!nextPressed) {
        g_MessageFont->DrawText(320, 440, 40, "Press 'Next' to continue.");
    } else if (ready == g_PlayerCount) {
        g_MessageFont->DrawText(320, 440, 40, "%s",
                                g_IsHost ? "Press 'Next' to go fishing!" : "Let's go fishing!");
    } else {
        const int waiting = g_PlayerCount - ready;
        g_MessageFont->DrawText(320, 440, 40,
                                waiting == 1 ? "Waiting for %d Angler" : "Waiting for %d Anglers", waiting);
    }
}

// RunOut is also true for a timer that is not active, so the timer has to be running for the
// screen to stay up.
void OcGameScreens::UpdateSessionOver() {
    if (!NetworkPlay() || !g_MessageTimer.RunOut()) return;
    CloseEveryRequest();
    g_MessageTimer.active = 0;
}

// Outside a network game this just closes the screens. In one, a first press reports this player
// as ready and stays on the day board; the host has to press again once all are ready, which sends
// the next day to the others and closes its own screens.
void OcGameScreens::PressNext() {
    if (!NetworkPlay()) {
        CloseEveryRequest();
        return;
    }
    // The species names are kept, so the rows still count as used.
    for (OcBoardRecord& row : g_DayBoard) {
        for (int k = 0; k < 3; ++k) {
            std::strcpy(row.angler[k], "-");
            std::strcpy(row.club[k], "-");
            std::strcpy(row.weight[k], "-");
            std::strcpy(row.date[k], "-");
        }
    }
    const uint32_t pressed = 1;
    if (g_IsHost && ReadyCount() == g_PlayerCount) {
        std::memset(g_NextReady, 0, sizeof g_NextReady);
        OC_NetSendNextDay();
        CloseEveryRequest();
        return;
    }
    OC_NetSendNextReady(&pressed);
    g_NextReady[OwnSlot()] = 1;
    screen = 15;
}
