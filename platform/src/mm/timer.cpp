// The multimedia timer. On the window backend each timer has a thread that
// wakes every millisecond and delivers one callback per elapsed delay since
// the start, so a late wake-up is caught up, never skipped. On the headless
// backend the callbacks follow the virtual clock: they run, on the thread
// that moves the clock, for every delay that the clock passes.
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "core/backend.h"
#include "mm/timer_internal.h"
#include "platform/mmsystem.h"
#include "platform/testing.h"

namespace platform {
namespace {

struct TimerRecord {
    UINT id = 0;
    UINT delay = 1;
    bool periodic = true;
    LPTIMECALLBACK callback = nullptr;
    DWORD_PTR user = 0;
    // Headless: the timer follows the virtual clock; the time of its next callback.
    bool virtualClock = false;
    uint32_t nextDue = 0;
    // Window backend.
    std::thread thread;
    std::atomic<bool> stop{false};

    ~TimerRecord() {
        // A timer still running when the program ends is left to stop by itself.
        stop.store(true);
        if (thread.joinable()) thread.detach();
    }
};

struct Timers {
    std::recursive_mutex lock;
    std::map<UINT, std::shared_ptr<TimerRecord>> byId;
    UINT nextId = 1;
};

// Never destroyed: a program may end (exit) with a timer running.
Timers& Get() {
    static Timers* timers = new Timers;
    return *timers;
}

void RunThreadTimer(std::shared_ptr<TimerRecord> record) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    uint64_t delivered = 0;
    while (!record->stop.load()) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        const uint64_t due = static_cast<uint64_t>(elapsed) / record->delay;
        while (delivered < due && !record->stop.load()) {
            ++delivered;
            record->callback(record->id, 0, record->user, 0, 0);
            if (!record->periodic) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

void DeliverVirtualTimerTicks(uint32_t now) {
    Timers& timers = Get();
    std::lock_guard guard(timers.lock);
    // A callback may kill timers: walk by id and look each one up again.
    for (UINT id = 1; id < timers.nextId; ++id) {
        for (;;) {
            auto found = timers.byId.find(id);
            if (found == timers.byId.end()) break;
            std::shared_ptr<TimerRecord> record = found->second;
            if (!record->virtualClock) break;
            if (static_cast<int32_t>(now - record->nextDue) < 0) break;
            record->nextDue += record->delay;
            if (!record->periodic) timers.byId.erase(found);
            record->callback(record->id, 0, record->user, 0, 0);
            if (!record->periodic) break;
        }
    }
}

void RebaseVirtualTimers(uint32_t now) {
    Timers& timers = Get();
    std::lock_guard guard(timers.lock);
    for (auto& [id, record] : timers.byId)
        if (record->virtualClock) record->nextDue = now + record->delay;
}

}  // namespace platform

MMRESULT timeSetEvent(UINT delayMs, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    if (callback == nullptr || platform::testing::Armed("timer.create")) return 0;
    auto record = std::make_shared<platform::TimerRecord>();
    record->delay = delayMs == 0 ? 1 : delayMs;
    record->periodic = (flags & TIME_PERIODIC) != 0;
    record->callback = callback;
    record->user = user;
    const bool headless = platform::IsHeadless();
    platform::Timers& timers = platform::Get();
    std::lock_guard guard(timers.lock);
    record->id = timers.nextId++;
    if (headless) {
        record->virtualClock = true;
        record->nextDue = timeGetTime() + record->delay;
    } else {
        record->thread = std::thread(platform::RunThreadTimer, record);
    }
    timers.byId[record->id] = record;
    return record->id;
}

MMRESULT timeKillEvent(UINT timerId) {
    std::shared_ptr<platform::TimerRecord> record;
    {
        platform::Timers& timers = platform::Get();
        std::lock_guard guard(timers.lock);
        auto found = timers.byId.find(timerId);
        if (found == timers.byId.end()) return MMSYSERR_INVALPARAM;
        record = found->second;
        timers.byId.erase(found);
    }
    record->stop.store(true);
    if (record->thread.joinable()) {
        // A callback that kills its own timer cannot wait for itself.
        if (record->thread.get_id() == std::this_thread::get_id()) {
            record->thread.detach();
        } else {
            record->thread.join();
        }
    }
    return TIMERR_NOERROR;
}
