/*
 * Gives both operations empty defaults, so a light overrides only what it needs.
 */
#include "LIBWIN/engine/scene/Light.h"

void Light::Prepare(Camera*) {}

void Light::LightFace(Face*) {}
