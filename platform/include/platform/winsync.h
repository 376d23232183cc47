// Win32 events and the integer helper the sound library uses. Events share the
// HANDLE type, WaitForSingleObject and CloseHandle with processes.
#pragma once

#include "platform/windows.h"

// An event: manual-reset events stay signalled until ResetEvent; auto-reset
// events are cleared by the one wait they release. Names are not supported.
HANDLE CreateEventA(void* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
#define CreateEvent CreateEventA
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Waits for any one of `count` events (waitAll must be FALSE); answers
// WAIT_OBJECT_0 + index of the signalled one, WAIT_TIMEOUT or WAIT_FAILED.
// Time-outs run in real time: events are signalled by other threads.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// number * numerator / denominator in 64 bits, rounded to the nearest, -1 when
// the denominator is 0.
int MulDiv(int number, int numerator, int denominator);
