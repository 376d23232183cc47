// The main window procedure on its own: the input-method text and its 42-byte
// rule, the last key, the cursor, the system commands it refuses, activation
// and the two mode-switch messages with their menu selectors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/input/Input.h"
#include "WinSupp/WinMain.h"
#include "oc/shell/OcPaths.h"
#include "platform/testing.h"
#include "tools/demodata/demodata.h"

namespace {
// The wrapped functions below write these, and SetUp resets them so that a test sees only its own
// switches.
std::vector<LPARAM> g_enteredMenus;
int g_gameModeEntries = 0;
int g_gameModeExits = 0;
}  // namespace

// Stand in for the front end's entry and game mode's entry and exit (see this
// folder's CMakeLists.txt).
extern "C" int __wrap__Z13EnterFrontEndl(LPARAM selector) {
    g_enteredMenus.push_back(selector);
    return 0;
}
// The linker sends calls for the mangled name after __wrap_ to this function, so the name must
// match the real function's signature exactly. extern "C" stops the compiler from mangling it a
// second time.
extern "C" HRESULT __wrap__Z21InitGameDeviceObjectsv() {
    ++g_gameModeEntries;
    return 0;
}
extern "C" int __wrap__Z23DeleteGameDeviceObjectsv() {
    ++g_gameModeExits;
    return 0;
}

namespace {

// Game mode loads its pictures and models: the generated data set, once.
void UseGeneratedInstall() {
    // The static is initialised on the first call only, so the data is written once per process.
    // The process number in the folder name keeps parallel runs apart.
    static const std::string install = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("tidewake-shell-" + std::to_string(::getpid()));
        demodata::WriteAll(folder);
        return folder.string();
    }();
    // The path is copied anew for every test, because g_InstallPath owns its buffer and must come
    // from new[].
    delete[] g_InstallPath;
    g_InstallPath = new char[install.size() + 1];
    std::memcpy(g_InstallPath, install.c_str(), install.size() + 1);
    UseSoftwareRenderer();
    OC_SelectDepthFolder();
}

// DirectDraw structures carry their own size, so dwSize is filled in for the description and for
// the pixel format inside it.
void FillMode(DDSURFACEDESC2& mode, DWORD bits) {
    std::memset(&mode, 0, sizeof mode);
    mode.dwSize = sizeof mode;
    mode.ddpfPixelFormat.dwSize = sizeof mode.ddpfPixelFormat;
    mode.dwWidth = 640;
    mode.dwHeight = 480;
    mode.ddpfPixelFormat.dwRGBBitCount = bits;
}

// The shell's main window in menu mode with its framework and input, as
// start-up leaves it, on the software renderer.
class MainWndProcTest : public ::testing::Test {
  protected:
    // The order matters: the class must be registered before the window is made, and the framework
    // and input need the window. Devices and flags are reset first because they are globals that
    // outlive a test.
    void SetUp() override {
        UseGeneratedInstall();
        g_enteredMenus.clear();
        g_gameModeEntries = 0;
        g_gameModeExits = 0;
        std::memset(&g_GameDevice, 0, sizeof g_GameDevice);
        std::memset(&g_MenuDevice, 0, sizeof g_MenuDevice);
        g_SoftwareRenderer = 1;
        g_GameModeOn = 0;
        // The menu runs at 16 bits and the game at 8, so the two modes differ.
        FillMode(g_MenuDisplayMode, 16);
        FillMode(g_GameDisplayMode, 8);
        ASSERT_EQ(RegisterMainWindowClass(nullptr), 1);
        g_MainWindow = CreateWindowExA(WS_EX_TOPMOST, "Lumora", "Tidewake", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                                       480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(g_MainWindow, nullptr);
        ASSERT_EQ(CreateFramework(g_MainWindow, &g_MenuDevice, &g_MenuDisplayMode, 0x23), S_OK);
        ASSERT_EQ(OC_CreateInput(g_MainWindow, nullptr), 1);
        // Both devices start out acquired, so a test can see them being released.
        g_Keyboard->Acquire();
        g_Mouse->Acquire();
        g_AppActive = 1;
        g_RenderingOn = 1;
        std::memset(g_ImeText, 0, sizeof g_ImeText);
        g_ImeIndex = 0;
    }
    void TearDown() override {
        platform::testing::DisarmAll();
        // A failed mode switch may already have destroyed the window.
        if (IsWindow(g_MainWindow)) DestroyWindow(g_MainWindow);
        // Removes what is still queued so that the next test does not receive it.
        while (PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE)) {
        }
        // Windows refuses to unregister a class that still has windows, so this follows
        // DestroyWindow. The next SetUp registers the name again and checks that it worked.
        UnregisterClassA("Lumora", nullptr);
        g_MainWindow = nullptr;
    }

    // Calls the procedure directly and not through the message queue, so the test gets the
    // procedure's own return value.
    static LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return MainWndProc(g_MainWindow, message, wParam, lParam);
    }
};

TEST_F(MainWndProcTest, ImeTextTakesTwoBytesAMessageAndNeverMoreThan42) {
    // The 'z' marks bytes nobody has written, which the loop at the end relies on.
    std::memset(g_ImeText, 'z', sizeof g_ImeText);
    // Twenty messages fill bytes 0 to 39, the twentieth leaving 0x40 + 19 in byte 39. The other
    // ten find the index at 40 and must not move it.
    for (int i = 0; i < 30; ++i) Send(WM_IME_CHAR, 0x8140 + static_cast<WPARAM>(i));
    EXPECT_EQ(g_ImeIndex, 40u);
    EXPECT_EQ(static_cast<uint8_t>(g_ImeText[0]), 0x81);
    EXPECT_EQ(static_cast<uint8_t>(g_ImeText[1]), 0x40);
    EXPECT_EQ(static_cast<uint8_t>(g_ImeText[38]), 0x81);
    EXPECT_EQ(static_cast<uint8_t>(g_ImeText[39]), 0x40 + 19);
    // Past 40 the last pair becomes spaces and stays where it is.
    EXPECT_EQ(g_ImeText[40], ' ');
    EXPECT_EQ(g_ImeText[41], ' ');
    for (size_t i = 42; i < sizeof g_ImeText; ++i) ASSERT_EQ(g_ImeText[i], 'z') << "byte " << i << " written";
}

TEST_F(MainWndProcTest, ImeSpaceMakesItsWholePairASpace) {
    // The high byte is stored first: 0x81 is the lead and 0x20 the trail. The lead byte is
    // replaced as well, so no half character is left behind.
    Send(WM_IME_CHAR, 0x8120);  // a trail byte that is a space
    Send(WM_IME_CHAR, 0x8241);
    EXPECT_EQ(g_ImeText[0], ' ');
    EXPECT_EQ(g_ImeText[1], ' ');
    EXPECT_EQ(static_cast<uint8_t>(g_ImeText[2]), 0x82);
    EXPECT_EQ(g_ImeText[3], 'A');
    EXPECT_EQ(g_ImeIndex, 4u);
}

TEST_F(MainWndProcTest, KeyMessagesKeepTheLastVirtualKey) {
    Send(WM_KEYDOWN, 0x0D);
    EXPECT_EQ(g_LastKey, static_cast<uint32_t>(0x0D));
    // A key being released counts as the last key too, not only one being pressed.
    Send(WM_KEYUP, 'A');
    EXPECT_EQ(g_LastKey, static_cast<uint32_t>('A'));
    Send(WM_CHAR, 'q');
    EXPECT_EQ(g_LastKey, static_cast<uint32_t>('A')) << "characters are not keys";
}

TEST_F(MainWndProcTest, SystemCursorIsRemovedOnlyWhileFramesRun) {
    // TRUE tells Windows that the message was handled, so it does not set a cursor of its own.
    EXPECT_EQ(Send(WM_SETCURSOR), TRUE);
    g_RenderingOn = 0;
    EXPECT_EQ(Send(WM_SETCURSOR), FALSE) << "the default answer";
}

TEST_F(MainWndProcTest, CloseScreenSaverAndPowerDownAreRefused) {
    for (WPARAM command : {SC_CLOSE, SC_SCREENSAVE, SC_MONITORPOWER}) {
        // The answer 1 comes from the procedure itself; the default handling of SC_CLOSE would
        // close the window.
        EXPECT_EQ(Send(WM_SYSCOMMAND, command), 1) << command;
        EXPECT_TRUE(IsWindow(g_MainWindow)) << command;
    }
}

TEST_F(MainWndProcTest, ActivationStopsAndResumesFramesAndInput) {
    Send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(g_AppActive, 0u);
    EXPECT_EQ(g_RenderingOn, 0u);
    EXPECT_EQ(g_Keyboard->acquired, 0u);
    EXPECT_EQ(g_Mouse->acquired, 0u);
    // The high word of wParam is nonzero for a minimised window, so 1 << 16 asks for activation
    // without anything to show. It must leave frames and input off.
    Send(WM_ACTIVATE, WA_ACTIVE | (1u << 16));  // activated while minimised
    EXPECT_EQ(g_AppActive, 0u);
    EXPECT_EQ(g_Keyboard->acquired, 0u);
    Send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(g_AppActive, 1u);
    EXPECT_EQ(g_RenderingOn, 1u);
    EXPECT_EQ(g_Keyboard->acquired, 1u);
    EXPECT_EQ(g_Mouse->acquired, 1u);
}

// The system cursor's display count, left as it was.
int CursorCount() {
    // ShowCursor returns the count after its change, so one less is the count before. The second
    // call undoes the first.
    int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count;
}

TEST_F(MainWndProcTest, MenuLoopPausesFramesAndShowsTheSystemCursor) {
    int before = CursorCount();
    Send(WM_ENTERMENULOOP);
    EXPECT_EQ(g_RenderingOn, 0u);
    // The count is compared with its starting value because its absolute value depends on what ran
    // earlier.
    EXPECT_EQ(CursorCount(), before + 1);
    Send(WM_EXITMENULOOP);
    EXPECT_EQ(g_RenderingOn, 1u);
    EXPECT_EQ(CursorCount(), before);
}

TEST_F(MainWndProcTest, MenuModeMessageOpensTheMenuItNames) {
    // Each round goes into game mode and back, so three rounds also show that the switch can be
    // repeated. The selector travels in lParam.
    for (LPARAM selector : {1, 2, 3}) {
        ASSERT_NE(Send(OC_WM_GAMEMODE), -1);
        EXPECT_EQ(g_GameModeOn, 1u);
        EXPECT_EQ(g_RenderingOn, 1u);
        ASSERT_NE(Send(OC_WM_MENUMODE, 0, selector), -1);
        EXPECT_EQ(g_GameModeOn, 0u);
        EXPECT_EQ(g_RenderingOn, 1u);
        EXPECT_EQ(g_Keyboard->acquired, 1u) << "input is acquired again after the switch";
    }
    EXPECT_EQ(g_enteredMenus, (std::vector<LPARAM>{1, 2, 3}));
    EXPECT_EQ(g_gameModeEntries, 3);
    EXPECT_EQ(g_gameModeExits, 3);
}

TEST_F(MainWndProcTest, FailedSwitchReturnsMinusOneWithFramesAndInputOff) {
    // Makes creating DirectDraw fail in the middle of the switch. The window is gone afterwards,
    // which TearDown allows for.
    platform::testing::Arm("ddraw.create");
    EXPECT_EQ(Send(OC_WM_GAMEMODE), -1);
    EXPECT_EQ(g_RenderingOn, 0u);
    EXPECT_FALSE(IsWindow(g_MainWindow)) << "the program ends in order";
}

}  // namespace
