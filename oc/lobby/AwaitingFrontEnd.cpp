// Temporary body of the front end's start, until the front end is in.
#include "oc/frontend/OcFrontEnd.h"

// Filled in by the front-end code.
void StartGame() {}
