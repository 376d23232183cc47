// The location screens: the map, the location's title or text picture and its
// record board, both scrolled, and the time limit of a tournament or network
// run. Screen 9 is single play; the hosts of network games use 15, 19, 24, 29.
#include <algorithm>

#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/shell/OcShellState.h"

namespace {

constexpr int kModeScreen = 7;
constexpr int kLastSpot = 12;
constexpr int kTextLayer = 3;
constexpr int kFullWidth = 640;  // the picture's own width

}  // namespace

void OcFrontEnd::LocationScreen() {
    const bool travel = g_GameMode == kRunTravel;
    if (Entering()) {
        if (previousScreen == kModeScreen) {
            location = shownLocation = 0;
            g_SessionLocation = 0;
        }
        if (travel) LoadLayer(0, "tourf.bmp");
        // The session's location may come from another player: keep it a location.
        location = static_cast<int>(std::min<uint32_t>(g_SessionLocation, kLastSpot));
        buttonUnderPress = location;
        timeIndex = 0;
        timeLimit = travel ? kNoTimeLimit : kTimeLimitMinutes[0];
        g_SessionTime = 0;
        CheckRecordHolder();
        shownLocation = location;
        ShowLocation();
        LoadLayer(5, "time5.bmp");
    }

    refused = false;
    const bool held = input_.button0 != 0;
    if (held && input_.x > 617 && input_.x < 626) {
        if (input_.y >= 133 && input_.y <= 249) armedClick = true;
        if (input_.y >= 305 && input_.y <= 358) dragging2 = true;
    }
    // A press on a spot chooses it (or asks why it cannot be chosen).
    if (held && buttonEvent == 1 && buttonUnderPress >= 0 && buttonUnderPress <= kLastSpot) {
        ChooseLocation(buttonUnderPress);
        if (refused) return;  // the message box is up
    }
    if (keys.mouseDelta < 0) armedClick = dragging2 = false;

    const int textHeight = LayerHeight(kTextLayer);
    ScrollLocation(buttonUnderPress, textHeight);
    StepTimeLimit(releasedButton);
    DragLocationThumbs(input_.y, textHeight);

    DrawLayer(7, static_cast<int>(thumbX), static_cast<int>(thumbY));
    DrawLayer(6, spotX, spotY);
    DrawLayerRows(kTextLayer, 437, 120, scrollOffset, kFullWidth, 137);
    DrawLayer(7, static_cast<int>(boardThumbX), static_cast<int>(boardThumbY));
    DrawLayerRows(8, 437, 293, boardScrollOffset, 180, 77);
    if (!travel) DrawLayer(5, 438, 399);
}
