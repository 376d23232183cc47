// Game mode's objects and globals: the scene root with its world, camera and
// light, the particle list, the heads-up panels, the in-game screens and the
// flags the render and the scene objects share.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/math/Vec3.h"

class SceneRoot;
class World;
class Camera;
class DirectionalLight;
class SoftRenderTarget;
class OcParticleList;
class OcDragPanel;
class OcAnglerPanel;
class OcGameScreens;
class OcBitmapFont;

extern SceneRoot* g_SceneRoot;
extern World* g_World;
extern Camera* g_Camera;
extern DirectionalLight* g_SunLight;
extern SoftRenderTarget* g_SoftTarget;
extern OcParticleList* g_ParticleList;
extern OcDragPanel* g_DragPanel;
extern OcAnglerPanel* g_AnglerPanel;
extern OcGameScreens* g_GameScreens;
extern OcBitmapFont* g_MessageFont;

extern Vec3 g_ClearColour;
extern uint32_t g_AlphaBlendOk;
