// The game's default Direct3D render states and the helpers that set them on
// the 3D device.
#pragma once

#include "platform/d3d.h"

struct OcRenderStatePair {
    DWORD state;
    DWORD value;
};

// 42 pairs in the order they are set, ended by a pair whose state is 0.
extern const OcRenderStatePair g_DefaultRenderStates[43];

HRESULT OC_SetRenderState(DWORD state, DWORD value);
HRESULT OC_SetRenderStateList(const OcRenderStatePair* pairs);
