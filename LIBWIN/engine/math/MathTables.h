// Sine, cosine and square-root tables shared by the whole engine. The scene
// root fills them when it is created (BuildMathTables).
#pragma once

#include <cstdint>

inline constexpr int kAngleTableSize = 65536;

extern float SineTable[kAngleTableSize];
extern float CosineTable[kAngleTableSize];
// Top 7 mantissa bits of sqrt(1 + m/128) (0..127) and sqrt(2 (1 + m/128)) (128..255).
extern uint16_t SqrtTable[256];

void BuildMathTables();

// Table lookups of a 16-bit angle; only the low 16 bits of the argument count.
inline float TableSin(int angle) {
    return SineTable[angle & 0xFFFF];
}
inline float TableCos(int angle) {
    return CosineTable[angle & 0xFFFF];
}

// Square root to 7 bits of precision from SqrtTable, for x >= 0 (the sign bit
// is ignored). FastSqrt(0) is 2^-64 x 1.4140625, not 0.
float FastSqrt(float x);
