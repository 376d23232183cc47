// The program shell's entry and main window.
#pragma once

#include "oc/shell/OcShellState.h"
#include "platform/windows.h"

// Declares the program's entry, its window procedure, the device and memory checks and the
// framework's life cycle. The framework calls take a window, so the window class is registered and
// the window created before them, and DeleteFramework precedes the window's destruction.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int SelectRenderDevice();
int CheckSystemMemory();
int RegisterMainWindowClass(HINSTANCE instance);
int CreateDummyWindow(HINSTANCE instance);
void DestroyDummyWindow(HINSTANCE instance);
HRESULT CreateFramework(HWND window, OcDeviceRecord* record, DDSURFACEDESC2* mode, DWORD flags);
HRESULT InitializeFramework(HWND window, OcDeviceRecord* record, DDSURFACEDESC2* mode, DWORD flags);
HRESULT Change3DEnvironment(HWND window, OcDeviceRecord* record, DDSURFACEDESC2* mode, DWORD flags);
void DeleteFramework();
int ProcessFrame();
