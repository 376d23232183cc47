/*
 * Storage for the light table and current row the writers share.
 */
#include "LIBWIN/engine/soft/SoftRaster.h"

uint8_t g_LightMap[256][16] = {};

SpanRow g_SpanRow;
