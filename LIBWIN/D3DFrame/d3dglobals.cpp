/*
 * Defines the shared display pointers, null at start, and a 640 by 480 default rectangle.
 */
#include "LIBWIN/D3DFrame/d3dglobals.h"

IDirectDraw4* g_DirectDraw = nullptr;
IDirectDrawSurface4* g_PrimarySurface = nullptr;
IDirectDrawSurface4* g_BackBuffer = nullptr;
RECT g_ScreenRect = {0, 0, 640, 480};
IDirect3DDevice3* g_D3DDevice = nullptr;
