// 16-bit angles: 65536 units to a full turn, every sum wraps.
#pragma once

#include <cstdint>

// Radians per angle unit (2 pi / 65536).
inline constexpr double kRadiansPerAngleUnit = 9.587379924285257e-5;

struct Angles {
    uint16_t a = 0, b = 0, c = 0;

    void Set(int na, int nb, int nc) {
        a = static_cast<uint16_t>(na);
        b = static_cast<uint16_t>(nb);
        c = static_cast<uint16_t>(nc);
    }
    void Add(int da, int db, int dc) {
        a = static_cast<uint16_t>(a + da);
        b = static_cast<uint16_t>(b + db);
        c = static_cast<uint16_t>(c + dc);
    }
};
