// Test control for the 3D device: record what each draw call receives.
#pragma once

#include <array>
#include <vector>

#include "platform/d3d.h"

namespace platform::testing {

struct RecordedDraw {
    D3DPRIMITIVETYPE primitive;
    DWORD vertexFormat;
    std::vector<D3DTLVERTEX> vertices;  // the vertices as passed (format 0x1C4; 0x44 lines are widened)
    std::vector<WORD> indices;          // empty for DrawPrimitive
    std::array<DWORD, D3DRENDERSTATE_COUNT> states;
    IDirect3DTexture2* texture;  // stage 0 at the time of the call
    DWORD stateCalls = 0;        // SetRenderState and SetTexture calls since the previous draw
};

// While recording, every DrawPrimitive / DrawIndexedPrimitive of any device is
// appended (and still drawn). Taking the draws also restarts the count of
// state calls.
void RecordDraws(bool on);
std::vector<RecordedDraw> TakeRecordedDraws();

}  // namespace platform::testing
