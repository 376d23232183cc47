// The events a device notifies (a sound buffer reaching a position or
// stopping), and how a headless test waits until the threads they woke have
// dealt with them.
#pragma once

#include <chrono>

#include "platform/windows.h"

namespace platform {

// Marks an event as one the device signals; false when it is no event.
bool MarkDeviceEvent(HANDLE event);

// Waits until no thread other than the caller is busy with a device event's
// signal it took in a wait (it has waited again, or ended), and no signal is
// left untaken for a thread that waits on it or is about to; false when that
// is still not so at the limit.
bool WaitForNotifiedThreads(std::chrono::milliseconds limit);

}  // namespace platform
