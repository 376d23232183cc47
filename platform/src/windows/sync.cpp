// Events and threads. All of them share one lock; a wait registers its own
// condition with each object it waits on, so signalling an object wakes only
// the threads waiting for it.
//
// The events a device notifies are marked. A thread whose wait takes one of
// their signals is busy with it until it waits again or ends, so a headless
// test can let a stream's refill thread finish before the mix goes on.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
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

// Under g_syncLock: the device events by number, and how many threads took
// one of their signals in a wait and have not waited again since. Never
// destroyed: an event may be closed, or a thread end, during exit.
struct DeviceEvents {
    std::unordered_map<uint64_t, EventHandle*> byNumber;
    uint64_t lastNumber = 0;
    int busyThreads = 0;
    std::condition_variable changed;
};
DeviceEvents& Devices() {
    static auto* devices = new DeviceEvents;
    return *devices;
}

// What one thread does with device events (under g_syncLock).
struct NotifiedThread {
    ~NotifiedThread();
    void SetBusyLocked(bool on) {
        if (busy == on) return;
        busy = on;
        Devices().busyThreads += on ? 1 : -1;
        Devices().changed.notify_all();
    }
    bool WaitedOn(uint64_t number) const {
        return std::find(waitedOn.begin(), waitedOn.end(), number) != waitedOn.end();
    }
    bool busy = false;
    std::vector<uint64_t> waitedOn;  // the device events it has waited on
};
thread_local NotifiedThread t_notified;

struct EventHandle final : SyncHandle {
    EventHandle(bool manual, bool initial) : manualReset(manual), signalled(initial) {}
    ~EventHandle() override {
        std::lock_guard guard(g_syncLock);
        if (!deviceNumber) return;
        Devices().byNumber.erase(deviceNumber);
        Devices().changed.notify_all();
    }
    bool TakeLocked() override {
        if (!signalled) return false;
        if (!manualReset) signalled = false;
        if (deviceNumber && untaken) {
            untaken = false;
            Devices().changed.notify_all();
        }
        return true;
    }
    void SetLocked() {
        signalled = true;
        untaken = true;
        WakeLocked();
    }
    bool manualReset;
    bool signalled;
    // Device events only.
    uint64_t deviceNumber = 0;  // 0: not a device event
    bool untaken = false;       // signalled, and no wait has taken it since
    bool polled = false;        // the program checks it without waiting
    bool everWaited = false;    // some thread has waited on it
    int liveWaiters = 0;        // threads that have waited on it and not ended
};

NotifiedThread::~NotifiedThread() {
    if (!busy && waitedOn.empty()) return;
    std::lock_guard guard(g_syncLock);
    SetBusyLocked(false);
    for (uint64_t number : waitedOn) {
        auto found = Devices().byNumber.find(number);
        if (found != Devices().byNumber.end()) --found->second->liveWaiters;
    }
    Devices().changed.notify_all();
}

// Under g_syncLock: a signal is left that a thread other than `caller` is
// still to deal with. An event nobody has waited on yet waits for the thread
// that is starting to; one the program polls, or whose threads have all
// ended, waits for nobody.
bool DeviceSignalPendingLocked(const NotifiedThread& caller) {
    if (Devices().busyThreads > 0) return true;
    for (const auto& [number, event] : Devices().byNumber) {
        if (!event->untaken) continue;
        if (!event->waiters.empty()) return true;  // a waiter is about to take it
        if (event->polled) continue;
        int others = event->liveWaiters - (caller.WaitedOn(number) ? 1 : 0);
        if (others > 0 || !event->everWaited) return true;
    }
    return false;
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
    EventHandle* devices[64];
    for (DWORD i = 0; i < count; ++i) {
        auto* event = dynamic_cast<EventHandle*>(objects[i]);
        devices[i] = event && event->deviceNumber ? event : nullptr;
        if (!devices[i]) continue;
        if (milliseconds == 0) {
            // A poll is the program checking, not a thread that waits to handle it.
            devices[i]->polled = true;
        } else if (!t_notified.WaitedOn(devices[i]->deviceNumber)) {
            t_notified.waitedOn.push_back(devices[i]->deviceNumber);
            ++devices[i]->liveWaiters;
            devices[i]->everWaited = true;
        }
    }
    auto take = [&]() -> DWORD {
        for (DWORD i = 0; i < count; ++i) {
            if (!objects[i]->TakeLocked()) continue;
            if (devices[i] && milliseconds != 0) t_notified.SetBusyLocked(true);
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
    event->SetLocked();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    auto* event = dynamic_cast<EventHandle*>(handle);
    if (!event) return FALSE;
    std::lock_guard guard(g_syncLock);
    event->signalled = false;
    if (event->deviceNumber && event->untaken) {
        event->untaken = false;
        Devices().changed.notify_all();
    }
    return TRUE;
}

namespace platform {

bool MarkDeviceEvent(HANDLE handle) {
    auto* event = dynamic_cast<EventHandle*>(handle);
    if (!event) return false;
    std::lock_guard guard(g_syncLock);
    if (event->deviceNumber) return true;
    event->deviceNumber = ++Devices().lastNumber;
    event->untaken = event->signalled;
    Devices().byNumber.emplace(event->deviceNumber, event);
    return true;
}

bool WaitForNotifiedThreads(std::chrono::milliseconds limit) {
    std::unique_lock lock(g_syncLock);
    t_notified.SetBusyLocked(false);
    return Devices().changed.wait_for(lock, limit, [] { return !DeviceSignalPendingLocked(t_notified); });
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
