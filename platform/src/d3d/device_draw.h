// The 3D device's drawing: vertex formats, render states to rasteriser state,
// clears, and the draw recorder used by tests.
#pragma once

#include <vector>

#include "d3d/d3d_internal.h"

namespace platform {

void ResetRenderStates(Device& device);
std::vector<DDPIXELFORMAT> TextureFormats();
HRESULT DrawVertices(Device& device, D3DPRIMITIVETYPE type, DWORD format, const void* vertices, DWORD count,
                     const WORD* indices, DWORD indexCount);
// A SetRenderState or SetTexture call, counted for the draw recorder.
void CountStateCall();
HRESULT ClearTarget(Device& device, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                    D3DVALUE z);

}  // namespace platform
