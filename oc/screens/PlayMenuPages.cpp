// The play menu: opening it over a frozen scene, its four pages (bait, map
// with travel, fish board, menu) and the capture screen of the last kept fish.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/log/LogFile.h"
#include "oc/boards/OcBoards.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/mode/OcGameMode.h"
#include "oc/names/OcNames.h"
#include "oc/panels/OcPanels.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/screens/ScreenDrawing.h"
#include "oc/screens/ScreenInput.h"
#include "oc/screens/ScreenTables.h"
#include "platform/crt.h"

namespace {

// The bait page's buttons 3 to 14 stand for baits 0 to 11, so a button number less
// kBaitButtonFirst gives the bait number.
constexpr int kBaitButtonFirst = 3;
constexpr int kBaitButtonLast = 14;

bool IsBaitButton(int button) {
    return button >= kBaitButtonFirst && button <= kBaitButtonLast;
}

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// Only a network game uses the multiplayer name; single play and tournaments share the single one.
const char* LocalAngler() {
    return NetworkPlay() ? g_MultiAngler : g_SingleAngler;
}
const char* LocalClub() {
    return NetworkPlay() ? g_MultiClub : g_SingleClub;
}

}  // namespace

// Works in total seconds so that a charge can borrow from the minutes: 2:05 less 10 is 125 - 10 =
// 115, which gives 1:55. A charge of zero or less changes nothing.
OcClockTime ChargedClock(OcClockTime clock, int seconds) {
    if (clock.minutes > 60 || seconds <= 0) return clock;
    int total = clock.minutes * 60 + clock.seconds - seconds;
    if (total < 0) total = 0;
    return {total / 60, total % 60};
}

void ChargeSessionClock(int seconds) {
    if (!g_DragPanel) return;
    const OcClockTime charged = ChargedClock({g_DragPanel->minutes, g_DragPanel->seconds}, seconds);
    g_DragPanel->minutes = charged.minutes;
    g_DragPanel->seconds = charged.seconds;
}

// Freezes the scene and loads the tab bar into sprite 0 and the page into sprite 1; DrawPanel then
// shows them each frame. A locked menu ignores the page argument and stays on screen 3, the menu
// page.
int OcGameScreens::OpenPlayMenu(int32_t locked, int32_t page) {
    opened[kRequestPlayMenu] = 1;
    lockedMenu = locked;
    if (locked) {
        screen = 3;
        ReloadSprite(0, "bmenu.bmp");
        ReloadSprite(1, SinglePlay() ? "menuf.bmp" : "menu.bmp");
    } else {
        // The page indexes both picture tables below, so a number out of range is moved to the
        // nearest page.
        page = Clamp(page, 0, kPlayMenuPageCount - 1);
        screen = page;
        ReloadSprite(0, g_PlayMenuTabBars[page]);
        // Single play has its own menu page picture in column 4; the other three pages are the
        // same for each kind of run.
        ReloadSprite(1, g_PlayMenuPanels[location][(page == 3 && SinglePlay()) ? 4 : page]);
    }

    // The blend needs a picture and a mask of three bytes per pixel and equal size, since both are
    // passed with the one width and height.
    const OcBmpFile& blend = images[0];
    const OcBmpFile& mask = images[1];
    if (eightBitPictures) {
        char path[1024];
        PicturePath("blendbait.bmp", path);
        sprites[10].ReloadBitmap(path, sprites[10].bitmapSurface);
        sprites[0].SnapshotScreen8(blend.width, blend.height);
    } else if (blend.pixels && mask.pixels && blend.pixelBytes == 3 && mask.pixelBytes == 3 &&
               blend.width == mask.width && blend.height == mask.height) {
        sprites[0].SnapshotBlend16(blend.width, blend.height, blend.pixels.get(), mask.pixels.get());
    } else {
        // A blend picture without its matching mask freezes the scene plainly.
        sprites[0].SnapshotScreen16(blend.width, blend.height);
    }
    // The tab bar, page, bait pictures and land rectangles are all placed from this corner, so it
    // has to be read after the snapshot is taken.
    panelOrigin = {sprites[0].snapshotLeft, sprites[0].snapshotTop};
    return 1;
}

// The frozen scene goes down first and the menu over it. Screens 18, 28 and 29 have no tab bar:
// their sprite 1 is drawn from the screen's top left corner instead of inside the panel.
void OcGameScreens::DrawPanel() {
    visible[kRequestPlayMenu] = 1;
    sprites[0].DrawSnapshot();
    if (eightBitPictures) sprites[10].Draw(panelOrigin.x, panelOrigin.y);
    if (screen == 18 || screen == 28 || screen == 29) {
        sprites[1].Blit(0, 0);
        return;
    }
    sprites[0].Draw(panelOrigin.x, panelOrigin.y);
    sprites[1].Draw(panelOrigin.x + 12, panelOrigin.y + 31);
}

// The page picture is loaded only on the frame the screen changes. Request carries the message
// number in its float argument, hence 10.0f for message 10.
void OcGameScreens::UpdateMenuPage() {
    if (screen != previousScreen) {
        ReloadSprite(1, SinglePlay() ? "menuf.bmp" : "menu.bmp");
        panelOrigin = {sprites[0].snapshotLeft, sprites[0].snapshotTop};
        CloseMessage();
    }
    if (buttonState != 2) return;
    if (hoveredButton == 4) Request(kRequestMessage, 0, 0, SinglePlay() ? 10.0f : 11.0f);
    if (hoveredButton == 5) Request(kRequestMessage, 0, 0, 12.0f);
}

// Holding a bait button chooses the bait: button 5 sets bait 2. The chosen picture stays in sprite
// 15 and is drawn on each later frame, while the hover image shows only with the pointer on a
// button.
void OcGameScreens::UpdateBaitPanel() {
    const bool overBait = (buttonState == 1 || buttonState == 3) && IsBaitButton(hoveredButton);
    if (buttonState == 1 && IsBaitButton(hoveredButton)) {
        const OcScreenButton& button = g_ScreenButtons[0][hoveredButton];
        bait = hoveredButton - kBaitButtonFirst;
        ReloadSprite(15, button.pressed);
        baitPicturePosition = {button.pressedX, button.pressedY};
    }
    sprites[15].Draw(panelOrigin.x + baitPicturePosition.x, panelOrigin.y + baitPicturePosition.y);
    if (overBait) {
        char path[1024];
        PicturePath(g_ScreenButtons[0][hoveredButton].hover, path);
        BlitHoverImage(path, panelOrigin.x + baitNamePosition.x, panelOrigin.y + baitNamePosition.y);
    }
}

// Moves the boat by keys or click, keeps it off the land, then draws the boats, fish marks and
// recent catches. The steps depend on previousBoatCursor still holding last frame's position, so
// it is updated at the very end.
void OcGameScreens::UpdateMapPanel() {
    const OcScreenPoint pointer = PointerPosition();
    if (screen != previousScreen) travelTime = 0.0f;
    bool onSea = pointer.x > 79 && pointer.x < 349 && pointer.y > 83 && pointer.y < 351;

    if (KeyHeld(DIK_LEFT) || KeyHeld(DIK_NUMPAD4)) boatCursor.x -= 1;
    if (KeyHeld(DIK_RIGHT) || KeyHeld(DIK_NUMPAD6)) boatCursor.x += 1;
    if (KeyHeld(DIK_UP) || KeyHeld(DIK_NUMPAD8)) boatCursor.y -= 1;
    if (KeyHeld(DIK_DOWN) || KeyHeld(DIK_NUMPAD2)) boatCursor.y += 1;

    const int areas = g_LandRectCounts[location];
    for (int i = 0; i < areas; ++i) {
        const OcLandRect& land = g_LandRects[location][i];
        const int left = panelOrigin.x + land.left, right = panelOrigin.x + land.right;
        const int top = panelOrigin.y + land.top, bottom = panelOrigin.y + land.bottom;
        if (boatCursor.x > left && boatCursor.x < right && boatCursor.y > top && boatCursor.y < bottom) {
            // Only the axis whose edge is within 20 pixels goes back to last frame's value, so a
            // boat that runs into a coast from the side can still slide along it.
            if (boatCursor.x - left < 20 || right - boatCursor.x < 20) boatCursor.x = previousBoatCursor.x;
            if (boatCursor.y - top < 20 || bottom - boatCursor.y < 20) boatCursor.y = previousBoatCursor.y;
            Request(kRequestMessage, 0, 0, 5.0f);
            break;
        }
    }
    for (int i = 0; i < areas; ++i) {
        const OcLandRect& land = g_LandRects[location][i];
        if (pointer.x > panelOrigin.x + land.left && pointer.x < panelOrigin.x + land.right &&
            pointer.y > panelOrigin.y + land.top && pointer.y < panelOrigin.y + land.bottom) {
            onSea = false;
            if (LeftButtonHeld()) Request(kRequestMessage, 0, 0, 5.0f);
            break;
        }
    }

    // Acts when the mouse button is let go. Travel costs one hour per 9 pixels, counted along x
    // plus y: from (200,225) to (245,252) is 45 + 27 = 72 pixels, or 8 hours. A result of 1 is
    // raised to 2, and under 9 pixels it is 0.
    if (mouseEdge == -1 && onSea) {
        int hours = (std::abs(pointer.x - boatCursor.x) + std::abs(pointer.y - boatCursor.y)) / 9;
        if (hours == 1) hours = 2;
        mapTarget = pointer;
        // In a tournament a trip that costs hours is only asked about here; mapTarget keeps the
        // place until UpdateTravelAnswer moves the boat. Otherwise the boat jumps at once.
        if (TournamentPlay() && hours > 0) {
            Request(kRequestMessage, 0, hours, 4.0f);
        } else {
            boatCursor = pointer;
        }
    }

    // Slightly tighter than the click area, so a click at x 348 leaves the boat at 346.
    boatCursor.x = Clamp(boatCursor.x, 80, 346);
    boatCursor.y = Clamp(boatCursor.y, 83, 347);

    // g_OtherBoats has eight entries; the clamp also covers an empty player table, where the count
    // less one is negative.
    const int others = Clamp(g_PlayerCount - 1, 0, 8);
    for (int i = 0; i < others; ++i) sprites[5].Draw(g_OtherBoats[i][0], g_OtherBoats[i][1]);
    sprites[4].Draw(boatCursor.x, boatCursor.y);

    // Every arrow is tested so that each one's release is taken.
    bool arrowReleased = false;
    for (int key : {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_DOWN}) arrowReleased = KeyReleased(key) || arrowReleased;
    // travelTime grows by half a second for each frame the boat moved, so 60 frames cost 30
    // seconds. It is charged when an arrow is let go and starts again from zero in every kind of
    // run.
    if (arrowReleased) {
        if (TournamentPlay()) ChargeSessionClock(static_cast<int>(travelTime));
        travelTime = 0.0f;
    }

    // With the boat at rest the number of marks changes every three seconds. While it moves, the
    // number and the places each have a one in ten chance per frame to change. The number rolled
    // is 0 to 5, which fits the five entries of g_MapFishMarks.
    if (boatCursor == previousBoatCursor) {
        if (g_MessageTimer.RunOut()) {
            g_MessageTimer.Start(3000);
            fishMarksShown = rand() % 6;
        }
    } else {
        travelTime += 0.5f;
        if (rand() % 10 > 8) fishMarksShown = rand() % 6;
        if (rand() % 10 > 8) {
            for (int i = 0; i < fishMarksShown; ++i) {
                g_MapFishMarks[i].x = 372 + rand() % 155;
                g_MapFishMarks[i].y = 102 + rand() % 60;
            }
        }
    }
    // The clamp also brings marks that were never scattered into the fish window.
    for (int i = 0; i < 5; ++i) {
        g_MapFishMarks[i].x = Clamp(g_MapFishMarks[i].x, 372, 527);
        g_MapFishMarks[i].y = Clamp(g_MapFishMarks[i].y, 102, 162);
        if (i < fishMarksShown) sprites[8].Draw(g_MapFishMarks[i].x, g_MapFishMarks[i].y);
    }

    if (g_SmallFont) {
        g_SmallFont->DrawText(379, 210, 10, "%.8s", LocalAngler());
        g_SmallFont->DrawText(469, 210, 10, "%.8s", LocalClub());
        for (int i = 0; i < 4; ++i) {
            // The newest catch is the last entry, so reading backwards lists it first, at y 249,
            // with older ones 13 pixels apart below.
            const OcRecentCatch& recent = g_RecentCatches[3 - i];
            const int y = 249 + 13 * i;
            g_SmallFont->DrawText(372, y, 21, "%.19s", recent.species);
            g_SmallFont->DrawText(498, y, 10, "%.5s", recent.weight);
        }
    }
    previousBoatCursor = boatCursor;
}

// Screen 13 is the accepted answer and has to be tested before screen is set back to 1, the map
// page. Any other answer leaves the boat where it was.
void OcGameScreens::UpdateTravelAnswer() {
    if (screen == 13) boatCursor = mapTarget;
    panelOrigin = {sprites[0].snapshotLeft, sprites[0].snapshotTop};
    screen = 1;
    CloseMessage();
}

// While the last fish went into one of the first four slots, only half the picture can be
// scrolled: a height of 1400 gives a limit of 700 - 580 = 120 instead of 820.
void OcGameScreens::DrawFishBoard() {
    if (buttonState == 1 && hoveredButton == 3 && boardScroll > 10) boardScroll -= 10;
    if (buttonState == 1 && hoveredButton == 4) {
        const int height = sprites[6].GetHeight();
        const int limit = (lastFishBoardSlot <= 3 ? height / 2 : height) - 580;
        if (boardScroll < limit) boardScroll += 10;
    }
    DrawSpriteRows(sprites[6], 71, 77, boardScroll, 498, 280);
}

// Draws the fish and its caption into the bitmap of sprite 6 itself, so they stay there for
// DrawFishBoard to scroll. boardAddPending remains set past the slot search only when no slot was
// free.
void OcGameScreens::AddToFishBoard(int32_t species, int32_t pounds, float lengthFeet) {
    // Without Init there is no board picture to draw the fish on.
    if (boardAddPending || !sprites) return;
    boardAddPending = 1;
    // Has to come before the caption, which prints weightText.
    FormatWeight(pounds);
    const bool known = species >= 0 && species < kSpeciesCount;
    int slot = -1;
    for (int s = 0; s < kFishBoardSlotCount && slot < 0; ++s)
        if (!fishBoardSlotsUsed[s]) slot = s;
    if (slot >= 0) {
        fishBoardSlotsUsed[slot] = 1;
        const int x = g_FishBoardSlots[slot][0], y = g_FishBoardSlots[slot][1];
        IDirectDrawSurface4* board = sprites[6].bitmapSurface;
        // A species without a picture still gets its slot and its caption.
        if (known && g_FishPictureNames[species][0]) {
            ReloadSprite(7, g_FishPictureNames[species]);
            sprites[7].DrawTo(x, y, sprites[7].GetWidth(), sprites[7].GetHeight(), board);
        }
        if (g_MessageFont)
            g_MessageFont->DrawTextTo(x, y + 85, 30, board, "%s %s lbs %2.1fft",
                                      known ? g_SpeciesShortNames[species] : "", weightText, lengthFeet);
        boardAddPending = 0;
        lastFishBoardSlot = slot;
    }
    // Slots are taken from the lowest up, so the last one in use means a full board. The eighth
    // fish sets this without a message; the next one finds no slot, closes the catch question and
    // brings up message 8.
    boardFull = fishBoardSlotsUsed[kFishBoardSlotCount - 1];
    if (boardAddPending) {
        CloseRequest(kRequestCatch);
        Request(kRequestMessage, 0, 0, 8.0f);
        boardAddPending = 0;
    }
}

// An empty species name in the newest entry means nothing has been caught; then nothing is drawn
// and the button does nothing.
void OcGameScreens::UpdateCaptureScreen() {
    const OcRecentCatch& newest = g_RecentCatches[3];
    const bool haveCatch = newest.species[0] != '\0';
    if (haveCatch) {
        sprites[18].Blit(89, 155);
        if (g_MessageFont) {
            // A boat number past the end of the name table falls back to the first boat.
            const int boat = g_StartRecord.boat < kBoatCount ? g_StartRecord.boat : 0;
            g_MessageFont->DrawText(424, 179, 10, "%.8s", LocalAngler());
            g_MessageFont->DrawText(424, 213, 20, "%.19s", newest.species);
            g_MessageFont->DrawText(424, 247, 8, "%.5s", newest.weight);
            g_MessageFont->DrawText(424, 281, 20, "%s", g_BoatNames[boat]);
            g_MessageFont->DrawText(424, 315, 20, "%s", g_LocationNames[location]);
            g_MessageFont->DrawText(424, 349, 10, "%.8s", lastCatchDate);
        }
    }
    if (buttonState == 2 && hoveredButton == 0 && haveCatch) Request(kRequestMessage, 0, 0, 14.0f);
}
