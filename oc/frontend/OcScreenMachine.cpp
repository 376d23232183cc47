// The front end's screen machine: each frame draws the background, tracks the
// buttons, runs the current screen and follows Escape back to a parent
// screen. The intro, the main menu with its video window, the credits, the
// quit pages and the start of a single-play run live here too.
#include <algorithm>
#include <cstring>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/network/ocNetwork.h"
#include "LIBWIN/sound/StreamSound3DBuffer.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "LIBWIN/video/AviPlayer.h"
#include "oc/frontend/OcCdAudio.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/net/OcNetMessages.h"
#include "oc/shell/OcShellState.h"
#include "platform/crt.h"
#include "platform/dinput.h"
#include "platform/dsound.h"

// The value of screen is the whole state. A handler moves on by writing a new number and usually
// loading the matching background into layer 0, and the next Update dispatches on that number.
// Input lasts a single frame: Update clears the button fields before TrackButtons, so handlers
// must read them in the same call. The two frame counters keep the videos' positions between
// frames.
int g_MenuVideoFrame = 0;
// The intro frame to show next when no soundtrack sets the pace. Once it reaches the video's frame
// count the intro is over.
int g_IntroFrame = 0;

namespace {

constexpr int kExitButton = 6;
constexpr int kQuitMessage = 7;
constexpr int kEjectedMessage = 4;
constexpr int kMenuVideoX = 429, kMenuVideoY = 119;
constexpr int kIntroX = 0, kIntroY = 60;

// clang-format off
const char* const kMenuVideos[kMenuVideoCount] = {
    "shark1.avi", "shark1.avi", "shark1.avi", "shark1.avi", "shark1.avi", "shark1.avi", "shark1.avi",
};
// clang-format on

}  // namespace

const char* OC_MenuVideoName(int draw) {
    // In C++ the remainder of a negative number is negative, so the count is added and the
    // remainder taken again. With a count of 7, a draw of -3 gives -3, then 4, then index 4, while
    // a draw of 9 gives 2, then 9, then 2.
    return kMenuVideos[((draw % kMenuVideoCount) + kMenuVideoCount) % kMenuVideoCount];
}

void OcFrontEnd::Update(RECT screenRect) {
    hidePointer = false;
    ScanKeyboard();
    // Without this reset a release from an earlier frame could act again on the screen that
    // follows.
    buttonEvent = 0;
    releasedButton = -1;
    // The background goes down first because the screens draw over it in the same back buffer.
    if (layers && backBuffer) layers[0].BlitToSurface(&screenRect, nullptr, backBuffer);
    TrackButtons();
    RunScreen();
    // Copied before the Escape step below, so a move made by Escape leaves the two numbers
    // different on the next frame. A move made inside RunScreen is already included in the copy.
    previousScreen = screen;

    int target = 0;
    const char* background = nullptr;
    // The screen number tested here is the one RunScreen left behind. If the credits have just
    // answered Escape themselves, the question is put for the main menu.
    if (KeyReleased(DIK_ESCAPE) && OC_EscapeTarget(screen, g_GameMode, target, background)) {
        LoadLayer(0, background);
        screen = target;
    }
}

void OcFrontEnd::RunScreen() {
    switch (screen) {
        case kScreenStartRun:
            // Cleared before the start, so that the world build adds no remote anglers and goes on
            // to play without waiting for other players.
            g_NetGameOn = 0;
            StartGame();
            break;
        case kScreenMainMenu:
            MainMenuScreen();
            break;
        case kScreenSingleNames:
            RegistrationScreen(singleAnglerEdit, g_SingleAnglers, g_SingleAngler, singleClubEdit,
                               g_SingleClubs, g_SingleClub);
            break;
        case kScreenMultiNames:
            RegistrationScreen(multiAnglerEdit, g_MultiAnglers, g_MultiAngler, multiClubEdit, g_MultiClubs,
                               g_MultiClub);
            break;
        // The main menu's buttons load no background for the world records, the
        // album and the options; each screen has its own.
        case kScreenWorldRecords:
            if (Entering()) {
                LoadLayer(0, "records.bmp");
                // The CD is stopped and closed before the menu music starts, so the two do not
                // sound together.
                StopCdAudio();
                CloseCdAudio();
                if (menuMusic) menuMusic->Play(0, 1);
            }
            WorldRecordScreen();
            break;
        case kScreenAlbum:
            if (Entering()) LoadLayer(0, "album.bmp");
            AlbumScreen();
            break;
        case kScreenOptions:
            if (Entering()) LoadLayer(0, "option.bmp");
            OptionScreen();
            break;
        case kScreenCredits:
            CreditsScreen();
            break;
        case kScreenModeChoice:
            if (Entering()) ClearConnectionState();
            MenuVideo();
            break;
        case kScreenConnectionChoice:
            if (Entering()) {
                ResetConnection();
                ClearConnectionState();
            }
            MenuVideo();
            break;
        case kScreenLocation:
        case 15:
        case 29:
            LocationScreen();
            break;
        case kScreenBoat:
            BoatScreen();
            break;
        case 11:
            SerialScreen();
            break;
        case 12:
            ModemListScreen();
            break;
        case 13:
            IpxScreen();
            break;
        case 14:
            // A previous session's players must not show up in the next one, so the table is wiped
            // on entry along with the session and the link flags.
            if (Entering()) {
                CloseSession();
                ClearConnectionScreens();
                std::memset(g_PlayerTable, 0, sizeof g_PlayerTable);
                g_PlayerTableReceived = 0;
            }
            break;
        case 16:
        case 20:
        case 25:
        case 30:
            LobbyScreen(1);
            break;
        case 17:
            EjectCheck(13, "ipx.bmp");
            // EjectCheck may have moved to the message box. The lobby runs only if the screen is
            // still the same.
            if (screen == 17) LobbyScreen(0);
            break;
        case 21:
            EjectCheck(14, "tcp.bmp");
            if (screen == 21) LobbyScreen(0);
            break;
        case 26:
        case 31:
            LobbyScreen(0);
            break;
        case 18:
            TcpScreen();
            break;
        case 19:
            // The provider is chosen once, on entry; the location screen then runs on every frame.
            if (Entering()) SelectTCPIP(nullptr, 0);
            LocationScreen();
            break;
        case 23:
            ModemCallScreen();
            break;
        case 24:
            if (Entering()) SelectModem(connectionName, nullptr);
            LocationScreen();
            break;
        case kScreenOkBox:
        case kScreenYesNoBox:
            // The message number was handed over when the box was opened. The frames after that
            // pass 0.
            ShowMessage(0);
            break;
        case kScreenQuitFirst:
        case kScreenQuitSecond:
            QuitPage();
            break;
        case kScreenIntro:
            IntroScreen();
            break;
        default:
            break;  // 22, 27 and 28 are never entered
    }
}

void OcFrontEnd::ClearConnectionState() {
    g_BecameHost = 0;
    ClearConnectionScreens();
    location = 0;
}

void OcFrontEnd::ClearConnectionScreens() {
    serialLinkConnected = false;
    sessionChosen = false;
    tcpConnected = false;
}

// Turns a pending ejection into an OK box that gets the return screen and its background. The flag
// is cleared so that one ejection asks once, and callers must test screen again afterwards.
void OcFrontEnd::EjectCheck(int returnScreen, const char* background) {
    if (!g_Ejected) return;
    AskOk(kEjectedMessage, returnScreen, background);
    ClearConnectionScreens();
    g_Ejected = 0;
    cursor = 0;
}

// Draws one frame per call, so the pace is that of the screen loop. With 100 frames, calls draw 0
// to 99, and the call that finds the counter at 100 opens the next video and draws its frame 0. A
// null player is not reopened here; the picture is simply left out.
void OcFrontEnd::MenuVideo() {
    if (menuVideo && g_MenuVideoFrame >= menuVideo->GetFrameCount()) {
        delete menuVideo;
        menuVideo = OC_OpenMenuVideo(OC_MenuVideoName(rand()), g_DirectDraw);
        g_MenuVideoFrame = 0;
    }
    if (menuVideo) menuVideo->DrawFrame(g_MenuVideoFrame++, kMenuVideoX, kMenuVideoY, backBuffer);
}

void OcFrontEnd::MainMenuScreen() {
    // Both fields are needed: the event says that a button was released in this frame, the number
    // says which one.
    const bool exitReleased = buttonEvent == 2 && releasedButton == kExitButton;
    if (KeyReleased(DIK_ESCAPE) || exitReleased) {
        yesNoPending = true;
        // Yes and no both lead back to the main menu as far as the screen number goes.
        returnScreenYes = returnScreenNo = kScreenMainMenu;
        screen = kScreenYesNoBox;
        ShowMessage(kQuitMessage);
        std::snprintf(backgroundAfterBox, sizeof backgroundAfterBox, "%s", "main.bmp");
    }
    MenuVideo();
}

void OcFrontEnd::CreditsScreen() {
    hidePointer = true;
    if (Entering()) {
        LoadLayer(0, "credit.bmp");
        // Counted afresh: the release that opened the page arms the next one.
        armedClick = false;
    }
    bool leave = KeyReleased(DIK_ESCAPE);
    // A negative delta counts as a mouse release. The first one only arms, the second one leaves;
    // Escape leaves at once without arming.
    if (keys.mouseDelta < 0) {
        if (armedClick)
            leave = true;
        else
            armedClick = true;
    }
    if (!leave) return;
    armedClick = false;
    screen = kScreenMainMenu;
    LoadLayer(0, "main.bmp");
}

// Each release, by key or mouse, advances one step: first page, second page, end of the program.
// The pointer is hidden on each call because Update shows it again every frame.
void OcFrontEnd::QuitPage() {
    hidePointer = true;
    const bool escape = KeyReleased(DIK_ESCAPE);
    if (!escape && keys.mouseDelta >= 0) return;
    if (screen == kScreenQuitFirst) {
        screen = kScreenQuitSecond;
        LoadGamingLayer(0, "web-2.bmp");
    } else if (!quitPosted) {
        // The page can go on running until the message loop takes the quit message, so the flag
        // keeps a further release from posting another.
        quitPosted = true;
        PostQuitMessage(0);
    }
}

void OcFrontEnd::IntroScreen() {
    if (!introVideo) {
        screen = kScreenMainMenu;
        LoadLayer(0, "main.bmp");
        return;
    }
    // -1 stands for no sound. It has every bit set and would pass the playing test, so it must be
    // ruled out before that bit is looked at.
    const int status = introSound ? introSound->GetStatus() : -1;
    const int frames = introVideo->GetFrameCount();
    if (g_IntroFrame < frames) {
        hidePointer = true;
        // Starting from the counter lets the video run on, one frame per call, when the sound is
        // missing or has stopped.
        int frame = g_IntroFrame;
        // While the soundtrack plays the picture follows it; a position past
        // the video's end shows its last frame.
        if (status != -1 && (status & DSBSTATUS_PLAYING))
            frame = std::clamp(introVideo->TimeToFrame(introSound->GetTimePosition()), 0, frames - 1);
        const bool escape = KeyReleased(DIK_ESCAPE);
        if (escape || keys.mouseDelta < 0) {
            // The first skip jumps ahead to kIntroSkipFrame, and a skip from there on leaves the
            // intro. In a video too short for that, the jump lands on its last frame and the intro
            // ends in this same call.
            if (frame < kIntroSkipFrame) {
                frame = std::min(kIntroSkipFrame, frames - 1);
                if (introSound) {
                    introSound->Stop();
                    // The sound has to move along with the picture; otherwise the next frame would
                    // follow the old sound position and jump back.
                    introSound->PlayFromTime(introVideo->FrameToTime(frame), 0);
                }
            } else {
                screen = kScreenMainMenu;
                if (introSound) introSound->Stop();
                LoadLayer(0, "main.bmp");
            }
        }
        introVideo->DrawFrame(frame, kIntroX, kIntroY, backBuffer);
        g_IntroFrame = frame + 1;
    }
    // The screen test keeps a skip that has already gone to the main menu from doing the change a
    // second time.
    if (g_IntroFrame >= frames && screen == kScreenIntro) {
        screen = kScreenMainMenu;
        introVideo->ReleaseSurface();
        LoadLayer(0, "main.bmp");
    }
}
