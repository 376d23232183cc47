/*
 * Fills the shared sine, cosine and square-root tables and takes fast square roots from them.
 * BuildMathTables must run before any lookup; until then the tables hold zeros.
 */
#include "LIBWIN/engine/math/MathTables.h"

#include <bit>
#include <cmath>

#include "LIBWIN/engine/math/Angles.h"

float SineTable[kAngleTableSize];
float CosineTable[kAngleTableSize];
uint16_t SqrtTable[256];

namespace {

// Bits 16 to 22 of a float: the top 7 bits of its mantissa.
uint16_t TopMantissaBits(float f) {
    return static_cast<uint16_t>((std::bit_cast<uint32_t>(f) >> 16) & 0x7F);
}

}  // namespace

void BuildMathTables() {
    for (int i = 0; i < kAngleTableSize; ++i) {
        const double a = i * kRadiansPerAngleUnit;
        SineTable[i] = static_cast<float>(std::sin(a));
        CosineTable[i] = static_cast<float>(std::cos(a));
    }
    // Both inputs lie in [1, 4), so the roots lie in [1, 2) and their mantissa bits alone describe
    // them.
    for (uint32_t m = 0; m < 128; ++m) {
        const float one = std::bit_cast<float>((0x3F80u | m) << 16);  // 1 + m/128
        const float two = std::bit_cast<float>((0x4000u | m) << 16);  // 2 (1 + m/128)
        SqrtTable[m] = TopMantissaBits(std::sqrt(one));
        SqrtTable[128 + m] = TopMantissaBits(std::sqrt(two));
    }
}

float FastSqrt(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127;
    const uint32_t m7 = (bits >> 16) & 0x7F;
    // An odd exponent leaves a factor of 2 under the root, which the upper half holds. For 9 =
    // 1.125 x 2^3, index 128 + 16 gives 1.5 and the halved exponent 1, so the result is 3.
    const uint32_t index = (exponent & 1) == 0 ? m7 : 128 + m7;
    // Arithmetic halving: floor(e / 2), so 0.25 (e = -2) gives -1 and e = -127 gives -64.
    const int32_t halfExponent = exponent >> 1;
    const uint32_t result =
        (static_cast<uint32_t>(halfExponent + 127) << 23) | (uint32_t{SqrtTable[index]} << 16);
    return std::bit_cast<float>(result);
}
