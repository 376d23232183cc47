/*
 * Holds the switch that TriMesh's two draw methods test before drawing.
 */
#include "LIBWIN/engine/mesh/RendererMode.h"

uint8_t Direct3DMode = 0;

void UseDirect3D() {
    Direct3DMode = 1;
}

void UseSoftwareRenderer() {
    Direct3DMode = 0;
}
