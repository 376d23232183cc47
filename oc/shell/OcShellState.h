// State of the program shell that the game and the front end read.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"

class D3DFramework;

// The render-device record "\3d.dat", 36 bytes, stored in this layout.
struct OcDeviceRecord {
    uint8_t hardware;  // nonzero: 3D accelerator; zero: software renderer
    uint8_t fill[3];
    GUID driver;  // DirectDraw driver
    GUID device;  // Direct3D device
};
static_assert(sizeof(OcDeviceRecord) == 36);

extern OcDeviceRecord g_GameDevice;
extern OcDeviceRecord g_MenuDevice;
extern DDSURFACEDESC2 g_MenuDisplayMode;
extern DDSURFACEDESC2 g_GameDisplayMode;

extern HWND g_MainWindow;
extern HWND g_CoverWindow;
extern uint32_t g_GameModeOn;
extern uint32_t g_AppActive;
extern uint32_t g_RenderingOn;
extern uint32_t g_SoftwareRenderer;
extern D3DFramework* g_Framework;
extern char g_ImeText[256];
extern uint32_t g_ImeIndex;
extern uint32_t g_LastKey;
extern int32_t g_GameMode;

// The two private messages of the main window.
constexpr UINT OC_WM_GAMEMODE = WM_USER + 1;
constexpr UINT OC_WM_MENUMODE = WM_USER + 2;
