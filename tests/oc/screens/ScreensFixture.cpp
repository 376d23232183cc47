/*
 * Builds the surroundings the in-game screens need and drives them by hand. SetUp publishes a
 * DirectDraw object, a 640 x 480 system-memory back buffer, an emptied install folder, a log,
 * fonts and input devices through the program's globals. A test then calls Start, changes mouse or
 * key state and renders frames, so that the screens get to see each change. What they post to the
 * message queue is read back with PostedMenuSelector or QuitPosted, and both of these empty the
 * queue.
 */
#include "tests/oc/screens/ScreensFixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/log/LogFile.h"
#include "oc/boards/OcBoards.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/mode/OcGameMode.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "platform/windows.h"
#include "tools/demodata/demodata.h"

namespace fs = std::filesystem;

fs::path ScreensTest::Data() {
    return fs::path(::testing::TempDir()) / "screens-data";
}

fs::path ScreensTest::Install() {
    return fs::path(::testing::TempDir()) / "screens-install";
}

// Runs once before the first test, and every test links to the same pictures, so a test must not
// change anything under Data().
void ScreensTest::SetUpTestSuite() {
    // The pictures and fonts of the generated data set, written once.
    for (const demodata::WriterEntry& entry : demodata::Writers())
        if (entry.name == "gaming pictures" || entry.name == "interface pictures") entry.write(Data());
}

void ScreensTest::SetUp() {
    IDirectDraw* first = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
    // QueryInterface hands out a reference of its own, so the first interface can be released
    // straight afterwards.
    ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&dd_)), DD_OK);
    first->Release();
    ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    back_ = CreateSystemMemorySurface(dd_, 640, 480);
    ASSERT_NE(back_, nullptr);
    g_DirectDraw = dd_;
    g_BackBuffer = back_;
    g_ScreenRect = RECT{0, 0, 640, 480};

    // A fresh install folder for every test: the settings files it saves are the test's.
    std::error_code ignored;
    // remove_all deletes the models link itself and does not follow it, so the shared pictures
    // survive.
    fs::remove_all(Install(), ignored);
    fs::create_directories(Install());
    fs::create_directory_symlink(Data() / "models", Install() / "models");
    const std::string install = Install().string();
    delete[] g_InstallPath;
    g_InstallPath = new char[install.size() + 1];
    std::memcpy(g_InstallPath, install.c_str(), install.size() + 1);

    logPath_ = Install() / "log";
    g_Log.Open(logPath_.c_str(), 1);

    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath("ntext7x13.bmp", path);
    g_MessageFont = new OcBitmapFont(path, 7, 13, 100, dd_, back_);
    g_PlainFont = new OcBitmapFont(path, 7, 13, 40, dd_, back_);
    OC_MakeInterfaceFilePath("greentext7x13.bmp", path);
    g_GreenFont = new OcBitmapFont(path, 7, 13, 40, dd_, back_);
    OC_MakeInterfaceFilePath("Sfont.bmp", path);
    g_SmallFont = new OcBitmapFont(path, 7, 11, 40, dd_, back_);

    g_Keyboard = new KeyboardDevice(nullptr, nullptr);
    g_Mouse = new MouseDevice(nullptr, nullptr);
    g_Mouse->x = 600;
    g_Mouse->y = 460;

    // These globals outlive a test, so each one starts again from known values.
    g_HotkeysOff = 0;
    g_PlayerCount = 1;
    g_IsHost = 0;
    std::memset(g_PlayerTable, 0, sizeof g_PlayerTable);
    std::memset(g_NextReady, 0, sizeof g_NextReady);
    std::memset(&g_ChatLines, 0, sizeof g_ChatLines);
    std::memset(g_RecentCatches, 0, sizeof g_RecentCatches);
    g_SoftwareRenderer = 0;
    // Called only to empty the queue; a message left by an earlier test would otherwise be counted
    // in this one.
    PostedMenuSelector();
}

void ScreensTest::TearDown() {
    // The screens go first, while the fonts, devices and surfaces they were given still exist.
    screens_.reset();
    for (OcBitmapFont** font : {&g_MessageFont, &g_PlainFont, &g_GreenFont, &g_SmallFont}) {
        delete *font;
        *font = nullptr;
    }
    delete g_Keyboard;
    g_Keyboard = nullptr;
    delete g_Mouse;
    g_Mouse = nullptr;
    g_Log.Close();
    PostedMenuSelector();
    // A failed assertion in SetUp still leads here, so either pointer can be null.
    if (back_) back_->Release();
    if (dd_) dd_->Release();
    g_BackBuffer = nullptr;
    g_DirectDraw = nullptr;
}

// The two globals are set before the screens are built, and SetUp must have made dd_ and back_.
void ScreensTest::Start(int gameMode, int location, bool software) {
    g_GameMode = gameMode;
    g_SoftwareRenderer = software ? 1 : 0;
    screens_ = std::make_unique<OcGameScreens>();
    ASSERT_EQ(screens_->Init(dd_, back_, location), 1);
}

void ScreensTest::Frame() {
    screens_->ServiceRequests();
    screens_->Update();
}

void ScreensTest::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void ScreensTest::Point(int x, int y) {
    g_Mouse->x = x;
    g_Mouse->y = y;
}

// 0x80 is the high bit with which DirectInput marks a button or key as held.
void ScreensTest::Press() {
    g_Mouse->button0 = 0x80;
    Frame();
}

void ScreensTest::Release() {
    g_Mouse->button0 = 0;
    Frame();
}

// Takes two frames, one with the button down and one with it up.
void ScreensTest::Click(int x, int y) {
    Point(x, y);
    Press();
    Release();
}

void ScreensTest::Hold(int key) {
    g_Keyboard->keys[key] = 0x80;
    Frame();
}

void ScreensTest::Up(int key) {
    g_Keyboard->keys[key] = 0;
    Frame();
}

void ScreensTest::Tap(int key) {
    Hold(key);
    Up(key);
}

// The result goes from -1 to the first lParam and then to -2, where it stays. Other messages are
// removed too, so a WM_QUIT taken here is lost to QuitPosted.
long ScreensTest::PostedMenuSelector() {
    long selector = -1;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == OC_WM_MENUMODE) selector = selector == -1 ? static_cast<long>(msg.lParam) : -2;
    }
    return selector;
}

bool ScreensTest::QuitPosted() {
    MSG msg{};
    bool quit = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) quit = quit || msg.message == WM_QUIT;
    return quit;
}

// Opens the file afresh on each call, so it returns what has reached the disk by then.
std::string ScreensTest::Log() {
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
