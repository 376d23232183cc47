// The common-controls progress bar ("msctls_progress32").
#pragma once

#include "platform/windows.h"

#define PROGRESS_CLASSA "msctls_progress32"

constexpr UINT PBM_SETRANGE = WM_USER + 1;  // lParam: lower in the low, upper in the high word
constexpr UINT PBM_SETPOS = WM_USER + 2;    // returns the previous position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;   // returns the previous step
constexpr UINT PBM_STEPIT = WM_USER + 5;    // returns the previous position
constexpr UINT PBM_GETRANGE = WM_USER + 7;  // wParam TRUE: the lower bound, else the upper
constexpr UINT PBM_GETPOS = WM_USER + 8;

inline LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(
        static_cast<DWORD>((static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16)));
}

// Registers the control classes; the class library calls it before it
// creates a dialog.
void InitCommonControls();
