// The software renderer's 256-colour palette that the model loader matches
// material colours against. The game points it at its palette before it loads
// models; while it is null, materials keep palette index 0.
#pragma once

#include "platform/ddraw.h"

extern const PALETTEENTRY* g_ModelPalette;
