// The screen machine: lifecycle, requests, the order of one screen frame, the
// table-driven buttons, the keyboard of the question screens, their answers
// and every way out of game mode.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/input/Input.h"
#include "LIBWIN/log/LogFile.h"
#include "LIBWIN/network/ocNetwork.h"
#include "oc/angler/OcAngler.h"
#include "oc/boards/OcBoards.h"
#include "oc/game/OcGame.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/mode/OcGameMode.h"
#include "oc/names/OcNames.h"
#include "oc/net/OcNetMessages.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/screens/ScreenInput.h"
#include "oc/screens/ScreenTables.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/crt.h"
#include "platform/mmsystem.h"
#include "platform/windows.h"

OcMessageTimer g_MessageTimer;
uint32_t g_NextReady[8] = {};
// Entries are {x, y} on the map, one per other player. With three players at a northern start Init
// writes entries 0 and 1; elsewhere it writes all eight.
uint16_t g_OtherBoats[8][2] = {};
OcScreenPoint g_MapFishMarks[5] = {};

namespace {

// The 19 sprites' first pictures; each later picture of a sprite is no larger.
constexpr const char* kFirstPictures[OcGameScreens::kSpriteCount] = {
    "top.bmp",       "center.bmp",       "ramp.bmp",       "click.bmp",     "otherpoint.bmp",
    "mypoint.bmp",   "fishboard.bmp",    "blueshark.bmp",  "mapfish.bmp",   "result.bmp",
    "blendbait.bmp", "lscrollpoint.bmp", "gchatboard.bmp", "message-1.bmp", "mblack marlin.bmp",
    "bait00.bmp",    "albumboard.bmp",   "help1-1.bmp",    "capboard.bmp",
};

// The angler's state while it fights a fish.
constexpr int32_t kAnglerFightState = 5;

// Takes at most OC_PATH_SIZE - 1 characters, so a name that does not fit is cut and the last byte
// is left for the zero. The source must not be null.
void CopyPath(char (&to)[OC_PATH_SIZE], const char* from) {
    const size_t length = std::min(std::strlen(from), OC_PATH_SIZE - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// Locations whose boats start at the top of the map.
bool StartsNorth(int32_t location) {
    return location == 7 || location == 10 || location == 12;
}

// In single play the menu page's buttons 4 and 5 stand higher.
int MenuShift(int32_t screen, int button) {
    // Callers subtract the shift from the rectangle as well as from the pictures, so what is drawn
    // and what can be clicked move up together.
    return (SinglePlay() && screen == 3 && (button == 4 || button == 5)) ? kSinglePlayMenuShift : 0;
}

// Never returns null, so callers can test name[0] alone. An empty normal name wins over a
// single-play name: the button then has no picture in either mode.
const char* Variant(const char* normal, const char* single) {
    if (!normal || !normal[0]) return "";
    return (SinglePlay() && single) ? single : normal;
}

}  // namespace

void OcMessageTimer::Start(uint32_t duration) {
    startMs = timeGetTime();
    durationMs = duration;
    active = 1;
}

bool OcMessageTimer::RunOut() const {
    // A timer that is not active counts as run out. The unsigned subtraction stays right when the
    // millisecond clock wraps: started at 0xFFFFFF00 and read at 0x00000100, it gives 0x200, or
    // 512 ms elapsed.
    return !active || timeGetTime() - startMs >= durationMs;
}

OcGameScreens::OcGameScreens() {
    std::memset(g_DayBoard, 0, sizeof g_DayBoard);
    std::memset(g_Standings, 0, sizeof g_Standings);
    std::memset(g_ImeText, 0, sizeof g_ImeText);
    g_ImeIndex = 0;
    g_InGameChat = 1;
}

OcGameScreens::~OcGameScreens() {
    Release();
}

int OcGameScreens::Init(IDirectDraw4* directDraw, IDirectDrawSurface4* destination, int32_t newLocation) {
    // The location indexes every per-location table.
    location = (newLocation >= 0 && newLocation < kLocationCount) ? newLocation : 0;
    srand(timeGetTime());
    std::memset(g_PlayerBests, 0, sizeof g_PlayerBests);
    std::memset(g_PlayerBestRanking, 0, sizeof g_PlayerBestRanking);
    std::memset(g_RecentCatches, 0, sizeof g_RecentCatches);

    if (StartsNorth(location)) {
        boatCursor = mapTarget = previousBoatCursor = OcScreenPoint{229, 89};
        // Only the slots of other players, and never more than the table holds.
        const int others = g_PlayerCount - 1;
        for (int i = 0; i < others && i < 8; ++i) {
            g_OtherBoats[i][0] = 229;
            g_OtherBoats[i][1] = 89;
        }
    } else {
        for (auto& boat : g_OtherBoats) {
            boat[0] = 200;
            boat[1] = 225;
        }
    }

    for (int kind = 0; kind < kRequestKinds; ++kind) requested[kind] = visible[kind] = opened[kind] = 0;
    std::memset(fishBoardSlotsUsed, 0, sizeof fishBoardSlotsUsed);
    boardAddPending = 0;

    eightBitPictures = g_SoftwareRenderer ? 1 : 0;
    if (eightBitPictures) {
        OC_MakeGaming256Path(pictureFolder);
    } else {
        OC_MakeGamingPath(pictureFolder);
    }

    clickSound = OC_LoadClickSound();

    // The array doubles as the mark that Init has run: Update, ServiceRequests and ReloadSprite do
    // nothing while it is null. Sprite 0 holds the tab bar, 1 the panel, 2 the hover picture and 3
    // the pressed picture.
    sprites = std::make_unique<OcSprite[]>(kSpriteCount);
    for (int i = 0; i < kSpriteCount; ++i) {
        char path[OC_PATH_SIZE];
        sprites[i].Init(directDraw, destination, nullptr);
        PicturePath(kFirstPictures[i], path);
        sprites[i].DDLoadBitmap(path);
    }
    images = std::make_unique<OcBmpFile[]>(kImageCount);
    for (int i = 0; i < kImageCount; ++i) {
        char path[OC_PATH_SIZE];
        PicturePath(g_MessagePictures[i], path);
        images[i].Load(path, eightBitPictures ? 8 : 24);
    }

    SetUpBoards();
    for (auto& mark : g_MapFishMarks) {
        // Spreads the marks over x 373 to 522 and y 110 to 159; seeding rand from the clock above
        // varies the places between runs.
        mark.x = 373 + rand() % 150;
        mark.y = 110 + rand() % 50;
    }
    return 1;
}

// In network play the session ends here and the player table is emptied with it. Resetting the
// sprites also switches the frame functions off, since they test that pointer first.
void OcGameScreens::Release() {
    if (NetworkPlay()) {
        CloseSession();
        std::memset(g_PlayerTable, 0, sizeof g_PlayerTable);
    }
    OC_DeleteClickSound(clickSound);
    clickSound = nullptr;
    sprites.reset();
    images.reset();
}

void OcGameScreens::PicturePath(const char* name, char* out) const {
    const size_t folder = std::strlen(pictureFolder);
    const size_t file = name ? std::strlen(name) : 0;
    // Uses >= rather than > to keep a byte for the terminating zero. A path that is too long
    // becomes the empty string instead of a cut name, and a null name gives the folder alone.
    if (folder + file >= OC_PATH_SIZE) {
        out[0] = '\0';
        return;
    }
    std::memcpy(out, pictureFolder, folder);
    if (file) std::memcpy(out + folder, name, file);
    out[folder + file] = '\0';
}

void OcGameScreens::ReloadSprite(int sprite, const char* name) {
    // An empty name keeps the present picture, which is how a button row without a panel or tab
    // bar leaves the old one in place.
    if (!sprites || !name || !name[0]) return;
    char path[OC_PATH_SIZE];
    PicturePath(name, path);
    sprites[sprite].ReloadBitmap(path, sprites[sprite].bitmapSurface);
}

// ---------------------------------------------------------------- requests

void OcGameScreens::Request(int32_t kind, int32_t a, int32_t b, float value) {
    // Emptying the remembered name forces the next hover or pressed picture to be loaded anew,
    // even if its path is the same as the last one. This happens for a refused request too.
    lastButtonPicture[0] = '\0';
    if (kind < 0 || kind >= kRequestKinds || requested[kind]) return;
    requestA = a;
    requestB = b;
    requestValue = value;
    message = static_cast<int32_t>(value);
    requested[kind] = 1;
    // Message 7 is left for ServiceRequests to open; the other messages open at once, inside this
    // call.
    if (requested[kRequestMessage] && !opened[kRequestMessage] && message != 7) OpenMessage(message);
    ClearChatLines();
}

// Leaves the screens altogether, even for a kind out of range. Code that wants to stay on a page
// uses CloseMessage instead.
void OcGameScreens::CloseRequest(int32_t kind) {
    if (kind >= 0 && kind < kRequestKinds) requested[kind] = visible[kind] = opened[kind] = 0;
    screen = -1;
    lockedMenu = 0;
}

void OcGameScreens::CloseEveryRequest() {
    for (int kind = 0; kind < kRequestKinds; ++kind) CloseRequest(kind);
}

// Unlike CloseRequest, this keeps the screen and the other requests, so an answer can drop the
// question and return to the page under it.
void OcGameScreens::CloseMessage() {
    requested[kRequestMessage] = visible[kRequestMessage] = opened[kRequestMessage] = 0;
    twoButtons = 0;
}

int32_t OcGameScreens::IsRequested(int32_t kind) const {
    return (kind >= 0 && kind < kRequestKinds) ? requested[kind] : 0;
}

int32_t OcGameScreens::AnyRequest() const {
    for (int kind = 0; kind < kRequestKinds; ++kind)
        if (requested[kind]) return 1;
    return 0;
}

int32_t OcGameScreens::IsVisible(int32_t kind) const {
    return (kind >= 0 && kind < kRequestKinds) ? visible[kind] : 0;
}

void OcGameScreens::SetFailReason(int32_t reason) {
    failReason = reason;
}

// Opens at most one of the three panels per call: the play menu before the catch, and the catch
// before the result board. A panel already opened is passed over. Message 7 stands outside that
// chain and can open in the same call as a panel.
void OcGameScreens::ServiceRequests() {
    // Without Init there are no pictures to open; the requests stay pending.
    if (!sprites || !AnyRequest()) return;
    if (requested[kRequestPlayMenu] && !opened[kRequestPlayMenu]) {
        OpenPlayMenu(requestA, requestB);
        g_Log.Print("  Load Play Menu!\n");
    } else if (requested[kRequestCatch] && !opened[kRequestCatch]) {
        OpenReleaseMenu(1);
        panelOrigin = {sprites[0].centredX, sprites[0].centredY};
        g_Log.Print("  Load TagandRelease Menu!\n");
    } else if (requested[kRequestResultBoard] && !opened[kRequestResultBoard]) {
        OpenResultBoard();
        panelOrigin = {0, 0};
        g_Log.Print("  Load Result!\n");
    }
    if (requested[kRequestMessage] && !opened[kRequestMessage] && message == 7) OpenMessage(7);
}

// ---------------------------------------------------------------- one frame

void OcGameScreens::Update() {
    // The order below matters. LatchInput comes first because the handlers work on the input it
    // takes. The panel is drawn before the message so that the message lies over it, and
    // HandleMouse runs before the dialogs because they act on the buttonState it leaves.
    if (!sprites) return;
    LatchInput();
    if (requested[kRequestPlayMenu]) {
        DrawPanel();
    } else if (requested[kRequestCatch]) {
        DrawReleaseMenu();
    } else if (requested[kRequestResultBoard]) {
        DrawResultBoard();
    }
    if (requested[kRequestMessage]) DrawMessage();
    if (screen != -1) {
        HandleMouse();
    } else {
        buttonState = 0;
    }

    // HandleMouse may have changed the screen already, so a new page gets its first update in the
    // frame of the click that opened it.
    switch (screen) {
        case 0:
            UpdateBaitPanel();
            break;
        case 1:
            UpdateMapPanel();
            break;
        case 2:
            DrawFishBoard();
            break;
        case 3:
            UpdateMenuPage();
            break;
        case 13:
        case 14:
            UpdateTravelAnswer();
            break;
        case 18:
            UpdateCaptureScreen();
            break;
        case 6:
        case 7:
            UpdateHelpButtons();
            break;
        case 15:
            UpdateDayBoard();
            break;
        case 16:
            UpdateSessionOver();
            break;
        case 22:
            UpdateHelpPage();
            break;
        case 28:
        case 29:
            UpdateGoodbyePages();
            break;
        default:
            break;
    }

    if (NetworkPlay()) UpdateChatAndNews();

    if (requested[kRequestMessage]) {
        if (twoButtons) {
            RunTwoButtonDialog();
        } else {
            RunOneButtonDialog();
        }
    }
    if (requested[kRequestCatch]) RunTagOrGaffDialog();

    if (KeyReleased(DIK_DELETE) || KeyReleased(DIK_DECIMAL)) ClearChatLines();
    // Asks only while a fish is being fought with the lure in the water and no request is pending.
    // Entry 13 of g_Messages names screen 23, where the first button puts the angler into
    // kAnglerSilentReset.
    if (KeyReleased(DIK_C) && g_Angler && g_Angler->lureInWater && g_Angler->state == kAnglerFightState &&
        !AnyRequest())
        Request(kRequestMessage, 0, 0, 13.0f);
    // Handlers compare with this to spot a new screen. A change by HandleMouse, or between two
    // updates, looks new to the handlers after it. A change made by a dialog above is already
    // stored here, so it does not look new in the next frame.
    previousScreen = screen;
}

// ---------------------------------------------------------------- buttons

bool OcGameScreens::InsidePanelRect(int left, int top, int right, int bottom) const {
    // Rectangles are relative to the panel, and their borders lie outside. With panelOrigin {59,
    // 46} the capture screen's row {535, 348, 571, 380} takes x 595 to 629 and y 395 to 425.
    const OcScreenPoint p = PointerPosition();
    return p.x > panelOrigin.x + left && p.x < panelOrigin.x + right && p.y > panelOrigin.y + top &&
           p.y < panelOrigin.y + bottom;
}

void OcGameScreens::HandleMouse() {
    // The state is 0 away from the buttons, 3 over one, 1 while the mouse button is held on it and
    // 2 in the frame of its release.
    buttonState = 0;
    if (mouseEdge == -1) clickLatch = 0;
    if (leaving) return;
    const int count = ScreenButtonCount(screen);
    for (int i = 0; i < count; ++i) {
        const OcScreenButton& button = g_ScreenButtons[screen][i];
        const int shift = MenuShift(screen, i);
        if (!InsidePanelRect(button.left, button.top - shift, button.right, button.bottom - shift)) continue;
        // In single play the menu page's button 3, the way to screen 18, shows no hover picture
        // and takes no click.
        if (SinglePlay() && screen == 3 && i == 3) return;
        ShowHoverImage(i);
        buttonState = 3;
        hoveredButton = i;
        if (LeftButtonHeld()) {
            ShowPressedImage(i);
            buttonState = 1;
            if (button.click && !clickLatch) {
                PlayClick();
                clickLatch = 1;
            }
        }
        if (mouseEdge == -1) {
            // While lockedMenu is set, the three tabs of the menu page still sound when pressed
            // but lead nowhere.
            if (lockedMenu && screen == 3 && hoveredButton <= 2) return;
            buttonState = 2;
            // Both loaders look the row up through the present screen, so they must run before
            // screen takes the target.
            LoadNextPanel(i);
            LoadNextTabBar(i);
            // Targets beyond the screens act without becoming the screen number.
            if (IsTableScreen(button.target)) screen = button.target;
            lastTarget = button.target;
            PerformTarget(button.target);
        }
        return;
    }
}

void OcGameScreens::ShowHoverImage(int i) {
    const OcScreenButton* button = ScreenButton(screen, i);
    if (!button) return;
    const int shift = MenuShift(screen, i);
    if (screen == 0 && !LeftButtonHeld()) {
        const OcScreenPoint p = PointerPosition();
        // Puts the bait name 20 pixels left of the pointer and 35 above it, relative to the panel:
        // pointer {300, 200} with origin {59, 46} gives {221, 119}.
        baitNamePosition = {p.x - panelOrigin.x - 20, p.y - panelOrigin.y - 35};
    } else if (button->hover[0]) {
        highlightPosition = {button->hoverX, button->hoverY - shift};
    } else {
        // A button without a hover picture is highlighted where it is pressed.
        highlightPosition = {button->pressedX, button->pressedY - shift};
    }
    const char* name = Variant(button->hover, button->hoverSingle);
    if (!name[0] || screen == 0) return;  // the bait page draws the bait name itself
    char path[OC_PATH_SIZE];
    PicturePath(name, path);
    BlitHoverImage(path, panelOrigin.x + button->hoverX, panelOrigin.y + button->hoverY - shift);
}

void OcGameScreens::ShowPressedImage(int i) {
    const OcScreenButton* button = ScreenButton(screen, i);
    if (!button) return;
    const char* name = Variant(button->pressed, button->pressedSingle);
    if (!name[0]) return;
    char path[OC_PATH_SIZE];
    PicturePath(name, path);
    BlitPressedImage(path, panelOrigin.x + button->pressedX,
                     panelOrigin.y + button->pressedY - MenuShift(screen, i));
}

void OcGameScreens::BlitHoverImage(const char* path, int x, int y) {
    if (!sprites) return;
    // One remembered name serves sprites 2 and 3 together, so going from hover to pressed and back
    // loads the picture again. A button's two pictures must have different names: with equal names
    // the second sprite would skip its load and draw what it held before.
    if (std::strcmp(path, lastButtonPicture) != 0) {
        sprites[2].ReloadBitmap(path, sprites[2].bitmapSurface);
        CopyPath(lastButtonPicture, path);
    }
    sprites[2].DrawPart(x, y, sprites[2].GetWidth(), sprites[2].GetHeight());
}

void OcGameScreens::BlitPressedImage(const char* path, int x, int y) {
    if (!sprites) return;
    if (std::strcmp(path, lastButtonPicture) != 0) {
        sprites[3].ReloadBitmap(path, sprites[3].bitmapSurface);
        CopyPath(lastButtonPicture, path);
    }
    sprites[3].DrawPart(x, y, sprites[3].GetWidth(), sprites[3].GetHeight());
}

void OcGameScreens::LoadNextPanel(int i) {
    const OcScreenButton* button = ScreenButton(screen, i);
    if (!button) return;
    // The map differs by location, so its rows carry the mapPanel flag instead of a picture name.
    // A row with neither leaves the panel as it is.
    const char* name =
        button->mapPanel ? g_PlayMenuPanels[location][1] : Variant(button->panel, button->panelSingle);
    ReloadSprite(1, name);
}

void OcGameScreens::LoadNextTabBar(int i) {
    const OcScreenButton* button = ScreenButton(screen, i);
    if (button) ReloadSprite(0, button->tabBar);
}

void OcGameScreens::PerformTarget(int32_t target) {
    if (target >= kTargetFirstBait && target <= kTargetLastBait) {
        bait = target - kTargetFirstBait;
        g_Log.Print("  Bait ID: %d\n", bait + 3);
        CloseEveryRequest();
        return;
    }
    switch (target) {
        case kTargetGaff:
            tagged = 0;
            CloseEveryRequest();
            break;
        case kTargetTag:
            tagged = 1;
            CloseEveryRequest();
            break;
        case kTargetNext:
            PressNext();
            break;
        case kTargetCloseAll:
            CloseEveryRequest();
            break;
        case kTargetQuit:
            QuitThroughGoodbyePages();
            break;
        case kTargetMainMenu:
        case kTargetNewRun:
            LeaveForMenu(target);
            break;
        default:
            break;  // a screen: already shown
    }
}

void OcGameScreens::PlayClick() {
    OC_RestartClickSound(clickSound);
}

// ---------------------------------------------------------------- ways out

void OcGameScreens::QuitThroughGoodbyePages() {
    // The leaving flag is not set here because the goodbye pages still need input;
    // UpdateGoodbyePages sets it when it posts the quit message.
    g_Log.Print(" Game quit\n ");
    SaveNameAndRecordFiles(0);
    CloseMessage();
    ReloadSprite(1, "web-1.bmp");
    screen = 28;
    // The goodbye pages own Escape from now on.
    g_HotkeysOff = 1;
}

void OcGameScreens::LeaveForMenu(int32_t target) {
    if (leaving) return;
    // PostMessage below only queues the change of mode, so more frames can run after this call.
    // The flag keeps a later click or key from saving and posting a second time.
    leaving = 1;
    // A travel run changes no record, but a picture saved to the album needs its caption saved too.
    const int namesOnly = (SinglePlay() && !albumChanged) ? 1 : 0;
    SaveNameAndRecordFiles(namesOnly);
    // The selector is 1 for the main menu, 2 for a new run in single play and 3 for a new run in
    // network play.
    LPARAM selector = target == kTargetMainMenu ? 1 : 2;
    if (NetworkPlay()) {
        const uint32_t leftForMenu = 0;
        OC_NetSendNextReady(&leftForMenu);
        if (target == kTargetNewRun) selector = 3;
    }
    g_Log.Print("go! MAIN Menu\n");
    PostMessage(g_MainWindow, OC_WM_MENUMODE, 0, selector);
    // The notice above has to go out before the session closes. On the way to the main menu the
    // session stays open here, and Release closes it in network play.
    if (NetworkPlay() && target == kTargetNewRun) {
        CloseSession();
        std::memset(g_PlayerTable, 0, sizeof g_PlayerTable);
    }
}

void OcGameScreens::UpdateGoodbyePages() {
    // The release that opened a page is not also a click on it.
    if (screen != previousScreen) return;
    const bool released = mouseEdge == -1;
    // A click while goodbyeClick is 0 stays on the page, stops the sounds and sets the flag; the
    // next click moves to web-2.bmp. Escape moves on at once. The return keeps the same release
    // from also ending page 29.
    if (screen == 28) {
        if (KeyReleased(DIK_ESCAPE) || (released && goodbyeClick)) {
            ReloadSprite(1, "web-2.bmp");
            screen = 29;
        } else if (released) {
            goodbyeClick = 1;
            g_HotkeysOff = 1;
            OC_StopAllSounds();
        }
        return;
    }
    if (!leaving && (KeyReleased(DIK_ESCAPE) || released)) {
        leaving = 1;
        PostQuitMessage(0);
    }
}

// ---------------------------------------------------------------- keyboard of the question screens

namespace {

bool EnterHeld() {
    return KeyHeld(DIK_RETURN) || KeyHeld(DIK_NUMPADENTER);
}
bool EnterReleased() {
    // Both keys are tested so that each latch is taken.
    const bool main = KeyReleased(DIK_RETURN);
    const bool pad = KeyReleased(DIK_NUMPADENTER);
    return main || pad;
}
// The focus after Tab, Left or Right, or -1 when none of them was released.
int FocusKeys(int focus) {
    if (KeyReleased(DIK_TAB)) return focus == 0 ? 1 : 0;
    const bool left = KeyReleased(DIK_LEFT);
    const bool pad4 = KeyReleased(DIK_NUMPAD4);
    if (left || pad4) return 0;
    const bool right = KeyReleased(DIK_RIGHT);
    const bool pad6 = KeyReleased(DIK_NUMPAD6);
    if (right || pad6) return 1;
    return -1;
}

}  // namespace

void OcGameScreens::RunTwoButtonDialog() {
    if (leaving || screen == 22 || ScreenButtonCount(screen) != 2) return;
    char path[OC_PATH_SIZE];
    if (screen != previousScreen) {
        // A new question starts with the focus on the second button. {239, 121} is where the No
        // rows of the table put their pressed picture, so the two must change together.
        hoveredButton = 1;
        highlightPosition = {239, 121};
        PicturePath("bselr.bmp", path);
        sprites[2].ReloadBitmap(path, sprites[2].bitmapSurface);
        CopyPath(lastButtonPicture, path);
    }
    const int focus = FocusKeys(hoveredButton);
    if (focus >= 0) {
        hoveredButton = focus;
        const OcScreenButton& b = g_ScreenButtons[screen][focus];
        highlightPosition = {b.pressedX, b.pressedY};
    }
    if (buttonState != 1) {
        sprites[2].DrawPart(panelOrigin.x + highlightPosition.x, panelOrigin.y + highlightPosition.y,
                            sprites[2].GetWidth(), sprites[2].GetHeight());
    }
    if (EnterHeld()) {
        if (!clickLatch) {
            PlayClick();
            clickLatch = 1;
        }
        // The mask keeps the index within the two rows even if hoveredButton still holds a number
        // from a page with more buttons.
        PicturePath(g_ScreenButtons[screen][hoveredButton & 1].pressed, path);
        BlitPressedImage(path, panelOrigin.x + highlightPosition.x, panelOrigin.y + highlightPosition.y);
    }
    if (EnterReleased()) {
        clickLatch = 0;
        if (screen > 7) message = 0;
        buttonState = 2;
    }
    // Mouse and keyboard meet here: HandleMouse sets buttonState to 2 on a release over a button,
    // Enter sets it just above, and hoveredButton tells which answer was meant.
    if (buttonState == 2) {
        if (hoveredButton == 0) {
            OnFirstButton();
        } else {
            OnSecondButton();
        }
    }
}

void OcGameScreens::RunOneButtonDialog() {
    if (leaving || (screen != 9 && screen != 10 && screen != 16)) return;
    char path[OC_PATH_SIZE];
    if (screen != previousScreen) {
        PicturePath("bselr.bmp", path);
        sprites[2].ReloadBitmap(path, sprites[2].bitmapSurface);
        CopyPath(lastButtonPicture, path);
    }
    const int x = panelOrigin.x + 239, y = panelOrigin.y + 121;
    if (buttonState != 1) sprites[2].DrawPart(x, y, sprites[2].GetWidth(), sprites[2].GetHeight());
    if (EnterHeld()) {
        if (!clickLatch) {
            PlayClick();
            clickLatch = 1;
        }
        PicturePath(g_ScreenButtons[screen][0].pressed, path);
        BlitPressedImage(path, x, y);
    }
    // From here on Enter alone is answered. A mouse click has already been carried out through the
    // button's target, 14 for screen 9 and 60 for the other two.
    if (!EnterReleased()) return;
    clickLatch = 0;
    message = 0;
    if (screen == 9) {
        screen = 14;
    } else {
        CloseEveryRequest();
    }
}

void OcGameScreens::RunTagOrGaffDialog() {
    if (screen != 4) return;
    if (screen != previousScreen) {
        hoveredButton = 1;
        highlightPosition = {395, 216};
    }
    const int focus = FocusKeys(hoveredButton);
    if (focus >= 0) {
        hoveredButton = focus;
        const OcScreenButton& b = g_ScreenButtons[4][focus];
        highlightPosition = {b.hoverX, b.hoverY};
    }
    const OcScreenButton& focused = g_ScreenButtons[4][hoveredButton & 1];
    char path[OC_PATH_SIZE];
    if (buttonState != 1) {
        PicturePath(focused.hover, path);
        BlitHoverImage(path, panelOrigin.x + highlightPosition.x, panelOrigin.y + highlightPosition.y);
    }
    if (EnterHeld()) {
        if (!clickLatch) {
            PlayClick();
            clickLatch = 1;
        }
        PicturePath(focused.pressed, path);
        BlitPressedImage(path, panelOrigin.x + highlightPosition.x, panelOrigin.y + highlightPosition.y);
    }
    // A mouse release needs no case here: PerformTarget closes every request for the gaff and tag
    // targets, after which Update no longer calls this dialog.
    if (EnterReleased()) {
        clickLatch = 0;
        PlayClick();
        if (hoveredButton == 0) {
            OnFirstButton();
        } else {
            OnSecondButton();
        }
    }
}

// Picks the answer by the question still on screen. A case that goes back to the page under the
// question sets screen and panelOrigin itself, because CloseMessage changes neither.
void OcGameScreens::OnFirstButton() {
    switch (screen) {
        case 4:
            tagged = 0;
            CloseEveryRequest();
            break;
        case 6:
        case 7:
            helpShown = 1;
            // Clearing twoButtons stops the two-button dialog while the message request itself
            // stays up for the help page.
            twoButtons = 0;
            screen = 22;
            break;
        case 8:
            twoButtons = 0;
            screen = 13;
            break;
        case 20:
            LeaveForMenu(kTargetMainMenu);
            break;
        case 21:
        case 26:
            QuitThroughGoodbyePages();
            break;
        case 23:
            CloseMessage();
            screen = -1;
            lockedMenu = 0;
            if (g_Angler) g_Angler->state = kAnglerSilentReset;
            break;
        case 24:
            SaveToAlbum();
            // Makes LeaveForMenu save in full even in single play, where it would otherwise save
            // the names alone.
            albumChanged = 1;
            CloseMessage();
            screen = 18;
            panelOrigin = {59, 46};
            break;
        case 25:
            LeaveForMenu(kTargetNewRun);
            break;
        default:
            break;
    }
}

void OcGameScreens::OnSecondButton() {
    switch (screen) {
        case 4:
            tagged = 1;
            CloseEveryRequest();
            break;
        case 6:
        case 7:
            CloseEveryRequest();
            break;
        case 8:
            screen = 14;
            break;
        case 20:
        case 21: {
            screen = 3;
            // Records a name that no menu button uses, so the next hover picture on the menu page
            // is loaded into the sprite blanked below.
            PicturePath("bselr.bmp", lastButtonPicture);
            ReloadSprite(1, SinglePlay() ? "menuf.bmp" : "menu.bmp");
            sprites[2].Fill(0);
            panelOrigin = {sprites[0].snapshotLeft, sprites[0].snapshotTop};
            CloseMessage();
            break;
        }
        case 23:
            CloseMessage();
            screen = -1;
            break;
        case 24:
            CloseMessage();
            screen = 18;
            panelOrigin = {59, 46};
            break;
        case 25: {
            screen = 15;
            // Days count from 1 and pictures from 0, so day 1 takes picture 0. A day outside the
            // table, such as 0, also falls back to picture 0.
            const int picture = day - 1;
            ReloadSprite(1,
                         g_DayBoardPictures[picture >= 0 && picture < kDayBoardPictureCount ? picture : 0]);
            sprites[2].Fill(0);
            panelOrigin = {0, 0};
            CloseMessage();
            break;
        }
        case 26:
            screen = 12;
            ReloadSprite(1, "finalresult.bmp");
            sprites[2].Fill(0);
            panelOrigin = {0, 0};
            CloseMessage();
            break;
        default:
            break;
    }
}
