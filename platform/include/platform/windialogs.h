// Win32 dialog support the uninstaller's class library needs: message boxes
// that ask (Yes/No), enabling windows, the desktop window, dialog keys and
// string resources.
#pragma once

#include "platform/windows.h"

constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;

constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;

constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;

constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD DS_MODALFRAME = 0x00000080u;

// The desktop: the owner of windows that have no other.
HWND GetDesktopWindow();

// A window's enabled state. Every window starts enabled.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// Handles a message meant for the dialog or one of its controls: Enter
// becomes WM_COMMAND IDOK and Escape WM_COMMAND IDCANCEL to the dialog, any
// other message is dispatched. FALSE (untouched) for other windows' messages.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);

// A string of the program's resources (platform/resources.h); the length
// copied, 0 when the program has no such string.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);

#define IsDialogMessage IsDialogMessageA
#define LoadString LoadStringA
