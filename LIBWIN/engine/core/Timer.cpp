/*
 * Decides expiry by comparing unsigned elapsed milliseconds with the stored duration; the running
 * flag is set and cleared here but not consulted.
 */
#include "LIBWIN/engine/core/Timer.h"

#include "platform/mmsystem.h"

void Timer::Start(uint32_t ms) {
    start = timeGetTime();
    duration = ms;
    running = 1;
}

int Timer::Expired() {
    if (static_cast<uint32_t>(timeGetTime() - start) < duration) return 0;
    running = 0;
    return 1;
}

int Timer::ExpiredRestart(uint32_t ms) {
    if (static_cast<uint32_t>(timeGetTime() - start) < duration) return 0;
    Start(ms);
    return 1;
}
