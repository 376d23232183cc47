#include "LIBWIN/engine/math/EaseCurve.h"

float EaseCurve(float t, float a, float b) {
    const float s = a + b;
    if (s == 0.0f) return t;
    if (s > 1.0f) {
        a /= s;
        b /= s;
    }
    const float k = 1.0f / (2.0f - a - b);
    // An ease of 0 at either end has no curved part there: the straight middle
    // reaches it (and avoids dividing by that 0).
    if (a > 0.0f && t < a) return (k / a) * t * t;
    if (b <= 0.0f || t < 1.0f - b) return k * (2.0f * t - a);
    const float u = 1.0f - t;
    return 1.0f - (k / b) * u * u;
}
