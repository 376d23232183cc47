// Shared between the DirectDraw and Direct3D stand-ins.
#pragma once

#include "platform/d3d.h"

namespace platform {

DDPIXELFORMAT DisplayFormat(DWORD bits);
DDPIXELFORMAT DepthFormat(DWORD bits, DWORD stencilBits);
HRESULT CreateSurfaceFor(IDirectDraw4* ddraw, const DDSURFACEDESC2& request, IDirectDrawSurface4** out);
HRESULT CreateDirect3D(IDirectDraw4* ddraw, LPVOID* out);
// Shows the primary surface through the backend.
void PresentSurface(IDirectDrawSurface4* primary);
// Per-surface data of the 3D side, freed with the surface.
void DestroyTextureData(IDirectDrawSurface4* surface);
HRESULT QueryTexture(IDirectDrawSurface4* surface, LPVOID* out);

}  // namespace platform
