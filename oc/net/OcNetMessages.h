// The in-game network messages as the scene objects see them.
#pragma once

#include <cstdint>

// A network game runs.
extern uint32_t g_NetGameOn;
