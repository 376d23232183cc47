// The front end's screen machine frame by frame: the Escape table, the quit
// question, the intro's skip, the credits, the quit pages, entry actions and
// the settings the front end starts from.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/input/Input.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "LIBWIN/video/AviPlayer.h"
#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/dinput.h"
#include "platform/windows.h"

namespace {

namespace fs = std::filesystem;

// The generated data set, shared with the end-to-end tests.
fs::path Data() {
    return DEMO_DATA_PATH;
}

// The fixture holds the simulated input between frames: what a helper puts in keys_, x_, y_ or
// button_ stays in force until it is changed, and Frame is the one place that hands it to the
// front end. Tests that skip Init run the machine without its resources; a change of picture then
// shows only as a file name in layerPicture.
class ScreenMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        // QueryInterface takes its own reference for dd_, so the first interface can be released
        // straight away.
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&dd_)), DD_OK);
        first->Release();
        ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        back_ = CreateSystemMemorySurface(dd_, 640, 480);
        ASSERT_NE(back_, nullptr);
        // The globals borrow dd_ and back_ without taking a reference, so TearDown has to clear
        // them along with releasing the objects.
        g_DirectDraw = dd_;
        g_BackBuffer = back_;
        g_ScreenRect = RECT{0, 0, 640, 480};

        // The folder carries the test's name, so tests don't share files, and it is removed first
        // in case an interrupted run left something behind.
        install_ = fs::path(::testing::TempDir()) /
                   ("frontend-machine-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(install_);
        fs::create_directories(install_);
        // Only the models are linked in. Files written to the install folder, such as fn.tbx, stay
        // out of the shared data set, and remove_all deletes the link without following it.
        fs::create_directory_symlink(Data() / "models", install_ / "models");
        const std::string text = install_.string();
        delete[] g_InstallPath;
        g_InstallPath = new char[text.size() + 1];
        std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
        // Settings tables survive in memory from one front end to the next, as
        // ALaterMenuStartKeepsTheTablesInMemory shows. Without this call a test would start from
        // the tables of the test before it.
        OC_ForgetLoadedSettings();
        g_IntroFrame = g_MenuVideoFrame = 0;
        fe_ = std::make_unique<OcFrontEnd>();
    }

    void TearDown() override {
        // The front end was given dd_ and back_ by Init, so it goes before they are released.
        fe_.reset();
        MSG msg;
        // A quit or game-mode message left in the queue would be counted by the next test that
        // reads it.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        // gtest runs TearDown even when an assertion in SetUp failed, so either pointer may still
        // be null here.
        if (back_) back_->Release();
        if (dd_) dd_->Release();
        g_BackBuffer = nullptr;
        g_DirectDraw = nullptr;
        delete[] g_InstallPath;
        g_InstallPath = nullptr;
        fs::remove_all(install_);
    }

    // A failed ASSERT leaves this helper only. The calling test carries on, which is why tests
    // check the pointers they need afterwards.
    void Init(int firstScreen) { ASSERT_EQ(fe_->Init(dd_, back_, firstScreen), 1); }

    // Places the front end on a screen as if it had been there a frame already.
    void On(int screen) { fe_->screen = fe_->previousScreen = screen; }

    void Frame() {
        now_ += 40;
        OcMenuInput input;
        input.keys = keys_;
        input.x = x_;
        input.y = y_;
        input.button0 = button_;
        input.now = now_;
        fe_->SetInput(input);
        fe_->Update(g_ScreenRect);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // 0x80 is the bit DirectInput sets for a key that is down. The second frame lets the machine
    // see the key up again, so the next tap counts as a new press. A tap therefore costs two
    // frames, which matters wherever frames are counted.
    void TapKey(int code) {
        keys_[code] = 0x80;
        Frame();
        keys_[code] = 0;
        Frame();
    }
    void PointAt(int screen, int button) {
        const OcButtonRow& r = OC_ScreenButtons(screen).rows[button];
        x_ = (r.left + r.right) / 2;
        y_ = (r.top + r.bottom) / 2;
    }
    void Press() {
        button_ = 0x80;
        Frame();
    }
    void Release() {
        button_ = 0;
        Frame();
    }
    // The button's number is looked up on the screen shown before the click; by the time Release
    // returns, the front end may be on another screen with other rows.
    void ClickButton(int button) {
        PointAt(fe_->screen, button);
        Press();
        Release();
    }
    std::string Background() const { return fe_->layerPicture[0]; }

    IDirectDraw4* dd_ = nullptr;
    IDirectDrawSurface4* back_ = nullptr;
    fs::path install_;
    std::unique_ptr<OcFrontEnd> fe_;
    uint8_t keys_[256] = {};
    int x_ = 5, y_ = 5;
    uint32_t button_ = 0;
    uint32_t now_ = 1000;
};

// The kind of run is part of the key: screen 10 goes back to screen 9 either way, but with
// "tour.bmp" in a tournament and "tourf.bmp" in a travel run.
struct EscapeRow {
    int screen;
    int gameMode;
    int target;
    const char* background;
};

TEST_F(ScreenMachine, EscapeLeadsEachScreenToItsParentWithItsBackground) {
    const EscapeRow rows[] = {
        {1, kRunNone, 0, "main.bmp"},        {2, kRunNone, 0, "main.bmp"},
        {3, kRunNone, 0, "main.bmp"},        {4, kRunNone, 0, "main.bmp"},
        {5, kRunNone, 0, "main.bmp"},        {7, kRunTravel, 1, "regist.bmp"},
        {8, kRunNetwork, 2, "regist.bmp"},   {9, kRunTravel, 7, "single.bmp"},
        {10, kRunTournament, 9, "tour.bmp"}, {10, kRunTravel, 9, "tourf.bmp"},
        {11, kRunNetwork, 8, "multi.bmp"},   {13, kRunNetwork, 8, "multi.bmp"},
        {14, kRunNetwork, 8, "multi.bmp"},   {15, kRunNetwork, 13, "ipx.bmp"},
        {17, kRunNetwork, 13, "ipx.bmp"},    {18, kRunNetwork, 14, "tcp.bmp"},
        {21, kRunNetwork, 14, "tcp.bmp"},    {23, kRunNetwork, 12, "modem.bmp"},
        {26, kRunNetwork, 12, "modem.bmp"},  {27, kRunNetwork, 11, "serial.bmp"},
        {31, kRunNetwork, 11, "serial.bmp"},
    };
    for (const EscapeRow& row : rows) {
        SCOPED_TRACE(row.screen);
        On(row.screen);
        g_GameMode = row.gameMode;
        // Several rows in a row expect "main.bmp", so the name is wiped to keep the previous row's
        // result from passing for this one's.
        std::memset(fe_->layerPicture[0], 0, sizeof fe_->layerPicture[0]);
        TapKey(DIK_ESCAPE);
        EXPECT_EQ(fe_->screen, row.target);
        EXPECT_EQ(Background(), row.background);
    }
}

TEST_F(ScreenMachine, EscapeOutsideTheTableChangesNothing) {
    for (int screen : {kScreenOkBox, kScreenYesNoBox}) {
        On(screen);
        TapKey(DIK_ESCAPE);
        EXPECT_EQ(fe_->screen, screen);
    }
}

TEST_F(ScreenMachine, EscapeAndExitOnTheMainMenuAskTheQuitQuestion) {
    // Both ways in must leave the same state. The second pass can start from the main menu because
    // the first ended by answering No.
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        On(kScreenMainMenu);
        if (escape)
            TapKey(DIK_ESCAPE);
        else
            ClickButton(6);
        EXPECT_EQ(fe_->screen, kScreenYesNoBox);
        EXPECT_TRUE(fe_->yesNoPending);
        // Both answers name the main menu as the return screen, yet Yes leads on to the quit
        // pages, as the next quit test shows. The return screen alone doesn't tell where a Yes
        // goes.
        EXPECT_EQ(fe_->returnScreenYes, kScreenMainMenu);
        EXPECT_EQ(fe_->returnScreenNo, kScreenMainMenu);
        EXPECT_STREQ(fe_->layerPicture[11], "message-15.bmp");
        EXPECT_STREQ(fe_->backgroundAfterBox, "main.bmp");
        // Return alone answers No: back on the main menu.
        TapKey(DIK_RETURN);
        EXPECT_EQ(fe_->screen, kScreenMainMenu);
    }
}

TEST_F(ScreenMachine, AnOtherButtonReleasedOnTheMainMenuDoesNotAsk) {
    On(kScreenMainMenu);
    ClickButton(0);
    EXPECT_EQ(fe_->screen, 1);
    EXPECT_FALSE(fe_->yesNoPending);
}

TEST_F(ScreenMachine, YesQuitsThroughBothPagesAndPostsTheQuit) {
    On(kScreenMainMenu);
    TapKey(DIK_ESCAPE);
    // The question opens with No chosen, so Return without this step would go back to the menu.
    TapKey(DIK_LEFT);  // Yes
    TapKey(DIK_RETURN);
    ASSERT_EQ(fe_->screen, kScreenQuitFirst);
    EXPECT_EQ(Background(), "gaming/web-1.bmp");
    EXPECT_TRUE(fs::exists(install_ / "fn.tbx"));
    // A frame without input must leave the page standing; it takes a click or a key to turn it.
    Frame();
    EXPECT_TRUE(fe_->hidePointer);
    EXPECT_EQ(fe_->screen, kScreenQuitFirst);
    Press();
    Release();
    ASSERT_EQ(fe_->screen, kScreenQuitSecond);
    EXPECT_EQ(Background(), "gaming/web-2.bmp");
    EXPECT_FALSE(fe_->quitPosted);
    TapKey(DIK_ESCAPE);
    EXPECT_TRUE(fe_->quitPosted);
    MSG msg{};
    bool quit = false;
    // The queue is read until it is empty, since other messages may lie beside WM_QUIT. Its wParam
    // is the exit code, here 0.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(msg.wParam, 0u);
        }
    EXPECT_TRUE(quit);
}

TEST_F(ScreenMachine, CreditsIgnoreTheReleaseThatOpenedThemAndLeaveOnTheNext) {
    On(kScreenMainMenu);
    ClickButton(5);
    ASSERT_EQ(fe_->screen, kScreenCredits);
    EXPECT_EQ(Background(), "credit.bmp");
    EXPECT_TRUE(fe_->hidePointer);
    // The button is up during these frames. A screen that left whenever the button was up, without
    // having seen a press of its own, would already be gone.
    Frames(3);
    EXPECT_EQ(fe_->screen, kScreenCredits);
    Press();
    EXPECT_EQ(fe_->screen, kScreenCredits);
    Release();
    EXPECT_EQ(fe_->screen, kScreenMainMenu);
    EXPECT_EQ(Background(), "main.bmp");
    // The arming set by the press is used up, so the menu doesn't inherit it.
    EXPECT_FALSE(fe_->armedClick);
}

TEST_F(ScreenMachine, CreditsLeaveOnEscape) {
    On(kScreenMainMenu);
    ClickButton(5);
    TapKey(DIK_ESCAPE);
    EXPECT_EQ(fe_->screen, kScreenMainMenu);
}

TEST_F(ScreenMachine, EntryActionsRunOnceWhileTheScreenStays) {
    On(kScreenSingleNames);
    // screen now differs from previousScreen, which is what makes the next frame run the entry
    // actions.
    fe_->screen = kScreenConnectionChoice;  // entered from the names screen
    fe_->location = 6;
    Frame();
    EXPECT_EQ(fe_->location, 0);
    DPCOMPORTADDRESS* settings = fe_->serialSettings;
    ASSERT_NE(settings, nullptr);
    // The 6 is a marker: entry set location to 0 before, so a second run of the entry actions
    // would wipe it again. The unchanged pointer shows likewise that the serial settings were not
    // made anew.
    fe_->location = 6;
    Frames(3);
    EXPECT_EQ(fe_->location, 6);
    EXPECT_EQ(fe_->serialSettings, settings);
}

TEST_F(ScreenMachine, TheStartScreenAsksForGameModeOnce) {
    // On makes previousScreen equal to screen, so the single message doesn't hang on a change of
    // screen.
    On(kScreenStartRun);
    fe_->timeLimit = kNoTimeLimit;
    fe_->location = 3;
    fe_->boat = 0;
    g_FrontEnd = fe_.get();
    Frames(3);
    g_FrontEnd = nullptr;
    EXPECT_EQ(g_StartRecord.minutes, 65535);
    EXPECT_EQ(g_StartRecord.location, 3);
    // The front end and the game number the boats differently: boat 0 here is boat 4 in the start
    // record.
    EXPECT_EQ(g_StartRecord.boat, 4);
    int posted = 0;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) posted += msg.message == OC_WM_GAMEMODE;
    EXPECT_EQ(posted, 1);
}

TEST_F(ScreenMachine, ConstructionPlacesThePointerTopRightAndEmptiesTheLobby) {
    g_Mouse = new MouseDevice(nullptr, nullptr);
    g_Mouse->x = g_Mouse->y = 300;
    g_PlayerCount = 5;
    g_IsHost = 1;
    g_GameMode = kRunNetwork;
    // SetUp has already built one front end, so a second is built to see the constructor replace
    // the values set above.
    OcFrontEnd fresh;
    EXPECT_EQ(g_Mouse->x, 620);
    EXPECT_EQ(g_Mouse->y, 0);
    EXPECT_EQ(g_PlayerCount, 1);
    EXPECT_EQ(g_IsHost, 0u);
    EXPECT_EQ(g_SelectedPlayer, -1);
    EXPECT_EQ(g_GameMode, kRunNone);
    delete g_Mouse;
    g_Mouse = nullptr;
}

TEST_F(ScreenMachine, AnEjectedClientIsToldAndSentBackToItsSessionList) {
    const struct {
        int lobby, back;
        const char* background;
    } rows[] = {{17, 13, "ipx.bmp"}, {21, 14, "tcp.bmp"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lobby);
        On(row.lobby);
        g_Ejected = 1;
        fe_->cursor = 4;
        Frame();
        EXPECT_EQ(fe_->screen, kScreenOkBox);
        EXPECT_EQ(fe_->returnScreenYes, row.back);
        EXPECT_STREQ(fe_->backgroundAfterBox, row.background);
        EXPECT_STREQ(fe_->layerPicture[11], "message-12.bmp");
        // The frame that raises the box also clears the flag; otherwise the box would come up
        // again after it was answered.
        EXPECT_EQ(g_Ejected, 0u);
        EXPECT_EQ(fe_->cursor, 0);
        TapKey(DIK_RETURN);
        EXPECT_EQ(fe_->screen, row.back);
        EXPECT_EQ(Background(), row.background);
    }
}

TEST_F(ScreenMachine, TheTcpChoiceForgetsTheLastSessionsPlayers) {
    On(kScreenConnectionChoice);
    fe_->screen = 14;
    g_PlayerTableReceived = 1;
    g_PlayerTable[2].used = 1;
    fe_->tcpConnected = true;
    Frame();
    EXPECT_EQ(g_PlayerTableReceived, 0u);
    EXPECT_EQ(g_PlayerTable[2].used, 0u);
    EXPECT_FALSE(fe_->tcpConnected);
}

// ---- with the front end's resources ---------------------------------------

TEST_F(ScreenMachine, TheIntroRunsToItsEndWithoutInput) {
    Init(kScreenIntro);
    ASSERT_NE(fe_->introVideo, nullptr);
    const int frames = fe_->introVideo->GetFrameCount();
    ASSERT_GT(frames, kIntroSkipFrame);
    // Each idle frame shows one video frame. The menu opens on the update that reaches the frame
    // count, so one update less still has to show the intro.
    Frames(frames - 1);
    EXPECT_EQ(fe_->screen, kScreenIntro);
    EXPECT_TRUE(fe_->hidePointer);
    Frames(1);
    EXPECT_EQ(fe_->screen, kScreenMainMenu);
    EXPECT_EQ(Background(), "main.bmp");
}

TEST_F(ScreenMachine, AClickBeforeFrame95JumpsThereAndASecondOpensTheMenu) {
    Init(kScreenIntro);
    Frames(10);
    Press();
    Release();
    // The counter is one past the skip frame because the video has already moved on by a frame
    // when the click's two updates are over.
    EXPECT_EQ(g_IntroFrame, kIntroSkipFrame + 1);
    EXPECT_EQ(fe_->screen, kScreenIntro);
    Press();
    Release();
    EXPECT_EQ(fe_->screen, kScreenMainMenu);
    EXPECT_EQ(Background(), "main.bmp");
}

TEST_F(ScreenMachine, AClickFromFrame95OpensTheMenuAtOnce) {
    Init(kScreenIntro);
    Frames(kIntroSkipFrame);
    ASSERT_EQ(g_IntroFrame, kIntroSkipFrame);
    TapKey(DIK_ESCAPE);
    EXPECT_EQ(fe_->screen, kScreenMainMenu);
}

TEST_F(ScreenMachine, WithoutAnIntroVideoTheMenuOpens) {
    Init(kScreenIntro);
    // The pointers are set to null after the delete because the front end still owns these members
    // and frees them itself on Release.
    delete fe_->introSound;
    fe_->introSound = nullptr;
    delete fe_->introVideo;
    fe_->introVideo = nullptr;
    Frame();
    EXPECT_EQ(fe_->screen, kScreenMainMenu);
}

TEST_F(ScreenMachine, TheMenuVideoStartsAgainAtItsEnd) {
    Init(kScreenMainMenu);
    ASSERT_NE(fe_->menuVideo, nullptr);
    const int frames = fe_->menuVideo->GetFrameCount();
    Frames(frames);
    EXPECT_EQ(g_MenuVideoFrame, frames);
    // The counter rests on the frame count for one update; the next one starts over and shows the
    // first frame, which leaves 1 and not 0.
    Frame();
    EXPECT_EQ(g_MenuVideoFrame, 1);
    ASSERT_NE(fe_->menuVideo, nullptr);
}

TEST_F(ScreenMachine, SelectorsChooseTheFirstScreenAndTheKindOfRun) {
    Init(kScreenConnectionChoice);
    EXPECT_EQ(g_GameMode, kRunNetwork);
    EXPECT_EQ(Background(), "multi.bmp");
    // The new front end is constructed before the old one is destroyed. Its constructor sets the
    // kind of run back to kRunNone, so the value checked below comes from Init.
    fe_ = std::make_unique<OcFrontEnd>();
    Init(kScreenLocation);
    EXPECT_EQ(g_GameMode, kRunTournament);
    EXPECT_EQ(Background(), "tour.bmp");
}

TEST_F(ScreenMachine, WithoutARecordFileTheDefaultsApply) {
    std::memset(g_SpeciesRecords, 0, sizeof g_SpeciesRecords);
    Init(kScreenMainMenu);
    EXPECT_STREQ(g_SpeciesRecords[0].species, "White Shark");
    for (int8_t slider : g_VolumeSliders) EXPECT_EQ(slider, 120);
    EXPECT_FLOAT_EQ(g_EffectsVolume, 1.0f);
    EXPECT_FLOAT_EQ(g_VoiceVolume, 1.0f);
    EXPECT_FLOAT_EQ(g_MusicVolume, 1.0f);
}

TEST_F(ScreenMachine, AShortOrCorruptRecordFileGivesTheDefaults) {
    // The first file is too short. The second has the right length but senseless contents, so a
    // check of the length alone would let it through.
    for (size_t size : {size_t{100}, kRecordImageSize}) {
        SCOPED_TRACE(size);
        OC_ForgetLoadedSettings();
        std::memset(g_SpeciesRecords, 0, sizeof g_SpeciesRecords);
        std::ofstream(install_ / "wd.tbx", std::ios::binary) << std::string(size, '\x5a');
        fe_ = std::make_unique<OcFrontEnd>();
        Init(kScreenMainMenu);
        EXPECT_STREQ(g_SpeciesRecords[0].species, "White Shark");
        EXPECT_TRUE(fs::exists(install_ / "wd.tbx.bad"));
        // Removed so that the second pass has to produce its own.
        fs::remove(install_ / "wd.tbx.bad");
    }
}

TEST_F(ScreenMachine, ALaterMenuStartKeepsTheTablesInMemory) {
    Init(kScreenMainMenu);
    // The files on disk now hold the tables without Kim. If the second Init read them again, both
    // entries would be lost.
    ASSERT_EQ(SaveNameAndRecordFiles(0), 0);
    // Made during a run and not saved: an album entry, a registered angler.
    std::strcpy(g_Album[3].angler, "Kim");
    std::strcpy(g_SingleAnglers.entries[0], "Kim");
    fe_ = std::make_unique<OcFrontEnd>();
    Init(kScreenMainMenu);
    EXPECT_STREQ(g_Album[3].angler, "Kim");
    EXPECT_STREQ(g_SingleAnglers.entries[0], "Kim");
}

TEST_F(ScreenMachine, SliderBytesOutsideTheirRangeAreClamped) {
    Init(kScreenMainMenu);
    // A signed byte reaches from -128 to 127, but a slider goes from -120 to 120. The tables stay
    // in memory, so the second Init meets these values and has to bring them into range.
    g_VolumeSliders[0] = 127;
    g_VolumeSliders[1] = -128;
    g_VolumeSliders[2] = 90;
    fe_ = std::make_unique<OcFrontEnd>();
    Init(kScreenMainMenu);
    EXPECT_EQ(g_VolumeSliders[0], 120);
    EXPECT_EQ(g_VolumeSliders[1], -120);
    EXPECT_EQ(g_VolumeSliders[2], 90);
    EXPECT_FLOAT_EQ(g_EffectsVolume, 0.0f);
    // Volume is full from slider position 40 upwards, so 90 gives 1.0 just as 120 does.
    EXPECT_FLOAT_EQ(g_VoiceVolume, 1.0f);
}

TEST_F(ScreenMachine, ReleaseFreesTheSerialSettingsInAnyRun) {
    Init(kScreenConnectionChoice);
    Frame();
    ASSERT_NE(fe_->serialSettings, nullptr);
    // The settings were made for a network run; changing the kind of run shows that freeing them
    // doesn't depend on it.
    g_GameMode = kRunTournament;
    fe_->Release();
    EXPECT_EQ(fe_->serialSettings, nullptr);
    EXPECT_EQ(fe_->introVideo, nullptr);
    EXPECT_EQ(fe_->introSound, nullptr);
    EXPECT_EQ(fe_->layers, nullptr);
}

}  // namespace
