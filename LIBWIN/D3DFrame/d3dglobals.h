// The display objects the program shell publishes to the engine each time the
// framework is (re)built. Nothing keeps a copy across a mode switch.
#pragma once

#include "platform/d3d.h"

extern IDirectDraw4* g_DirectDraw;
extern IDirectDrawSurface4* g_PrimarySurface;
extern IDirectDrawSurface4* g_BackBuffer;  // the render target: sprites, fonts and fills draw here
extern RECT g_ScreenRect;
extern IDirect3DDevice3* g_D3DDevice;  // only with a 3D accelerator in game mode
