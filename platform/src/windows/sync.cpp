// Events and threads. All of them share one lock and one condition, so a wait
// on several objects needs no per-object bookkeeping; the game waits on at
// most two objects at a low rate.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "handle_internal.h"

namespace {

std::mutex g_syncLock;
std::condition_variable g_syncChanged;

// Object whose state is read under g_syncLock.
struct SyncHandle : PlatformHandle {
    // Under g_syncLock: true when signalled (consuming an auto-reset signal).
    virtual bool TakeLocked() = 0;
    DWORD Wait(DWORD milliseconds) override;
};

struct EventHandle final : SyncHandle {
    EventHandle(bool manual, bool initial) : manualReset(manual), signalled(initial) {}
    bool TakeLocked() override {
        if (!signalled) return false;
        if (!manualReset) signalled = false;
        return true;
    }
    bool manualReset;
    bool signalled;
};

struct ThreadState {
    bool finished = false;  // under g_syncLock
};

struct ThreadHandle final : SyncHandle {
    ~ThreadHandle() override {
        if (!thread.joinable()) return;
        bool done = false;
        {
            std::lock_guard guard(g_syncLock);
            done = state->finished;
        }
        if (done && thread.get_id() != std::this_thread::get_id())
            thread.join();
        else
            thread.detach();
    }
    bool TakeLocked() override { return state->finished; }
    std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
    std::thread thread;
};

DWORD WaitAny(DWORD count, const HANDLE* handles, DWORD milliseconds) {
    SyncHandle* objects[64];
    if (count == 0 || count > 64 || !handles) return WAIT_FAILED;
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = dynamic_cast<SyncHandle*>(handles[i]);
        if (!objects[i]) return WAIT_FAILED;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(g_syncLock);
    for (;;) {
        for (DWORD i = 0; i < count; ++i) {
            if (objects[i]->TakeLocked()) return WAIT_OBJECT_0 + i;
        }
        if (milliseconds == INFINITE) {
            g_syncChanged.wait(lock);
        } else if (g_syncChanged.wait_until(lock, deadline) == std::cv_status::timeout) {
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->TakeLocked()) return WAIT_OBJECT_0 + i;
            }
            return WAIT_TIMEOUT;
        }
    }
}

DWORD SyncHandle::Wait(DWORD milliseconds) {
    HANDLE self = this;
    return WaitAny(1, &self, milliseconds);
}

std::atomic<DWORD> g_nextThreadId{1};

}  // namespace

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (name) return nullptr;
    return new EventHandle(manualReset != FALSE, initialState != FALSE);
}

BOOL SetEvent(HANDLE handle) {
    auto* event = dynamic_cast<EventHandle*>(handle);
    if (!event) return FALSE;
    {
        std::lock_guard guard(g_syncLock);
        event->signalled = true;
    }
    g_syncChanged.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    auto* event = dynamic_cast<EventHandle*>(handle);
    if (!event) return FALSE;
    std::lock_guard guard(g_syncLock);
    event->signalled = false;
    return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (waitAll) return WAIT_FAILED;
    return WaitAny(count, handles, milliseconds);
}

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creationFlags,
                    DWORD* threadId) {
    if (!start || creationFlags != 0) return nullptr;
    auto* handle = new ThreadHandle;
    std::shared_ptr<ThreadState> state = handle->state;
    try {
        handle->thread = std::thread([start, parameter, state] {
            start(parameter);
            {
                std::lock_guard guard(g_syncLock);
                state->finished = true;
            }
            g_syncChanged.notify_all();
        });
    } catch (...) {
        delete handle;
        return nullptr;
    }
    if (threadId) *threadId = g_nextThreadId++;
    return handle;
}
