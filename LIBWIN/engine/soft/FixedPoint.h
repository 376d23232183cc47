// Float to fixed-point conversions of the span writers. Values far outside
// the 32-bit range wrap (as the texture coordinates do anyway); values that
// are not numbers become 0 rather than undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>

inline int32_t RoundToFixed(double value) {
    if (!(std::fabs(value) < 9.0e18)) return 0;
    // Nearest integer; modular narrowing to 32 bits.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(std::llrint(value))));
}

// Wrapping 32-bit addition of accumulators.
inline int32_t AddWrapped(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Light level of a 16.16 light accumulator, kept inside the light map even
// when a span's end point overshoots a little.
inline int32_t LightLevel(int32_t light) {
    const int32_t level = light >> 16;
    return level < 0 ? 0 : (level > 15 ? 15 : level);
}
