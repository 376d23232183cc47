/*
 * Stands up game mode inside the test process and tears it down again. The constructor works in a
 * fixed order: a scratch folder with generated data, the device and display globals, then window,
 * framework, input and device objects. It returns at the first failure with ok_ still false, so a
 * caller has to check ok() before stepping. The key and mouse calls just feed platform events; the
 * game moves on when Step runs ProcessFrame. Nearly everything set here is a process-wide global,
 * so two harnesses must not be alive at once.
 */
#include "GameModeHarness.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/input/Input.h"
#include "LIBWIN/log/LogFile.h"
#include "WinSupp/WinMain.h"
#include "core/events.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/mode/OcModes.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "platform/d3d.h"
#include "platform/testing.h"
#include "tools/demodata/demodata.h"

namespace {

constexpr DWORD kAcceleratorFlags = D3DFW_FULLSCREEN | D3DFW_BACKBUFFER | D3DFW_ZBUFFER;
// The software run asks for a 2D-only framework and, unlike the accelerator run, no z-buffer.
constexpr DWORD kSoftwareFlags = D3DFW_FULLSCREEN | D3DFW_BACKBUFFER | D3DFW_2DONLY;

void FillMode(DDSURFACEDESC2& mode, DWORD bits) {
    std::memset(&mode, 0, sizeof mode);
    mode.dwSize = sizeof mode;
    mode.ddpfPixelFormat.dwSize = sizeof mode.ddpfPixelFormat;
    mode.dwWidth = 640;
    mode.dwHeight = 480;
    mode.ddpfPixelFormat.dwRGBBitCount = bits;
}

void SetInstall(const std::string& text) {
    // The old path is released with delete[], so g_InstallPath has to be null or come from new[].
    delete[] g_InstallPath;
    g_InstallPath = new char[text.size() + 1];
    std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
}

}  // namespace

GameModeHarness::GameModeHarness(bool accelerator, uint32_t startClock, int kindOfRun) {
    // The process id keeps test programs running side by side apart. Harnesses in one process
    // share the name, so what an earlier one left is removed first.
    folder_ = std::filesystem::temp_directory_path() / ("tidewake-game-mode-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "runtime");
    ::setenv("TIDEWAKE_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
    ::setenv("TIDEWAKE_REGISTRY_DIR", (folder_ / "registry").c_str(), 1);
    const std::filesystem::path install = folder_ / "install";
    demodata::WriteAll(install);
    SetInstall(install.string());
    g_Log.Open((install / "log").c_str(), 1);

    std::memset(&g_GameDevice, 0, sizeof g_GameDevice);
    g_GameDevice.hardware = accelerator ? 1 : 0;
    g_GameDevice.device = accelerator ? IID_IDirect3DHALDevice : IID_IDirect3DRGBDevice;
    g_SoftwareRenderer = accelerator ? 0 : 1;
    if (accelerator) {
        UseDirect3D();
    } else {
        UseSoftwareRenderer();
    }
    OC_SelectDepthFolder();
    FillMode(g_MenuDisplayMode, 16);
    FillMode(g_GameDisplayMode, accelerator ? 16 : 8);
    g_GameMode = kindOfRun;

    HINSTANCE instance = nullptr;
    // A window class stays registered for the rest of the process.
    static const bool registered = RegisterMainWindowClass(instance) != 0;
    // The static is set once, so a failed registration also stops every later harness in this
    // process here.
    if (!registered) return;
    window_ = CreateWindowExA(WS_EX_TOPMOST, "Lumora", "Tidewake", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                              nullptr, nullptr, instance, nullptr);
    if (!window_) return;
    g_MainWindow = window_;
    SetFocus(window_);
    g_GameModeOn = 1;
    if (FAILED(CreateFramework(window_, &g_GameDevice, &g_GameDisplayMode,
                               accelerator ? kAcceleratorFlags : kSoftwareFlags))) {
        return;
    }
    if (!OC_CreateInput(window_, instance)) return;
    g_Keyboard->Acquire();
    g_Mouse->Acquire();
    // The values a fresh program starts with, so every run in this process
    // is the run a new program would make.
    OC_ResetCameraController();
    OC_ResetFightState();
    OC_ResetLandingState();
    LureY = 0.0f;
    platform::testing::SetClock(startClock);
    if (FAILED(InitGameDeviceObjects())) return;
    g_AppActive = 1;
    g_RenderingOn = 1;
    ok_ = true;
}

GameModeHarness::~GameModeHarness() {
    // g_GameModeOn goes up as soon as the window exists, so this also runs after a construction
    // that failed later on.
    if (g_GameModeOn) DeleteGameDeviceObjects();
    g_GameModeOn = 0;
    DeleteFramework();
    OC_DestroyInput();
    if (window_) DestroyWindow(window_);
    g_MainWindow = nullptr;
    // Key state outlives the harness, so keys a test left down are released for the next one.
    for (int key = 0; key < 256; ++key) platform::events::Key(static_cast<uint8_t>(key), 0, false);
    platform::events::TakeInputState();
    g_Log.Close();
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void GameModeHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) ProcessFrame();
}

void GameModeHarness::Key(uint8_t dik, bool down) {
    platform::events::Key(dik, 0, down);
}

// The release is fed after the frame, so the game can see it at the next Step at the earliest.
void GameModeHarness::Tap(uint8_t dik) {
    Key(dik, true);
    Step();
    Key(dik, false);
}

void GameModeHarness::MouseMove(int dx, int dy) {
    platform::events::MouseMotion(dx, dy);
}

void GameModeHarness::MouseButton(int button, bool down) {
    platform::events::MouseButton(button, down);
}
