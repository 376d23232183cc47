// The program's keyboard and mouse, made once for the main window.
#pragma once

#include "LIBWIN/input/InputSystem.h"
#include "LIBWIN/input/KeyboardDevice.h"
#include "LIBWIN/input/MouseDevice.h"

extern InputSystem* g_InputSystem;
extern KeyboardDevice* g_Keyboard;
extern MouseDevice* g_Mouse;

// 1 when DirectInput and both devices exist, 0 otherwise (the globals made so far are kept).
int OC_CreateInput(HWND window, HINSTANCE instance);
void OC_DestroyInput();
