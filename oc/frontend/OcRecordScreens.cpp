// The world-records screen: the map of the locations and a scrolled board of
// the three best catches of every species, everywhere or at one location.
#include "LIBWIN/sprite/OcSprite.h"
#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcFrontEnd.h"

namespace {

constexpr int kScrollUpButton = 13;
constexpr int kScrollDownButton = 14;
constexpr int kBackButton = 15;
constexpr int kLastSpot = 12;
constexpr float kThumbX = 621;
constexpr float kThumbTop = 131;

// The board's scroll bar, where a press takes the thumb.
bool OnThumbTrack(int x, int y) {
    return x > 621 && x < 631 && y > 131 && y < 368;
}

// The board and its title; a press left of it brings back all species.
bool OverBoardSide(int x, int y) {
    return x >= 421 && x <= 639 && y >= 2 && y <= 479;
}

}  // namespace

void OcFrontEnd::WorldRecordScreen() {
    const OcButtonRow* rows = OC_ScreenButtons(screen).rows;
    const bool held = input_.button0 != 0;
    bool showAll = Entering();
    if (held && OnThumbTrack(input_.x, input_.y)) armedClick = true;
    if (held && buttonEvent != 1 && !armedClick && !OverBoardSide(input_.x, input_.y)) showAll = true;
    if (showAll) {
        shownLocation = kAllSpeciesBoard;
        ClearLayer(6);
        ClearLayer(3);
        DrawRecordBoard(kAllSpeciesBoard, true);
        // The thumb starts at the top with the board.
        scrollOffset = 0;
        thumbX = kThumbX;
        thumbY = kThumbTop;
    }

    if (held && buttonEvent == 1) {
        if (buttonUnderPress >= 0 && buttonUnderPress <= kLastSpot) {
            const OcButtonRow& spot = rows[buttonUnderPress];
            shownLocation = buttonUnderPress;
            LoadLayer(3, "worldtrecord.bmp");
            DrawRecordBoard(shownLocation, true);
            LoadLayer(6, spot.pressed);
            spotX = spot.pressedX;
            spotY = spot.pressedY;
            scrollOffset = 0;
            thumbX = kThumbX;
            thumbY = kThumbTop;
        } else if (buttonUnderPress == kBackButton) {
            LoadLayer(6, "init.bmp");
        }
    }
    if (keys.mouseDelta < 0) armedClick = false;

    if (buttonUnderPress == kScrollUpButton || buttonUnderPress == kScrollDownButton)
        ScrollWorldRecords(buttonUnderPress);
    if (armedClick) DragWorldRecordThumb(input_.y);

    DrawLayerRows(8, 439, 120, scrollOffset, 180, 260);
    DrawLayer(6, spotX, spotY);
    DrawLayer(3, 434, 98);
    DrawLayer(7, static_cast<int>(thumbX), static_cast<int>(thumbY));
}
