// The button tracker and the keyboard scan of the front end.
#include <cstdio>
#include <cstring>

#include "LIBWIN/sprite/OcSprite.h"
#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/names/OcNames.h"
#include "oc/shell/OcShellState.h"

namespace {

// Tracks the mouse over the current screen's button rows and turns held keys into single releases.
// ScanKeyboard has to run earlier in a frame than TrackButtons, which reads the scan's mouseDelta
// to notice a release. TrackButtons draws the rollover and pressed pictures, asks the two Can
// methods whether the button may act, and on a permitted release loads the next background and
// switches the screen. Key queries read the input stored by SetInput.
constexpr int kTimeUpButton = 19;
constexpr int kTimeDownButton = 20;
constexpr int kNextButton = 21;
const uint8_t kNoKeys[256] = {};

bool NameEmpty(const char* name) {
    return name[0] == 0;
}

}  // namespace

bool OcFrontEnd::KeyHeld(int code) const {
    return input_.keys && (input_.keys[code & 0xFF] & 0x80);
}

// The latch remembers that a call saw the key down; the first call after it comes up clears the
// latch and returns true. A second query for the same key in that frame gets false, and a press
// that falls between two calls goes unnoticed.
bool OcFrontEnd::KeyReleased(int code) {
    uint8_t& latch = keyLatch_[code & 0xFF];
    if (KeyHeld(code)) {
        latch = 1;
        return false;
    }
    if (!latch) return false;
    latch = 0;
    return true;
}

bool OcFrontEnd::EitherKeyReleased(int first, int second) {
    // Both calls are made before the test: with a short-circuit, the second latch could stay set
    // and report its release in a later frame.
    const bool a = KeyReleased(first);
    const bool b = KeyReleased(second);
    return a || b;
}

void OcFrontEnd::ScanKeyboard() {
    keys.Scan(input_.keys ? input_.keys : kNoKeys, input_.button0, input_.now, g_BackspaceTimer);
}

void OcFrontEnd::TrackButtons() {
    if (keys.mouseDelta < 0) clickPlayed = false;
    const OcScreenButtons& buttons = OC_ScreenButtons(screen);
    for (int i = 0; i < buttons.count; ++i) {
        const OcButtonRow& row = buttons.rows[i];
        if (!row.Contains(input_.x, input_.y)) continue;
        ShowRolloverImage(i);
        if (input_.button0) {
            if (!CanPressButton(i)) return;
            ShowPressedImage(i);
            buttonUnderPress = i;
            buttonEvent = 1;
            if (row.click && !clickPlayed) {
                PlayClick();
                clickPlayed = true;
            }
        }
        if (keys.mouseDelta < 0) {
            // The event and the row are recorded before the permission check, so they are set for
            // a refused release too.
            buttonEvent = 2;
            releasedButton = i;
            if (!CanReleaseButton(i)) return;
            // This looks the row up by screen, so it has to come before screen changes.
            LoadNextBackground(i);
            screen = row.target;
            return;
        }
    }
}

int OcFrontEnd::CanPressButton(int button) const {
    if (screen == kScreenLocation && g_GameMode == kRunTravel &&
        (button == kTimeUpButton || button == kTimeDownButton))
        return 0;
    return 1;
}

// Has a side effect: on screens 7 and 8 a release also sets g_GameMode. On the name screens, one
// non-empty name of the two is enough for the next button.
int OcFrontEnd::CanReleaseButton(int button) {
    switch (screen) {
        case 1:
            return button == kNextButton && NameEmpty(g_SingleAngler) && NameEmpty(g_SingleClub) ? 0 : 1;
        case 2:
            return button == kNextButton && NameEmpty(g_MultiAngler) && NameEmpty(g_MultiClub) ? 0 : 1;
        case 7:
            if (button == 0) g_GameMode = kRunTravel;
            if (button == 1) g_GameMode = kRunTournament;
            return 1;
        case 8:
            g_GameMode = kRunNetwork;
            return 1;
        case 11:
            return button == 4 && !serialLinkConnected ? 0 : 1;
        case 12:
            return (button == 5 || button == 6) && connectionName[0] == 0 ? 0 : 1;
        case 13:
            return button == 5 && !sessionChosen ? 0 : 1;
        case 18:
            return button == 0 && !tcpConnected ? 0 : 1;
        default:
            return 1;
    }
}

void OcFrontEnd::ShowRolloverImage(int button) {
    const OcButtonRow& row = OC_ScreenButtons(screen).rows[button];
    rolloverX = row.rolloverX;
    rolloverY = row.rolloverY;
    if (screen == kScreenYesNoBox) buttonUnderPress = button;
    if (*row.rollover) BlitRolloverImage(row.rollover, row.rolloverX, row.rolloverY);
}

void OcFrontEnd::ShowPressedImage(int button) {
    const OcButtonRow& row = OC_ScreenButtons(screen).rows[button];
    if (*row.pressed) BlitPressedImage(row.pressed, row.pressedX, row.pressedY);
}

void OcFrontEnd::BlitRolloverImage(const char* image, int x, int y) {
    if (std::strcmp(image, cachedImage) != 0) {
        std::snprintf(cachedImage, sizeof cachedImage, "%s", image);
        LoadLayer(1, image);
    }
    DrawLayer(1, x, y);
}

void OcFrontEnd::BlitPressedImage(const char* image, int x, int y) {
    if (std::strcmp(image, cachedImage) != 0) {
        std::snprintf(cachedImage, sizeof cachedImage, "%s", image);
        LoadLayer(2, image);
    }
    DrawLayer(2, x, y);
}

void OcFrontEnd::LoadNextBackground(int button) {
    const OcButtonRow& row = OC_ScreenButtons(screen).rows[button];
    if (*row.nextBackground) LoadLayer(0, row.nextBackground);
}
