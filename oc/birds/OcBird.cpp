// Seagulls around the boat.
#include "oc/birds/OcBird.h"

#include <cmath>

#include "LIBWIN/engine/anim/KeyframeSet.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/game/OcGame.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/crt.h"

namespace {

// Flies a gull from one random target to the next near the boat. Update() advances the wing
// frames, lets Steer() turn and move the bird, picks a new target on arrival or when a timer runs
// out, and then passes the scaled placement on to the mesh. PickTarget() also decides whether the
// wings loop, so Animate() depends on the last target chosen.
constexpr float kStartHeight = 20.0f;
constexpr float kStartAhead = 50.0f;
constexpr float kJumpAhead = 35.0f;
constexpr float kTargetAstern = 10.0f;
constexpr float kTargetRadius = 5.0f;
constexpr float kJumpDistance = 50.0f;
constexpr float kHurryDistance = 30.0f;
constexpr float kArriveDistance = 5.0f;
constexpr float kMaxSpeed = 0.6f;
constexpr float kMinHeight = 1.0f;
constexpr float kAngleUnitsPerDegree = 182.0f;
constexpr int32_t kGullCryEffect = 1;

// -1 to 1.
float SignedRandom() {
    return static_cast<float>(rand() - 16383) / 16383.0f;
}

// 0 to 1.
float UnitRandom() {
    return static_cast<float>(rand()) / static_cast<float>(OC_RAND_MAX);
}

// The boat's placement, or the origin looking along +z without a boat.
Frame BoatFrame() {
    if (g_Angler != nullptr) return g_Angler->frame;
    Frame frame;
    frame.position.Set(0.0f, 0.0f, 0.0f);
    return frame;
}

// One cry timer for the whole flock.
Timer g_CryTimer;

}  // namespace

void RandomUnitVector(Vec3& out) {
    out.x = SignedRandom();
    out.y = SignedRandom();
    out.z = SignedRandom();
    out.Normalize();
}

OcBird::OcBird() {
    const Frame boat = BoatFrame();
    frame.position = Vec3Add(boat.position, Vec3Scale(boat.Forward(), kStartAhead));
    // The height must be set before PickTarget(), which compares it with a target 4 to 8 high;
    // from 20 the bird starts by gliding down.
    frame.position.y = kStartHeight;
    SetName("BIRD");
    PickTarget();
    scale = 1.8f + 0.2f * SignedRandom();
}

OcBird::~OcBird() = default;

void OcBird::AfterLoad() {
    if (!keyframes) return;
    firstFrame = keyframes->startFrame;
    lastFrame = keyframes->endFrame;
}

void OcBird::PickTarget() {
    const Frame boat = BoatFrame();
    Vec3 u;
    RandomUnitVector(u);
    const float k = UnitRandom() * kTargetRadius;
    // The random offset's height is overwritten on the next line, so it moves the target by at
    // most 5 on the level.
    target = Vec3Add(Vec3Sub(boat.position, Vec3Scale(boat.Forward(), kTargetAstern)), Vec3Scale(u, k));
    target.y = 4.0f + UnitRandom() * 4.0f;
    loop = target.y < frame.position.y ? 0 : 1;
    speed = 0.3f + 0.15f * SignedRandom();
}

bool OcBird::Steer() {
    bool arrived = false;
    const Vec3 difference = Vec3Sub(target, frame.position);
    Vec3 level = difference;
    level.y = 0.0f;
    const float d = level.Length();
    // The distance and direction were measured before the jump and still serve for the rest of
    // this call.
    if (d > kJumpDistance) {
        const Frame boat = BoatFrame();
        frame.position = Vec3Add(boat.position, Vec3Scale(boat.Forward(), kJumpAhead));
        frame.position.y = kStartHeight;
    }
    if (d > kHurryDistance) {
        speed = std::fmin(speed + 0.01f, kMaxSpeed);
    } else if (d < kArriveDistance) {
        arrived = true;
    }
    // A dot product above 0.6 means the target lies within about 53 degrees of straight ahead. The
    // bird then bends 4 percent of the way towards it, and otherwise turns by a fixed 5 degrees,
    // or 910 angle units.
    if (Vec3Dot(frame.Forward(), level.Normalized()) > 0.6f) {
        Vec3 forward;
        Vec3Lerp(frame.Forward(), difference.Normalized(), 0.04f, forward);
        frame.Forward() = forward;
        frame.axes.Orthonormalize();
        turnStep = -turnStep;
    } else {
        frame.Yaw(static_cast<int>(turnStep * kAngleUnitsPerDegree));
    }
    frame.MoveForward(speed);
    if (frame.position.y < kMinHeight) {
        frame.position.y = kMinHeight;
        // Touching the height floor counts as arriving, so Update() picks a higher target and the
        // bird climbs away.
        arrived = true;
    }
    return arrived;
}

void OcBird::Animate() {
    if (!keyframes) return;
    if (stepTimer.ExpiredRestart(static_cast<uint32_t>(stepInterval))) {
        currentFrame += animSpeed;
        endOfRange = 0;
        if (currentFrame < firstFrame) currentFrame = firstFrame;
        if (currentFrame > lastFrame) {
            currentFrame = loop ? firstFrame : lastFrame;
            endOfRange = 1;
        }
    }
    keyframes->SetFrame(currentFrame);
    keyframes->Evaluate();
}

int32_t OcBird::Update() {
    Animate();
    if (Steer()) {
        PickTarget();
    } else if (retargetTimer.ExpiredRestart(static_cast<uint32_t>(UnitRandom() * 3000.0f))) {
        PickTarget();
    }
    // The scale goes into this matrix and not into the frame, whose axes Steer() needs at unit
    // length.
    Mat4 placement = frame.ToMat4();
    placement.Scale(scale, scale, scale);
    Transform(placement);
    if (keyframes) keyframes->ApplyMorph();
    if (g_Underwater) {
        hidden = 1;
    } else {
        hidden = 0;
        // The first bird to find the shared timer expired cries and restarts it, so a larger flock
        // does not cry in chorus. The wait is 3000 to 12999 ms.
        if (g_CryTimer.ExpiredRestart(static_cast<uint32_t>(rand() % 10000 + 3000)))
            OC_PlayEffect(kGullCryEffect, 0);
    }
    return 0;
}
