/*
 * Copies a scrolled part of a sprite to the screen and works out where texts of varying length
 * start, so that they line up in their columns.
 */
#include "oc/screens/ScreenDrawing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void DrawSpriteRows(OcSprite& sprite, int x, int y, int top, int w, int h) {
    IDirectDrawSurface4* source = sprite.bitmapSurface;
    IDirectDrawSurface4* target = sprite.destination;
    if (!source || !target || top < 0) return;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(source->GetSurfaceDesc(&desc))) return;
    // Cut to both the sprite's size and the surface's real size, because BltFast fails on a
    // rectangle that reaches outside its source.
    const int right = std::min(w, std::min(sprite.GetWidth(), static_cast<int>(desc.dwWidth)));
    const int bottom = std::min(top + h, std::min(sprite.GetHeight(), static_cast<int>(desc.dwHeight)));
    if (right <= 0 || bottom <= top) return;
    DDCOLORKEY key{0, 0};
    source->SetColorKey(DDCKEY_SRCBLT, &key);
    RECT part{0, top, right, bottom};
    target->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), source, &part,
                    DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

int MessageWeightX(const char* weightText) {
    const int length = static_cast<int>(std::strlen(weightText));
    switch (length) {
        case 0:
        case 1:
            return 104;
        case 2:
            return 96;
        case 3:
            return 88;
        default:
            // Each further character moves the start 8 pixels left: "12,345" starts at 66.
            return std::max(0, 74 - 8 * (length - 5));  // "1,234" and longer
    }
}

int MessageHoursX(int hours) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", hours);
    return length <= 1 ? 70 : std::max(0, 63 - 7 * (length - 2));
}

int BoardWeightX(const char* weightText) {
    const int length = static_cast<int>(std::strlen(weightText));
    // Seven pixels per character: "1,234" starts at 291 - 28 = 263. An empty text is placed like a
    // single character.
    return std::max(0, 291 - 7 * (std::max(length, 1) - 1));
}
