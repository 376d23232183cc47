#include "platform/windows.h"
#include "windows/window_manager.h"

HWND GetForegroundWindow() {
    return platform::MainWindow();
}

HWND GetDesktopWindow() {
    static char desktop;
    return reinterpret_cast<HWND>(&desktop);
}
