// Temporary definitions of the names chosen for the run, filled in by the front end code.
#include "oc/frontend/OcFrontEnd.h"

// Filled in by the front end code.
char g_SingleAngler[9] = {};
char g_SingleClub[9] = {};
char g_MultiAngler[9] = {};
char g_MultiClub[9] = {};
