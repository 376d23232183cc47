// Until the game-mode objects exist: the scene camera the listener follows.
#include "oc/mode/OcGameMode.h"

// filled in by the game-mode code
Camera* g_Camera = nullptr;
