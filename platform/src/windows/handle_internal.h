// What a HANDLE points to: a started process or an event.
#pragma once

#include <sys/types.h>

#include "platform/windows.h"

namespace platform {
struct EventState;
}

struct PlatformHandle {
    pid_t pid = -1;
    bool exited = false;
    int exitCode = 0;
    platform::EventState* event = nullptr;  // set for events, which own it
};

namespace platform {
DWORD WaitForEvent(PlatformHandle* handle, DWORD milliseconds);
void DestroyEvent(PlatformHandle* handle);
}  // namespace platform
