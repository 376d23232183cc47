// The front end's modal message box: one OK button (screen 32) or Yes and
// No (screen 33) over the screen that asked.
#include <cstdio>
#include <cstring>

#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/log/LogFile.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "platform/dinput.h"
#include "platform/winfiles.h"

namespace {

// The index is the message number callers pass, not the number in the file name: message 8 shows
// message-16.bmp.
const char* const kMessagePictures[] = {
    "message-7.bmp",  "message-9.bmp",  "message-8.bmp",  "message-13.bmp", "message-12.bmp",
    "message-11.bmp", "message-14.bmp", "message-15.bmp", "message-16.bmp", "message-17.bmp",
    "message-18.bmp", "message-19.bmp", "message-20.bmp", "message-21.bmp", "message-22.bmp",
};
constexpr int kMessageCount = static_cast<int>(sizeof kMessagePictures / sizeof kMessagePictures[0]);

constexpr int kAlbumPrint = 0;
constexpr int kAlbumScreenSaver = 1;
constexpr int kAlbumDelete = 2;
// The box's buttons: OK and No share a place.
constexpr int kYesX = 369;
constexpr int kOkX = 412;
constexpr int kBoxButtonY = 275;
constexpr int kCaptionX = 424;

}  // namespace

// The screen is set before ShowMessage, which reads it to pick the box. Only the Yes return is
// filled in, because OK counts as button 0 and so closes along the Yes path.
void OcFrontEnd::AskOk(int number, int returnScreen, const char* background) {
    returnScreenYes = returnScreen;
    screen = kScreenOkBox;
    ShowMessage(number);
    std::snprintf(backgroundAfterBox, sizeof backgroundAfterBox, "%s", background);
}

// Both answers lead back to the same screen; what differs is the action CloseMessage runs for
// them. The background name is copied, so the caller's string need not outlive the call.
void OcFrontEnd::AskYesNo(int number, int returnScreen, const char* background) {
    yesNoPending = true;
    returnScreenYes = returnScreenNo = returnScreen;
    screen = kScreenYesNoBox;
    ShowMessage(number);
    std::snprintf(backgroundAfterBox, sizeof backgroundAfterBox, "%s", background);
}

// The entering frame only loads the pictures and sets the default button; later frames draw, read
// the keys and close the box. The number matters on entry alone, and one outside the table loads
// no new message picture.
void OcFrontEnd::ShowMessage(int number) {
    const bool yesNo = screen == kScreenYesNoBox;
    if (Entering()) {
        rolloverX = 412;
        rolloverY = 275;
        buttonEvent = 0;
        if (number >= 0 && number < kMessageCount) LoadLayer(11, kMessagePictures[number]);
        LoadLayer(2, yesNo ? "bnoc.bmp" : "bokc.bmp");
        buttonUnderPress = yesNo ? 1 : 0;  // No is the default answer
        LoadLayer(1, "bsel.bmp");
        return;
    }

    if (returnScreenYes == kScreenAlbum) DrawAlbumCaption();
    DrawLayer(11, 173, 154);
    const bool returnHeld = KeyHeld(DIK_RETURN) || KeyHeld(DIK_NUMPADENTER);
    const bool returnUp = EitherKeyReleased(DIK_RETURN, DIK_NUMPADENTER);
    if (yesNo) {
        // Yes is button 0 and No is button 1, so subtracting from 1 names the other one.
        if (KeyReleased(DIK_TAB)) ShowRolloverImage(1 - buttonUnderPress);
        const bool left = EitherKeyReleased(DIK_LEFT, DIK_NUMPAD4);
        const bool right = EitherKeyReleased(DIK_NUMPAD6, DIK_RIGHT);
        if (left) ShowRolloverImage(0);
        if (right) ShowRolloverImage(1);
        DrawLayer(1, rolloverX, rolloverY);
        // Holding Return only shows the pressed picture; the answer is given on release.
        // clickPlayed limits the sound to one click for each press, although this branch runs
        // every frame while the key is down.
        if (returnHeld) {
            if (!clickPlayed) {
                PlayClick();
                clickPlayed = true;
            }
            ShowRolloverImage(buttonUnderPress);
            ShowPressedImage(buttonUnderPress);
            DrawLayer(2, rolloverX, rolloverY);
        }
        // A Return release is turned into the same event value as a button release, so keyboard
        // and mouse share the closing step below.
        if (returnUp) {
            buttonEvent = 2;
            clickPlayed = false;
        }
        if (buttonEvent == 1) DrawLayer(2, buttonUnderPress == 0 ? kYesX : kOkX, kBoxButtonY);
    } else {
        DrawLayer(1, rolloverX, rolloverY);
        if (buttonEvent == 1 || returnHeld) DrawLayer(2, kOkX, kBoxButtonY);
        if (returnHeld && !clickPlayed) {
            PlayClick();
            clickPlayed = true;
        }
        // Forcing button 0 makes the test below take the Yes path, the only one AskOk prepared.
        if (returnUp) {
            buttonEvent = 2;
            buttonUnderPress = 0;
            clickPlayed = false;
        }
    }
    if (buttonEvent == 2) CloseMessage(buttonUnderPress == 0);
}

// The album entry a question is about, beside its picture; each caption is
// cut to its field, which a damaged record file may leave unterminated.
void OcFrontEnd::DrawAlbumCaption() {
    // The index is checked before the entry is formed, so a question without a valid album entry
    // shows no caption.
    if (albumIndex < 0 || albumIndex >= kAlbumEntries) return;
    const OcAlbumEntry& e = g_Album[albumIndex];
    if (textFont) {
        textFont->DrawText(kCaptionX, 179, 10, "%.*s", static_cast<int>(sizeof e.angler), e.angler);
        textFont->DrawText(kCaptionX, 213, 20, "%.*s", static_cast<int>(sizeof e.species), e.species);
        textFont->DrawText(kCaptionX, 247, 8, "%.*s", static_cast<int>(sizeof e.weight), e.weight);
        textFont->DrawText(kCaptionX, 281, 20, "%.*s", static_cast<int>(sizeof e.boat), e.boat);
        textFont->DrawText(kCaptionX, 315, 20, "%.*s", static_cast<int>(sizeof e.location), e.location);
        textFont->DrawText(kCaptionX, 349, 10, "%.*s", static_cast<int>(sizeof e.date), e.date);
    }
    if (layers) layers[14].Blit(89, 155);
}

// Leaves the box for the screen that asked, restores its background and runs the answer's action.
// The two branches order these steps differently on purpose, as each action touches something the
// other steps use.
void OcFrontEnd::CloseMessage(bool yes) {
    // Read first, because the screen is overwritten below.
    const bool yesNo = screen == kScreenYesNoBox;
    clickPlayed = false;
    if (yes) {
        screen = returnScreenYes;
        // The background goes in before the action: quitting from the main menu replaces both
        // layer 0 and the screen, and loading afterwards would undo that picture.
        LoadLayer(0, backgroundAfterBox);
        ClearLayer(1);
        // An OK box must not run the action. A full-list notice returning to screen 1 would
        // otherwise set deletePending.
        if (yesNo) OnMessageYes(returnScreenYes, albumAction);
    } else {
        screen = returnScreenNo;
        // Here the action runs first, since it may replace the background name that the next line
        // loads.
        OnMessageNo(returnScreenNo, albumAction);
        LoadLayer(0, backgroundAfterBox);
        ClearLayer(1);
    }
    yesNoPending = false;
}

void OcFrontEnd::OnMessageYes(int returnScreen, int action) {
    switch (returnScreen) {
        case kScreenMainMenu:
            SaveNameAndRecordFiles(g_GameMode == kRunTravel);
            screen = kScreenQuitFirst;
            LoadGamingLayer(0, "web-1.bmp");
            g_Log.Print(" Game quit\n");
            break;
        case 1:
        case 2:
            // Only a flag is set; RegistrationScreen holds the name lists and does the deletion
            // itself.
            deletePending = true;
            break;
        case kScreenAlbum:
            if (action == kAlbumPrint) PrintAlbumPicture();
            if (action == kAlbumScreenSaver && albumIndex >= 0 && albumIndex < kAlbumEntries)
                AddScreenSaverPicture(static_cast<uint16_t>(g_Album[albumIndex].speciesId),
                                      g_Album[albumIndex].length);
            if (action == kAlbumDelete) DeleteAlbumEntry();
            break;
        default:
            break;
    }
    // Zero is also kAlbumPrint, so an album question about anything else has to set albumAction
    // before it is answered.
    albumAction = 0;
}

void OcFrontEnd::OnMessageNo(int returnScreen, int) {
    if (returnScreen == 1 || returnScreen == 2) {
        deletePending = false;
        std::snprintf(backgroundAfterBox, sizeof backgroundAfterBox, "%s", "regist.bmp");
    } else if (returnScreen == kScreenAlbum) {
        std::snprintf(backgroundAfterBox, sizeof backgroundAfterBox, "%s", "album.bmp");
    }
}
