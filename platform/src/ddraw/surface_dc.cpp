// A surface's device context for GDI drawing. While the context is out the
// surface counts as locked, as DirectDraw has it.
#include "ddraw/surface_internal.h"
#include "gdi/gdi_objects.h"

HRESULT platform::Surface::GetDC(HDC* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (lost) return DDERR_SURFACELOST;
    if (dc) return DDERR_CANTCREATEDC;
    if (locked) return DDERR_SURFACEBUSY;
    const int bpp = BytesPerPixel();
    if (bpp < 1 || bpp > 4) return DDERR_CANTCREATEDC;
    dc = platform::gdi::CreateSurfaceDC(this);
    locked = true;
    *out = dc;
    return DD_OK;
}

HRESULT platform::Surface::ReleaseDC(HDC released) {
    if (!dc || released != dc) return DDERR_NODC;
    platform::gdi::DestroyDC(dc);
    dc = nullptr;
    locked = false;
    return DD_OK;
}
