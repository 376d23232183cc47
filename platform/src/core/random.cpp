// The run-time generator every game formula expects: 15-bit results in a fixed
// order. Defined here so it replaces the C library's rand and srand.
#include <atomic>
#include <cstdint>

#include "platform/crt.h"
#include "platform/testing.h"

namespace {
std::atomic<uint32_t> g_randomState{1};
}

extern "C" int rand(void) noexcept {
    uint32_t state = g_randomState.load(std::memory_order_relaxed);
    state = state * 214013u + 2531011u;
    g_randomState.store(state, std::memory_order_relaxed);
    return static_cast<int>((state >> 16) & 0x7FFF);
}

extern "C" void srand(unsigned int seed) noexcept {
    g_randomState.store(seed, std::memory_order_relaxed);
}

namespace platform::testing {
void SeedRandom(unsigned seed) {
    srand(seed);
}
}  // namespace platform::testing
