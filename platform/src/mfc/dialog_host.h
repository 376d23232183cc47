// What the class library keeps about the windows it made: each dialog's
// template, controls, text and view, and the progress bars' state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/dialog_view.h"
#include "platform/resources.h"
#include "platform/windows.h"

class CDialog;

namespace platform::mfc {

struct DialogControl {
    int id;
    HWND window;
    RECT pixels;  // in the dialog's client area
};

struct DialogHost {
    CDialog* dialog = nullptr;
    const DialogResource* resource = nullptr;
    std::vector<DialogControl> controls;
    std::unique_ptr<DialogView> view;  // while the dialog is shown
};

// The host of a dialog window, or of the dialog a control belongs to.
DialogHost* HostOf(HWND window);
DialogHost* HostOfControl(HWND control);
DialogHost& AddHost(HWND dialog);
void RemoveHost(HWND dialog);

// The dialog window class, registered on first use.
const char* DialogClassName();

// Shows or hides the dialog's view; a progress bar's change redraws it.
void ShowDialog(HWND dialog, bool show);
void ControlChanged(HWND control);

// Text of a window, kept by the library (its dialogs' captions).
void SetText(HWND window, const std::string& text);
std::string Text(HWND window);

// A progress bar's state; false when the window is not a progress bar.
struct ProgressState {
    int lower = 0, upper = 100, position = 0, step = 10;
};
bool GetProgressState(HWND control, ProgressState& state);

// Dialog units of the template's font to pixels ("MS Sans Serif" 8 point:
// a base unit of 6 by 13 pixels).
RECT DialogUnitsToPixels(int x, int y, int cx, int cy);

}  // namespace platform::mfc
