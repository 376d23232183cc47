// Game mode's own objects, created when game mode is entered and deleted when
// it is left, the software renderer's palette and light map, the loading
// picture, the fixed 40 ms frame pacing driven by a 1 ms multimedia timer,
// the game step, the render frame and the function-key hotkeys.
//
// Everything here runs on the main thread except OC_FrameTimerProc, which the
// timer calls on its own thread and which only adds to g_FrameTicks.
#pragma once

#include <atomic>
#include <cstdint>

#include "LIBWIN/engine/math/Vec3.h"
#include "oc/mode/OcModes.h"
#include "platform/ddraw.h"
#include "platform/mmsystem.h"

class SceneRoot;
class World;
class SoftRenderTarget;
class DirectionalLight;
class Camera;
class OcParticleList;
class OcSprite;
class OcPicture;
class OcBitmapFont;
class OcDragPanel;
class OcAnglerPanel;
class OcGameScreens;

// The scene, made by OC_CreateScene on the state machine's first step. The
// world, light and camera belong to the scene root.
extern SceneRoot* g_SceneRoot;
extern World* g_World;
extern SoftRenderTarget* g_SoftTarget;  // owned by g_Camera
extern DirectionalLight* g_SunLight;
extern Camera* g_Camera;
extern OcParticleList* g_ParticleList;

// Software renderer: the game palette, its DirectDraw palette and the light
// map (for colour c at light level k, the colour to draw).
extern PALETTEENTRY g_Palette[256];
extern IDirectDrawPalette* g_DDPalette;
extern uint8_t g_LightMap[256][16];  // defined by the software rasteriser

// Game mode's 2D objects. g_Cursor and g_SmallFont are shared by name with the
// front end, which makes its own while menu mode lasts.
extern OcSprite* g_LoadingPicture;
extern OcPicture* g_Cursor;
extern OcBitmapFont* g_MessageFont;
extern OcBitmapFont* g_SmallFont;
extern OcBitmapFont* g_PlainFont;
extern OcBitmapFont* g_GreenFont;
extern OcDragPanel* g_DragPanel;
extern OcAnglerPanel* g_AnglerPanel;
extern OcGameScreens* g_GameScreens;

// Flags and values (g_LoadingBitmapOn, g_FrameDue and g_FrameStall are in OcModes.h).
extern Vec3 g_ClearColour;  // each channel 0 to 1
extern uint32_t g_AlphaBlendOk;
extern float g_ScreenWidth;
extern float g_ScreenHeight;
extern uint32_t g_FrameTimerId;  // 0 when no timer runs
// Milliseconds counted by the timer and not yet taken by frames.
extern std::atomic<uint32_t> g_FrameTicks;
extern uint32_t g_HotkeysOff;
extern uint8_t g_LinearFilter;

// Milliseconds of one game step.
inline constexpr uint32_t kFrameStepMs = 40;
// A tick wait gives up after this long and sets the stall flag.
inline constexpr uint32_t kFrameWaitLimitMs = 1000;

// Entry and exit, as the program shell calls them (declared in OcModes.h):
// InitGameDeviceObjects, DeleteGameDeviceObjects, OC_CalcFrame, OC_RenderFrame.
int OC_InitDeviceObjects();
void OC_DeleteDeviceObjects();
int OC_CreateScene();
// Deletes the particle list and the scene root, and forgets every object of
// the world that went with them.
void OC_DestroyScene();
void OC_LoadLightMap();

void OC_ShowLoadingBitmap(const char* path);
void OC_HideLoadingBitmap();
// (OC_DrawLoadingBitmap is in OcModes.h.)

// Frame pacing.
void OC_StartFrameTimer();
void OC_StopFrameTimer();
// (OC_SetFrameStall is in OcModes.h.)
void OC_WaitFrameTick();
uint32_t OC_IsFrameDue();
void OC_FrameTimerProc(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);

int OC_RenderScene();
void OC_HandleHotkeys();
// Draws the loading picture and presents it at once, restoring lost surfaces.
void OC_PresentLoadingBitmap();
