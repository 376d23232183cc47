// Millisecond timer on the system clock (timeGetTime). Differences are taken
// as unsigned 32-bit values, so the clock's wrap is harmless.
#pragma once

#include <cstdint>

struct Timer {
    uint32_t start = 0;
    uint32_t duration = 0;
    uint32_t running = 0;

    void Start(uint32_t ms);
    // 0 while less than the duration has passed; otherwise stops and returns 1.
    int Expired();
    // As Expired, but on expiry starts again with ms.
    int ExpiredRestart(uint32_t ms);
};
