// Scratch pre-transformed, pre-lit vertices, filled right before each draw
// call; nothing stays in it between calls.
#pragma once

#include "platform/d3d.h"

inline constexpr int kTLVertexBufferSize = 10000;

extern D3DTLVERTEX g_TLVertexBuffer[kTLVertexBufferSize];
