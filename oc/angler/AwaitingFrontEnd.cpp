// Temporary definition of the game-start record, until the front end lands.
#include "oc/frontend/OcFrontEnd.h"

// filled in by the front end code
OcGameStartRecord g_StartRecord = {10, 0, 0, 0};
