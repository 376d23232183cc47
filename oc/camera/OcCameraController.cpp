/*
 * Moves the game camera one step at a time. OC_UpdateCamera lets a key swap between the fish view
 * and the fight view, RunMode hands the camera to the routine of the current mode, and the result
 * then drives the projection, the listener and the underwater switch. The mode routines either
 * ease the camera towards a wanted distance and height or set it rigidly from the boat's axes. The
 * view globals and drift timers carry over between steps, so the easing speed depends on one call
 * per game step. The boat routines use g_Angler without a test and rely on the one at the top of
 * OC_UpdateCamera.
 */
#include "oc/camera/OcCameraController.h"

#include <cmath>
#include <cstdlib>

#include "LIBWIN/engine/core/Timer.h"
#include "LIBWIN/engine/mesh/MeshBase.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/input/Input.h"
#include "oc/angler/OcAngler.h"
#include "oc/fish/OcFish.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/scenery/OcSea.h"
#include "oc/scenery/OcSeaBackdrop.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/crt.h"

int32_t g_CameraMode = kCameraChase;
// Tested for null but for nothing else before use, so it has to be cleared or replaced before the
// fish it points to is deleted.
OcFish* g_CameraFish = nullptr;
// The wanted field of view. The free mode and boat views 3 and 5 leave it alone, so they keep that
// of the mode before them.
uint16_t g_CameraFov = kWideFov;
uint8_t g_Underwater = 0;
// The three fight offsets are worked out at the end of one FightView step and used at the start of
// the next.
float g_FightPan = 0.0f;
float g_FightUp = 1.0f;
float g_FightBack = 3.0f;

namespace {

constexpr float kSurfaceLine = -0.5f;
constexpr float kMaxDistance = 60.0f;
constexpr int kEngineEffect = 0;
constexpr int kPlacedEngineEffect = 3;
constexpr int kUnderwaterEffect = 6;

// Follow drift steps, renewed by their timers.
float g_UnderSide = 0.0f;
// Zero or negative: the underwater drift may sink the camera but does not raise it.
float g_UnderRise = 0.0f;
float g_AboveSide = 0.0f;
Timer g_UnderDriftTimer;
Timer g_AboveDriftTimer;

// Squared length over its root, with 0.1 for the root of a very short vector.
float Distance(const Vec3& v) {
    // A zero vector gives 0 without a division by zero. Very short vectors read slightly long: a
    // squared length of 0.04 gives 0.4, not 0.2.
    const float squared = v.LengthSquared();
    const float root = squared < 0.1f ? 0.1f : std::sqrt(squared);
    return squared / root;
}

// Vertex 0 of the man's mesh stands for the body, which follows the animated figure. Without a
// usable mesh the boat's position serves, and without a boat the origin.
Vec3 BodyPoint() {
    if (g_Angler && g_Angler->manBody && g_Angler->manBody->vertexCount > 0) {
        return g_Angler->manBody->GetVertexPosition(0);
    }
    return g_Angler ? g_Angler->frame.position : Vec3{0.0f, 0.0f, 0.0f};
}

// The diagonal of the bounding box, so larger fish are viewed from further away.
float BoxCornerDistance(const OcFish& fish) {
    return Vec3Sub(fish.boundsMax, fish.boundsMin).Length();
}

bool KeyHeld(int a, int b) {
    return g_Keyboard != nullptr && (g_Keyboard->KeyDown(a) || g_Keyboard->KeyDown(b));
}

// Pulls the camera to 60 m of a point; returns whether it had to.
bool PullIn(Camera& camera, const Vec3& toward, const Vec3& v, float d) {
    // v must run from the point to the camera and d must be its length. At d = 120 the offset is
    // scaled by 0.5, which leaves the camera exactly 60 from the point in the same direction.
    if (d <= kMaxDistance) return false;
    camera.frame.position = Vec3Add(toward, Vec3Scale(v, kMaxDistance / d));
    return true;
}

void FollowUnderwater(Camera& camera, const OcFish& fish) {
    camera.lookAt = 1;
    camera.lookAtTarget = fish.frame.position;
    Vec3 v = Vec3Sub(camera.frame.position, camera.lookAtTarget);
    const float d = Distance(v);
    float m = BoxCornerDistance(fish);
    // The wanted distance is the fish's box diagonal but at least 1, which also keeps the division
    // by m below well defined.
    if (m < 1.0f) m = 1.0f;
    PullIn(camera, camera.lookAtTarget, v, d);
    // The step shrinks as the camera closes in: with m = 3 it is 1 at d = 6 and 0 at d = 3.
    if (d >= m) camera.frame.MoveForward(d / m - 1.0f);
    v = Vec3Sub(camera.frame.position, camera.lookAtTarget);
    const float h = Vec3{v.x, 0.0f, v.z}.Length();
    // Too close when seen from above, so the camera backs off level by a quarter of the shortfall:
    // m = 3 and h = 1 give a push of 0.5.
    if (h < m - 0.5f) {
        // Straight above or below the fish the level forward has no direction: no push.
        Vec3 level{camera.frame.Forward().x, 0.0f, camera.frame.Forward().z};
        if (level.LengthSquared() > 1e-8f) {
            camera.frame.position.AddAssign(Vec3Scale(level.Normalized(), -(m - h) * 0.25f));
        }
    }
    // Eases towards y = -1 by a quarter of the gap, with a dead band of 0.1 against jitter. From
    // -3 the camera goes to -2.5.
    const float dy = -1.0f - camera.frame.position.y;
    if (dy > 0.1f || dy < -0.1f) camera.frame.position.y += dy / 4.0f;
    if (g_UnderDriftTimer.ExpiredRestart(5000)) {
        // The sideways drift follows how lively the fish is, with a floor of 0.13 so that the
        // camera keeps circling even a tired one. The sinking part comes in about half of the
        // draws.
        g_UnderSide = fish.speed * fish.stamina;
        g_UnderRise = (rand() & 1) ? -(fish.speed * fish.stamina * 0.3f) : 0.0f;
        if (g_UnderSide < 0.13f) g_UnderSide = 0.13f;
    }
    camera.frame.MoveRight(g_UnderSide);
    camera.frame.MoveUp(g_UnderRise);
}

void FollowAboveWater(Camera& camera, const OcFish& fish) {
    camera.lookAt = 1;
    camera.lookAtTarget = fish.frame.position;
    const Vec3 v = Vec3Sub(camera.frame.position, camera.lookAtTarget);
    const float d = Distance(v);
    // The camera rests between reach - 1 and reach. With reach = 12, d = 12 moves it 0.5 forward
    // into that band, and d = 10 moves it 0.25 back.
    const float reach = BoxCornerDistance(fish) + 10.0f;
    PullIn(camera, camera.lookAtTarget, v, d);
    if (d >= reach) {
        camera.frame.MoveForward(d / reach - 0.5f);
    } else if (d < reach - 1.0f) {
        camera.frame.MoveForward(-(reach - d) / 8.0f);
    }
    const float dy = 2.0f - camera.frame.position.y;
    if (dy > 0.1f || dy < -0.1f) camera.frame.position.y += dy / 4.0f;
    if (g_AboveDriftTimer.ExpiredRestart(6000)) {
        g_AboveSide = fish.speed * fish.stamina;
        // Above water the drift may go to either side, while the underwater one goes to the right.
        if (rand() & 1) g_AboveSide = -g_AboveSide;
    }
    camera.frame.MoveRight(g_AboveSide);
}

void FightView(Camera& camera) {
    g_Angler->SetShipView(1);
    camera.lookAt = 0;
    const Frame& boat = g_Angler->frame;
    // Right and forward are both negated, which turns the camera half way round the boat's up
    // axis, looking astern, and keeps the axes right-handed or left-handed as they were.
    camera.frame.Right() = Vec3Negate(boat.Right());
    camera.frame.Up() = boat.Up();
    camera.frame.Forward() = Vec3Negate(boat.Forward());
    Vec3 wanted = BodyPoint();
    wanted.AddAssign(Vec3Scale(camera.frame.Right(), g_FightPan));
    wanted.AddAssign(Vec3Scale(camera.frame.Up(), g_FightUp));
    wanted.AddAssign(Vec3Scale(camera.frame.Forward(), g_FightBack));
    // Covers 35% of the remaining way each step, so changes of pan, height and distance arrive
    // smoothly.
    Vec3Lerp(camera.frame.position, wanted, 0.35f, camera.frame.position);
    if (g_Angler->hookedFish) {
        // e is the vertical part of the unit direction to the fish, from -1 straight below to 1
        // straight above.
        const float e = Vec3Sub(g_Angler->hookedFish->frame.position, camera.frame.position).Normalized().y;
        // Forward was taken afresh from the boat above, so this tilt does not build up over the
        // steps. On a level boat e = -0.5 gives 0.35 * -1.75, about -0.61, before the axes are
        // made orthonormal again.
        camera.frame.Forward().y += (e * 3.5f - camera.frame.Forward().y) * 0.35f;
        camera.frame.axes.Orthonormalize();
        // A deeper fish lifts the camera and moves it further out to look down on it. e = -0.5
        // gives a height of 3.7 and a distance of -3.9, which the limit makes -3.8.
        g_FightUp = -e * 6.0f + 0.7f;
        g_FightBack = e * 1.8f - 3.0f;
        if (g_FightBack < -3.8f) g_FightBack = -3.8f;
    } else {
        g_FightUp = 1.0f;
        g_FightBack = -3.0f;
        // No fish to aim at, so a fixed tilt is used: 1820 angle units are 10 degrees, at 182
        // units to the degree.
        camera.frame.Rotate(-1820, 0, 0);
    }
    // The pan moves by 0.1 a step while a key is held, stops near 1 to either side and stays there
    // on release. The first pair of keys wins if both are held.
    if (KeyHeld(0xCB, 0x4B)) {
        if (g_FightPan > -1.0f) g_FightPan -= 0.1f;
    } else if (KeyHeld(0xCD, 0x4D)) {
        if (g_FightPan < 1.0f) g_FightPan += 0.1f;
    }
}

void CastView(Camera& camera) {
    g_Angler->SetShipView(1);
    camera.lookAt = 1;
    const Vec3 body = BodyPoint();
    camera.lookAtTarget = body;
    const Frame& boat = g_Angler->frame;
    camera.frame.position =
        Vec3Add(Vec3Sub(body, Vec3Scale(boat.Right(), 1.8f)), Vec3Scale(boat.Forward(), 1.5f));
}

// Shared by both chase modes, which differ in reach alone. The look-at point trails the boat by a
// fifth of the gap per step, but its height is set at once to 3 above the boat.
void Chase(Camera& camera, float reach) {
    g_Angler->RestoreShipView();
    camera.lookAt = 1;
    const Vec3& boatPosition = g_Angler->frame.position;
    Vec3Lerp(camera.lookAtTarget, boatPosition, 0.2f, camera.lookAtTarget);
    camera.lookAtTarget.y = boatPosition.y + 3.0f;
    const Vec3 v = Vec3Sub(camera.frame.position, boatPosition);
    const float d = Distance(v);
    if (PullIn(camera, boatPosition, v, d)) {
        // After a pull-in the trailing look-at point no longer fits the new position. Look-at and
        // forward are snapped to the boat so that the moves below run along the line to it.
        camera.lookAtTarget = boatPosition;
        camera.frame.Forward() = Vec3Sub(camera.lookAtTarget, camera.frame.position);
        camera.frame.axes.Orthonormalize();
    }
    // With reach = 10 the camera rests between 9.5 and 10; d = 12 moves it 0.2 forward and d = 9
    // moves it 0.125 back.
    if (d >= reach) {
        camera.frame.MoveForward(d / reach - 1.0f);
    } else if (d < reach - 0.5f) {
        camera.frame.MoveForward(-(reach - d) / 8.0f);
    }
    // Heights from 2 to 4 are left alone; outside them an eighth of the excess is taken off each
    // step.
    float& y = camera.frame.position.y;
    if (y > 4.0f) {
        y -= (y - 4.0f) / 8.0f;
    } else if (y < 2.0f) {
        y += (2.0f - y) / 8.0f;
    }
}

void BoatView3(Camera& camera) {
    g_Angler->SetShipView(1);
    camera.lookAt = 1;
    Vec3Lerp(camera.lookAtTarget, BodyPoint(), 0.2f, camera.lookAtTarget);
    float d = Distance(Vec3Sub(camera.frame.position, camera.lookAtTarget));
    if (d > kMaxDistance) {
        // Unlike PullIn this moves along the camera's own forward, so the distance is measured
        // again before the finer steps use it.
        camera.frame.MoveForward(d - kMaxDistance);
        d = Distance(Vec3Sub(camera.frame.position, camera.lookAtTarget));
    }
    if (d >= 1.5f) {
        camera.frame.MoveForward(d / 1.5f - 1.0f);
    } else if (d < 1.0f) {
        camera.frame.MoveForward(-(1.5f - d) / 8.0f);
    }
    const float wantedY = g_Angler->frame.position.y + 3.0f;
    float& y = camera.frame.position.y;
    // The band reaches from wantedY to 0.5 above it, which lets the camera ride small waves
    // without following them.
    if (y < wantedY || y > wantedY + 0.5f) y += (wantedY - y) / 8.0f;
}

void BoatView5(Camera& camera) {
    g_Angler->SetShipView(1);
    camera.lookAt = 0;
    const Frame& boat = g_Angler->frame;
    camera.frame.Right() = boat.Forward();
    camera.frame.Up() = boat.Up();
    camera.frame.Forward() = Vec3Negate(boat.Right());
    camera.frame.position = Vec3Add(BodyPoint(), Vec3Scale(boat.Right(), 1.8f));
}

void CaptainView(Camera& camera) {
    g_Angler->RestoreShipView();
    camera.lookAt = 0;
    const Frame& boat = g_Angler->frame;
    camera.frame.axes.Assign(boat.axes);
    camera.frame.position =
        Vec3Sub(Vec3Add(boat.position, Vec3Scale(boat.Up(), 3.0f)), Vec3Scale(boat.Forward(), 10.0f));
}

bool FightToggleReleased() {
    if (g_Keyboard == nullptr) return false;
    static constexpr int kKeys[] = {0x39, 0x52, 0x9D, 0x1D, 0xD2};
    for (int key : kKeys) {
        if (g_Keyboard->KeyReleased(key)) return true;
    }
    return false;
}

void RunMode(Camera& camera) {
    switch (g_CameraMode) {
        case kCameraFree:
            camera.lookAt = 0;
            break;
        case kCameraFollowFish:
            g_CameraFov = kNarrowFov;
            if (g_CameraFish == nullptr) break;
            // A jumping fish counts as above water while it is still rising below the surface, so
            // the camera changes over before it breaks through.
            if (g_CameraFish->frame.position.y > 0.0f || g_CameraFish->motion == FishMotion::Jump) {
                FollowAboveWater(camera, *g_CameraFish);
            } else {
                FollowUnderwater(camera, *g_CameraFish);
            }
            break;
        case kCameraWatchFish:
            g_CameraFov = kWideFov;
            if (g_CameraFish == nullptr) break;
            camera.lookAt = 1;
            camera.lookAtTarget = g_CameraFish->frame.position;
            break;
        case kCameraBoatView3:
            BoatView3(camera);
            break;
        case kCameraFight:
            g_CameraFov = kNarrowFov;
            FightView(camera);
            break;
        case kCameraBoatView5:
            BoatView5(camera);
            break;
        case kCameraCast:
            g_CameraFov = kNarrowFov;
            CastView(camera);
            break;
        case kCameraChase:
            g_CameraFov = kWideFov;
            Chase(camera, g_Angler->radius + 5.0f);
            break;
        case kCameraFarChase:
            g_CameraFov = kWideFov;
            Chase(camera, g_Angler->radius + 12.0f);
            break;
        case kCameraCaptain:
            g_CameraFov = kNarrowFov;
            CaptainView(camera);
            break;
        case 10:
        case 11:
        case 12:
        case 13:
            g_CameraFov = kNarrowFov;
            // Modes 10 to 13 become views 0 to 3.
            OC_CameraReleaseView(g_CameraMode - kCameraRelease);
            break;
        default:
            break;
    }
}

}  // namespace

void OC_UpdateCamera() {
    if (g_Camera == nullptr || g_Angler == nullptr) return;
    Camera& camera = *g_Camera;
    const bool anyRequest = g_GameScreens != nullptr && g_GameScreens->AnyRequest();
    // The hooked fish is tested as well as the state because the switch stores its pointer in
    // g_CameraFish. From any mode but the fish view, the key leads to the fish view first.
    if (g_Angler->state == kAnglerFishOn && !anyRequest && FightToggleReleased() && g_Angler->hookedFish) {
        if (g_CameraMode == kCameraFollowFish) {
            g_CameraMode = kCameraFight;
        } else {
            g_CameraMode = kCameraFollowFish;
            g_CameraFish = g_Angler->hookedFish;
        }
    }
    RunMode(camera);
    if (camera.fov != g_CameraFov) camera.SetCameraProjection(1.0f, 100.0f, g_CameraFov);
    OC_UpdateListener();

    // g_Underwater makes each switch run once per crossing; without it the effects would restart
    // every step. A height of exactly -0.5 counts as above water.
    if (camera.frame.position.y < kSurfaceLine && !g_Underwater) {
        OC_EnterUnderwater();
        OC_UnderwaterSounds();
        g_Underwater = 1;
        if (g_SeaBackdrop) {
            g_ClearColour = g_SeaBackdrop->underwaterTint;
        }
    } else if (camera.frame.position.y >= kSurfaceLine && g_Underwater) {
        OC_LeaveUnderwater();
        OC_SurfaceSounds();
        g_Underwater = 0;
        g_ClearColour = Vec3{1.0f, 1.0f, 1.0f};
    }
}

void OC_ResetCamera() {
    if (g_Angler && g_Camera) {
        const Frame& boat = g_Angler->frame;
        Vec3 p = boat.position;
        // About 50 from the boat (the root of 30² + 5² + 40²), which is inside the 60 limit, so
        // the chase view glides in from here instead of being pulled in.
        p.AddAssign(Vec3Scale(boat.Right(), 30.0f));
        p.AddAssign(Vec3Scale(boat.Up(), 5.0f));
        p.AddAssign(Vec3Scale(boat.Forward(), 40.0f));
        g_Camera->frame.position = p;
    }
    g_CameraMode = kCameraChase;
}

void OC_EnterUnderwater() {
    if (g_Angler) {
        g_Angler->HideBody();
        g_Angler->SetShipView(0);
    }
    OC_UnderwaterSounds();
}

void OC_LeaveUnderwater() {
    if (g_Angler) {
        g_Angler->RestoreBody();
        g_Angler->RestoreShipView();
    }
    OC_SurfaceSounds();
}

void OC_UnderwaterSounds() {
    OC_StopEffect(kPlacedEngineEffect);
    OC_StopEffect(kEngineEffect);
    OC_PlayEffect(kUnderwaterEffect, 0);
}

void OC_SurfaceSounds() {
    OC_StopEffect(kUnderwaterEffect);
    OC_PlayEffect(kEngineEffect, 0);
    OC_PlayEffect(kPlacedEngineEffect, 0);
}

void OC_CameraReleaseView(int n) {
    // Needed for direct callers; RunMode passes valid numbers.
    if (g_Camera == nullptr || g_Angler == nullptr || n < 0 || n > 3) return;
    Camera& camera = *g_Camera;
    g_Angler->RestoreShipView();
    camera.lookAt = 0;
    const Vec3 p = BodyPoint();
    const Frame& boat = g_Angler->frame;
    Frame& c = camera.frame;
    switch (n) {
        case 0:
        case 1:
            c.Right() = Vec3Negate(boat.Right());
            c.Up() = boat.Up();
            c.Forward() = Vec3Negate(boat.Forward());
            // Views 0 and 1 mirror each other: 10 degrees of tilt and 42 degrees of turn to
            // opposite sides, with the offsets below taken along the boat's axes.
            c.Rotate(-1820, n == 0 ? 7644 : -7644, 0);
            c.position = p;
            c.position.AddAssign(Vec3Scale(boat.Right(), n == 0 ? -1.6f : 1.6f));
            c.position.AddAssign(Vec3Scale(boat.Up(), 0.4f));
            c.position.AddAssign(Vec3Scale(boat.Forward(), 1.9f));
            break;
        case 2:
        case 3:
            c.Right() = n == 2 ? Vec3Negate(boat.Forward()) : boat.Forward();
            c.Up() = boat.Up();
            c.Forward() = n == 2 ? boat.Right() : Vec3Negate(boat.Right());
            c.Rotate(-1820, n == 2 ? 5460 : -5460, 0);
            c.position = p;
            // These offsets use the camera's axes after the turn, so the Rotate above must come
            // first. The camera ends 3 behind the body point along its own line of sight.
            c.position.AddAssign(Vec3Scale(c.Forward(), -3.0f));
            c.position.AddAssign(Vec3Scale(c.Up(), 0.4f));
            c.position.AddAssign(Vec3Scale(c.Right(), n == 2 ? 0.6f : -0.6f));
            break;
        default:
            break;
    }
}

void OC_ResetCameraController() {
    g_CameraMode = kCameraChase;
    g_CameraFish = nullptr;
    g_CameraFov = kWideFov;
    // Clears the flag without running OC_LeaveUnderwater. A camera still below the surface
    // therefore goes through the switch again at the next update.
    g_Underwater = 0;
    g_FightPan = 0.0f;
    g_FightUp = 1.0f;
    g_FightBack = 3.0f;
    g_UnderSide = g_UnderRise = g_AboveSide = 0.0f;
    g_UnderDriftTimer = Timer{};
    g_AboveDriftTimer = Timer{};
}
