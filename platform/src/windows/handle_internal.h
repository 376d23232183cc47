// The kernel objects behind HANDLE: processes, events and threads. Each kind
// answers a wait; CloseHandle deletes the object through the base.
#pragma once

#include "platform/windows.h"

struct PlatformHandle {
    virtual ~PlatformHandle() = default;
    // WAIT_OBJECT_0 when the object is signalled within the time, WAIT_TIMEOUT
    // or WAIT_FAILED otherwise. A wait on an auto-reset event consumes it.
    virtual DWORD Wait(DWORD milliseconds) = 0;
};
