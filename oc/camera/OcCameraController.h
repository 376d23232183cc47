// The game camera: its modes around the boat, the fish and the lure, the
// field of view, and the crossing of the water surface.
#pragma once

#include <cstdint>

// The camera is under water.
extern uint8_t g_Underwater;

// One camera step.
void OC_UpdateCamera();
