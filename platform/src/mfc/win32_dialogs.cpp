// The desktop window and the enabled state of windows.
#include <set>

#include "platform/windialogs.h"

namespace {

std::set<HWND>& DisabledWindows() {
    static std::set<HWND> disabled;
    return disabled;
}

// The desktop is a window of its own class that is never shown.
struct Desktop {
    HWND window = nullptr;
    Desktop() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "#32769";
        RegisterClassA(&wc);
        window =
            CreateWindowExA(0, "#32769", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    }
    ~Desktop() {
        if (window) DestroyWindow(window);
    }
};

}  // namespace

HWND GetDesktopWindow() {
    static Desktop desktop;
    return desktop.window;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    if (!window) return FALSE;
    bool wasDisabled = DisabledWindows().count(window) != 0;
    if (enable)
        DisabledWindows().erase(window);
    else
        DisabledWindows().insert(window);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    return window && !DisabledWindows().count(window) ? TRUE : FALSE;
}
