// Multimedia services: the one millisecond clock and the periodic
// multimedia timer.
#pragma once

#include <cstdint>

#include "platform/windows.h"

using DWORD_PTR = uintptr_t;
using MMRESULT = UINT;

// Milliseconds since the platform started; wraps at 2^32. Real time on the
// window backend, virtual time on the headless backend.
DWORD timeGetTime();

// Multimedia timer
constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);

// Starts a timer whose callback runs once per elapsed delay (TIME_PERIODIC)
// or once (TIME_ONESHOT); returns its id, or 0 when it cannot be started.
// Callbacks that fall behind are delivered late but none is lost: after a
// stall the missed ones follow back to back. On the window backend they run
// on the timer's own thread; on the headless backend they follow the virtual
// clock and run on the thread that moves it, so a run paces the same every
// time. Test control "timer.create" makes the start fail.
MMRESULT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Stops the timer; once it returns, no callback of that timer runs.
MMRESULT timeKillEvent(UINT timerId);
