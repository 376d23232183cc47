// What the program shell calls in each mode: the front end in menu mode and
// the game in game mode.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// Menu mode. The selector: 0 intro, 1 main menu, 2 location choice, 3 connection choice.
int EnterFrontEnd(LPARAM selector);
void LeaveFrontEnd();
int FrontEndFrame();

// Game mode.
HRESULT InitGameDeviceObjects();
int DeleteGameDeviceObjects();
int OC_CalcFrame();
int OC_RenderFrame();

// Loading picture and frame pacing flags the shell reads.
extern uint32_t g_LoadingBitmapOn;
extern uint32_t g_FrameDue;
extern uint32_t g_FrameStall;
void OC_DrawLoadingBitmap();
void OC_SetFrameStall();
