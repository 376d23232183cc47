// Test controls for the DirectDraw stand-in: what a test reads or sets on a
// surface beyond the interface the program calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ddraw.h"

namespace platform::testing {

// The references an object holds now.
ULONG ReferenceCount(PlatformObject* object);

// A surface's pixel memory as it stands, without locking it: rows of pitch
// bytes, top row first.
struct SurfacePixels {
    uint8_t* data = nullptr;
    size_t size = 0;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
};
SurfacePixels PixelsOf(IDirectDrawSurface4* surface);

bool IsLocked(IDirectDrawSurface4* surface);
// Marks one surface lost (another program took its memory), or not.
void SetLost(IDirectDrawSurface4* surface, bool lost);

DWORD CooperativeFlags(IDirectDraw4* ddraw);
// Every live surface of a DirectDraw object, in the order they were made.
std::vector<IDirectDrawSurface4*> LiveSurfaces(IDirectDraw4* ddraw);
DWORD PaletteCaps(IDirectDrawPalette* palette);

}  // namespace platform::testing
