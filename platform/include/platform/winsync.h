// The Win32 integer helper the sound library uses (events and threads are in
// windows.h).
#pragma once

#include "platform/windows.h"

// number * numerator / denominator in 64 bits, rounded to the nearest (half
// away from zero); -1 when the denominator is 0.
int MulDiv(int number, int numerator, int denominator);
