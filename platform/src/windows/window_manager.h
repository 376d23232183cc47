// What the backends and other areas need from the window layer.
#pragma once

#include "platform/windows.h"

namespace platform {

// The window that input goes to: the focused window, else the newest visible one.
HWND MainWindow();
void PostToQueue(const MSG& msg);
bool QueueEmpty();

}  // namespace platform
