// Places the game camera once per game step by a camera mode, keeps the sound
// listener on it and switches the scene between its above-water and
// under-water looks when the camera crosses the surface (y = -0.5).
#pragma once

#include <cstdint>

class OcFish;

// Fields of view the modes ask for (angle units).
inline constexpr uint16_t kNarrowFov = 10010;  // 55 degrees
inline constexpr uint16_t kWideFov = 16016;    // 88 degrees

enum CameraMode : int32_t {
    kCameraFree = 0,
    kCameraFollowFish = 1,
    kCameraWatchFish = 2,
    kCameraBoatView3 = 3,
    kCameraFight = 4,
    kCameraBoatView5 = 5,
    kCameraCast = 6,
    kCameraChase = 7,
    kCameraFarChase = 8,
    kCameraCaptain = 9,
    kCameraRelease = 10,  // 10 to 13
};

extern int32_t g_CameraMode;
extern OcFish* g_CameraFish;
extern uint16_t g_CameraFov;
extern uint8_t g_Underwater;
extern float g_FightPan;
extern float g_FightUp;
extern float g_FightBack;

void OC_UpdateCamera();
void OC_ResetCamera();
void OC_EnterUnderwater();
void OC_LeaveUnderwater();
void OC_UnderwaterSounds();
void OC_SurfaceSounds();
void OC_CameraReleaseView(int n);
// Back to the start-up values (a new game mode starts from them).
void OC_ResetCameraController();
