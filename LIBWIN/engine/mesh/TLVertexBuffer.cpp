/*
 * Defines the one array in which TriMesh::DrawD3D builds each face's fan.
 */
#include "LIBWIN/engine/mesh/TLVertexBuffer.h"

D3DTLVERTEX g_TLVertexBuffer[kTLVertexBufferSize];
