/*
 * Reports the platform's main window as the foreground window, without conditions.
 */
#include "platform/windows.h"
#include "windows/window_manager.h"

HWND GetForegroundWindow() {
    return platform::MainWindow();
}
