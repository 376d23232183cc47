// Game-mode objects and globals (declared here as far as the sound banks use them).
#pragma once

class Camera;

extern Camera* g_Camera;
