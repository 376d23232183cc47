// Events that the platform's devices signal (a sound buffer reaching a
// notification position or stopping), and how a headless test waits until
// the threads they woke have dealt with them.
#pragma once

#include <chrono>

#include "platform/windows.h"

namespace platform {

// SetEvent for a device's notification.
BOOL SetEventFromDevice(HANDLE event);

// Waits until every thread that took a device's notification in a wait has
// gone back to waiting (or has ended), and no notification is left signalled
// for a thread that waits on it; false when that is still not so at the
// limit. The calling thread counts as waiting.
bool WaitForNotifiedThreads(std::chrono::milliseconds limit);

}  // namespace platform
