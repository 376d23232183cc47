// Events and threads. All of them share one lock; a wait registers its own
// condition with each object it waits on, so signalling an object wakes only
// the threads waiting for it.
//
// A device's notification marks its event. A thread whose wait takes such a
// signal counts as busy with it until it waits again (or ends), so the
// headless tests can let a refill thread finish before the mix goes on.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "handle_internal.h"
#include "sync_internal.h"

namespace {

std::mutex g_syncLock;

// Object whose state is read under g_syncLock.
struct SyncHandle : PlatformHandle {
    // Under g_syncLock: true when signalled (consuming an auto-reset signal).
    virtual bool TakeLocked() = 0;
    DWORD Wait(DWORD milliseconds) override;
    // Under g_syncLock.
    void WakeLocked() {
        for (std::condition_variable* waiter : waiters) waiter->notify_all();
    }
    std::vector<std::condition_variable*> waiters;
};

struct EventHandle;

// Under g_syncLock: the events a device has signalled, and how many threads
// took one of their signals in a wait and have not waited again since.
// Never destroyed: an event may be closed, or a thread end, during exit.
struct DeviceSignals {
    std::unordered_set<EventHandle*> events;
    int busyThreads = 0;
    std::condition_variable changed;
};
DeviceSignals& Signals() {
    static auto* signals = new DeviceSignals;
    return *signals;
}

// This thread's share of DeviceSignals::busyThreads; a thread that ends busy
// gives it back.
struct NotifiedThread {
    ~NotifiedThread() {
        if (!busy) return;
        std::lock_guard guard(g_syncLock);
        SetBusyLocked(false);
    }
    void SetBusyLocked(bool on) {
        if (busy == on) return;
        busy = on;
        Signals().busyThreads += on ? 1 : -1;
        Signals().changed.notify_all();
    }
    bool busy = false;
};
thread_local NotifiedThread t_notified;

struct EventHandle final : SyncHandle {
    EventHandle(bool manual, bool initial) : manualReset(manual), signalled(initial) {}
    ~EventHandle() override {
        std::lock_guard guard(g_syncLock);
        if (!fromDevice) return;
        Signals().events.erase(this);
        Signals().changed.notify_all();
    }
    bool TakeLocked() override {
        if (!signalled) return false;
        if (!manualReset) signalled = false;
        return true;
    }
    bool manualReset;
    bool signalled;
    bool fromDevice = false;  // under g_syncLock
};

// Under g_syncLock.
bool NotifiedThreadsWaitLocked() {
    const DeviceSignals& signals = Signals();
    if (signals.busyThreads > 0) return false;
    return std::none_of(signals.events.begin(), signals.events.end(),
                        [](const EventHandle* event) { return event->signalled && !event->waiters.empty(); });
}

struct ThreadState {
    bool finished = false;                  // under g_syncLock
    struct ThreadHandle* handle = nullptr;  // under g_syncLock; null once closed
};

struct ThreadHandle final : SyncHandle {
    ~ThreadHandle() override {
        bool done = false;
        {
            std::lock_guard guard(g_syncLock);
            done = state->finished;
            state->handle = nullptr;
        }
        if (!thread.joinable()) return;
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
    auto take = [&]() -> DWORD {
        for (DWORD i = 0; i < count; ++i) {
            if (!objects[i]->TakeLocked()) continue;
            auto* event = dynamic_cast<EventHandle*>(objects[i]);
            if (event && event->fromDevice) {
                // A poll (no wait time) is not a thread woken to handle the signal.
                if (milliseconds != 0) t_notified.SetBusyLocked(true);
                Signals().changed.notify_all();
            }
            return WAIT_OBJECT_0 + i;
        }
        return WAIT_TIMEOUT;
    };
    DWORD result = take();
    if (result != WAIT_TIMEOUT || milliseconds == 0) return result;
    std::condition_variable wake;
    for (DWORD i = 0; i < count; ++i) objects[i]->waiters.push_back(&wake);
    t_notified.SetBusyLocked(false);
    for (;;) {
        if (milliseconds == INFINITE) {
            wake.wait(lock);
        } else if (wake.wait_until(lock, deadline) == std::cv_status::timeout) {
            result = take();
            break;
        }
        if ((result = take()) != WAIT_TIMEOUT) break;
    }
    for (DWORD i = 0; i < count; ++i) std::erase(objects[i]->waiters, &wake);
    return result;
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
    std::lock_guard guard(g_syncLock);
    event->signalled = true;
    event->WakeLocked();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    auto* event = dynamic_cast<EventHandle*>(handle);
    if (!event) return FALSE;
    std::lock_guard guard(g_syncLock);
    event->signalled = false;
    if (event->fromDevice) Signals().changed.notify_all();
    return TRUE;
}

namespace platform {

BOOL SetEventFromDevice(HANDLE handle) {
    auto* event = dynamic_cast<EventHandle*>(handle);
    if (!event) return FALSE;
    std::lock_guard guard(g_syncLock);
    if (!event->fromDevice) {
        event->fromDevice = true;
        Signals().events.insert(event);
    }
    event->signalled = true;
    event->WakeLocked();
    return TRUE;
}

bool WaitForNotifiedThreads(std::chrono::milliseconds limit) {
    std::unique_lock lock(g_syncLock);
    t_notified.SetBusyLocked(false);
    return Signals().changed.wait_for(lock, limit, NotifiedThreadsWaitLocked);
}

}  // namespace platform

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (waitAll) return WAIT_FAILED;
    return WaitAny(count, handles, milliseconds);
}

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creationFlags,
                    DWORD* threadId) {
    if (!start || creationFlags != 0) return nullptr;
    auto* handle = new ThreadHandle;
    std::shared_ptr<ThreadState> state = handle->state;
    state->handle = handle;
    try {
        handle->thread = std::thread([start, parameter, state] {
            start(parameter);
            std::lock_guard guard(g_syncLock);
            state->finished = true;
            if (state->handle) state->handle->WakeLocked();
        });
    } catch (...) {
        delete handle;
        return nullptr;
    }
    if (threadId) *threadId = g_nextThreadId++;
    return handle;
}
