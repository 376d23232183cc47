// The renderer of the whole engine, chosen once by the shell from the device
// record before any scene exists: 1 Direct3D, 0 software.
#pragma once

#include <cstdint>

extern uint8_t Direct3DMode;

void UseDirect3D();
void UseSoftwareRenderer();
