// Run-time pieces whose exact behaviour the game depends on.
#pragma once

#include <cstdlib>

// The platform library defines rand and srand itself, replacing the C
// library's: the classic 15-bit linear congruential generator (results 0 to
// 32767), one state for the whole program. Use OC_RAND_MAX, never RAND_MAX.
constexpr int OC_RAND_MAX = 32767;
