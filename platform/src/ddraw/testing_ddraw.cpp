/*
 * Opens the DirectDraw objects' internal state to tests by casting interface pointers to their
 * concrete types. Null pointers yield zero, false or an empty result. Pixel views and surface
 * lists borrow what they point at and hold no references.
 */
#include "platform/testing_ddraw.h"

#include "ddraw/surface_internal.h"

namespace platform::testing {

// Release returns the count after its decrement, so the added reference cancels out: 2 goes to 3
// and back to a reported 2.
ULONG ReferenceCount(PlatformObject* object) {
    if (!object) return 0;
    object->AddRef();
    return object->Release();
}

SurfacePixels PixelsOf(IDirectDrawSurface4* surface) {
    SurfacePixels view;
    Surface* s = Impl(surface);
    if (!s) return view;
    view.data = s->pixels.data();
    view.size = s->pixels.size();
    view.pitch = s->Pitch();
    view.width = s->Width();
    view.height = s->Height();
    view.bytesPerPixel = s->BytesPerPixel();
    return view;
}

bool IsLocked(IDirectDrawSurface4* surface) {
    return surface && Impl(surface)->locked;
}

void SetLost(IDirectDrawSurface4* surface, bool lost) {
    if (surface) Impl(surface)->lost = lost;
}

DWORD CooperativeFlags(IDirectDraw4* ddraw) {
    return ddraw ? Impl(ddraw)->coopFlags : 0;
}

std::vector<IDirectDrawSurface4*> LiveSurfaces(IDirectDraw4* ddraw) {
    std::vector<IDirectDrawSurface4*> live;
    if (ddraw) live.assign(Impl(ddraw)->surfaces.begin(), Impl(ddraw)->surfaces.end());
    return live;
}

DWORD PaletteCaps(IDirectDrawPalette* palette) {
    return palette ? Impl(palette)->caps : 0;
}

}  // namespace platform::testing
