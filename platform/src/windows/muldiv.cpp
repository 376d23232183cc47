/*
 * Multiplies in 64 bits, then divides, rounding halves away from zero: MulDiv(-5, 1, 2) gives -3.
 * A zero denominator gives -1.
 */
#include <cstdint>

#include "platform/winsync.h"

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const int64_t product = static_cast<int64_t>(number) * numerator;
    const int64_t divisor = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
    const bool negative = (product < 0) != (denominator < 0);
    const int64_t quotient = ((product < 0 ? -product : product) + divisor / 2) / divisor;
    return static_cast<int>(negative ? -quotient : quotient);
}
