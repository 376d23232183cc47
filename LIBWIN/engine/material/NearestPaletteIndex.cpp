/*
 * Scores each non-black palette entry by its difference in brightness plus its difference in
 * direction, and returns the index with the lowest score.
 */
#include <cmath>

#include "LIBWIN/engine/material/Material.h"

uint8_t NearestPaletteIndex(const PALETTEENTRY* palette, const ColourRGB& colour) {
    const float length = std::sqrt(colour.r * colour.r + colour.g * colour.g + colour.b * colour.b);
    // Black has no direction to compare.
    if (!(length > 0.0f)) return 0;

    float bestScore = 100000.0f;
    uint8_t best = 0;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = palette[i];
        // A black entry has length 0, which would divide by zero below.
        if (e.peRed == 0 && e.peGreen == 0 && e.peBlue == 0) continue;
        const float r = e.peRed / 255.0f;
        const float g = e.peGreen / 255.0f;
        const float b = e.peBlue / 255.0f;
        const float entryLength = std::sqrt(r * r + g * g + b * b);
        const float cosAngle = (colour.r * r + colour.g * g + colour.b * b) / (length * entryLength);
        // Pure red against half red (128, 0, 0) scores 0.498 + 0, against pure blue 0 + 1, so the
        // darker red wins.
        const float score = std::fabs(length - entryLength) + (1.0f - cosAngle);
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<uint8_t>(i);
        }
    }
    return best;
}
