// Events on one process-wide lock and condition: waits are short and few
// (the refill threads of streamed sounds), so one condition serves them all.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/winsync.h"
#include "windows/handle_internal.h"

namespace platform {

struct EventState {
    bool manualReset = false;
    bool signalled = false;
};

namespace {

// Never destroyed: a refill thread may still wait when the program exits.
std::mutex& g_lock = *new std::mutex;
std::condition_variable& g_changed = *new std::condition_variable;

// Takes the first signalled event of the list; -1 when none is.
int TakeSignalled(DWORD count, const HANDLE* handles) {
    for (DWORD i = 0; i < count; ++i) {
        EventState* event = handles[i]->event;
        if (event->signalled) {
            if (!event->manualReset) event->signalled = false;
            return static_cast<int>(i);
        }
    }
    return -1;
}

DWORD WaitAny(DWORD count, const HANDLE* handles, DWORD milliseconds) {
    if (count == 0 || !handles) return WAIT_FAILED;
    for (DWORD i = 0; i < count; ++i) {
        if (!handles[i] || !handles[i]->event) return WAIT_FAILED;
    }
    std::unique_lock guard(g_lock);
    int index = -1;
    auto ready = [&] { return (index = TakeSignalled(count, handles)) >= 0; };
    if (milliseconds == INFINITE) {
        g_changed.wait(guard, ready);
    } else if (!g_changed.wait_for(guard, std::chrono::milliseconds(milliseconds), ready)) {
        return WAIT_TIMEOUT;
    }
    return WAIT_OBJECT_0 + static_cast<DWORD>(index);
}

}  // namespace

DWORD WaitForEvent(PlatformHandle* handle, DWORD milliseconds) {
    return WaitAny(1, &handle, milliseconds);
}

void DestroyEvent(PlatformHandle* handle) {
    std::lock_guard guard(g_lock);
    delete handle->event;
    handle->event = nullptr;
}

}  // namespace platform

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (name) return nullptr;  // named events are never used
    auto* handle = new PlatformHandle;
    handle->event = new platform::EventState{manualReset != FALSE, initialState != FALSE};
    return handle;
}

BOOL SetEvent(HANDLE event) {
    if (!event || !event->event) return FALSE;
    {
        std::lock_guard guard(platform::g_lock);
        event->event->signalled = true;
    }
    platform::g_changed.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    if (!event || !event->event) return FALSE;
    std::lock_guard guard(platform::g_lock);
    event->event->signalled = false;
    return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (waitAll) return WAIT_FAILED;
    return platform::WaitAny(count, handles, milliseconds);
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
    // Round half away from zero, as the Win32 helper does.
    bool negative = (product < 0) != (denominator < 0);
    int64_t magnitude = (product < 0 ? -product : product) + half;
    int64_t quotient = magnitude / (denominator < 0 ? -static_cast<int64_t>(denominator) : denominator);
    return static_cast<int>(negative ? -quotient : quotient);
}
