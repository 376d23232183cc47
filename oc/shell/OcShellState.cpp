/*
 * Defines the state shared by the shell, the game and the front end; all of it starts zero or null
 * except g_GameMode, which starts at 1.
 */
#include "oc/shell/OcShellState.h"

OcDeviceRecord g_GameDevice = {};
OcDeviceRecord g_MenuDevice = {};
DDSURFACEDESC2 g_MenuDisplayMode = {};
DDSURFACEDESC2 g_GameDisplayMode = {};

HWND g_MainWindow = nullptr;
HWND g_CoverWindow = nullptr;
uint32_t g_GameModeOn = 0;
uint32_t g_AppActive = 0;
uint32_t g_RenderingOn = 0;
uint32_t g_SoftwareRenderer = 0;
D3DFramework* g_Framework = nullptr;
char g_ImeText[256] = {};
uint32_t g_ImeIndex = 0;
uint32_t g_LastKey = 0;
int32_t g_GameMode = 1;
