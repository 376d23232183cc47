// Multimedia services: the one millisecond clock.
#pragma once

#include "platform/windows.h"

// Milliseconds since the platform started; wraps at 2^32. Real time on the
// window backend, virtual time on the headless backend.
DWORD timeGetTime();
