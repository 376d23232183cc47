/*
 * Simulates one fish from its hidden wait to the fight on the line. Update picks a decision
 * routine by state (Hidden, Roam, Approach, Fight), RunBehaviour calls it when a new choice is
 * due, and the chosen swim or jump then moves the frame step by step towards target. A bite in
 * BiteTest turns Approach into Fight, and distance from the angler sends an unhooked fish back to
 * Hidden. Species data is copied into the fish by SetSpecies, while each Respawn draws a new
 * length that also sets scale, weight and endurance. Movement is counted per step, not per second,
 * and only the timers use real time.
 */
#include "oc/fish/OcFish.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "LIBWIN/engine/anim/KeyframeSet.h"
#include "LIBWIN/engine/line/LineObject.h"
#include "LIBWIN/engine/mesh/MeshBase.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/World.h"
#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/log/Diagnostic.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFishMesh.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/particles/OcParticles.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/crt.h"

// Height of the line's far end. It is one value for the whole program, kept between steps so that
// AttachLine can lower it gradually.
float LureY = 0.0f;

namespace {

constexpr int kSplashEffect = 7;
constexpr float kDefaultFarDistance = 100.0f;
constexpr float kHideDistance = 100.0f;

// rand() / 32767: 0 to 1.
float Random01() {
    return static_cast<float>(rand()) / 32767.0f;
}

// (rand() - 16383) / 16383: -1 to just above 1.
float RandomSigned() {
    return static_cast<float>(rand() - 16383) / 16383.0f;
}

float FarDistance() {
    return g_Camera ? g_Camera->farDistance : kDefaultFarDistance;
}

bool AnyRequest() {
    return g_GameScreens != nullptr && g_GameScreens->AnyRequest();
}

Vec3 Horizontal(const Vec3& v) {
    return Vec3{v.x, 0.0f, v.z};
}

}  // namespace

OcFish::OcFish() {
    sinkSpeed = 0.0f;
    // A new fish stays away for 8 to 20 seconds.
    WaitHidden(static_cast<uint32_t>(rand() % 13 + 8) * 1000u);
    hooked = 0;
    held = 0;
    decide = 1;
    turnStep = 5.0f;
    surfacePhase = 0.0f;
    currentSpeed = 0.0f;
    deepCryDone = 0;

    // Without a particle list the fish has no spray; the spray methods test for that.
    if (g_ParticleList == nullptr) return;
    auto* emitter = new OcParticleEmitter();
    emitter->AllocParticles(2000);
    // The emitter starts idle. UpdateSprayDetail places it and sets it going when the fish breaks
    // the surface.
    emitter->stopped = 1;
    emitter->finished = 1;
    emitter->startSpeed = 0.105f;
    emitter->speedSpread = 0.04f;
    emitter->direction = Vec3{0.0f, 1.0f, 0.0f};
    emitter->angleSpreadY = 60.0f;
    emitter->angleSpreadX = 60.0f;
    emitter->emissionBase = 250;
    emitter->emissionRange = 100;
    emitter->lifeBase = 20;
    emitter->lifeRange = 8;
    emitter->secondCountBase = 20;
    emitter->secondCountRange = 10;
    emitter->startColour = Vec3{1.0f, 1.0f, 1.0f};
    emitter->startColourSpread = Vec3{0.0f, 0.0f, 0.0f};
    emitter->endColour = Vec3{0.3f, 0.5f, 0.7f};
    emitter->endColourSpread = Vec3{0.1f, 0.1f, 0.1f};
    emitter->gravity = Vec3{0.0f, -0.0095f, 0.0f};
    emitter->placement.SetIdentity();
    g_ParticleList->Add(emitter);
    spray = emitter;
}

OcFish::~OcFish() = default;

TriMesh* OcFish::CreateMesh() {
    auto* mesh = new OcFishMesh();
    AttachMesh(mesh);
    mesh->SetGroup(this);
    return mesh;
}

void OcFish::AfterLoad() {}

void OcFish::SetSpecies(int32_t id) {
    // An unknown species becomes species 0, which also counts as a shark below.
    if (id < 0 || id >= kFishSpeciesCount) id = 0;
    const OcFishSpecies& s = g_FishSpecies[id];
    speciesId = id;
    SetName(s.name);
    speed = s.speed;
    reserved = s.reserved;
    minWeight = s.minWeight;
    maxWeight = s.maxWeight;
    length = s.length;
    lengthRange = s.lengthRange;
    depth = s.depth;
    depthRange = s.depthRange;
    jumpBase = s.jumpBase;
    jumpRange = s.jumpRange;
    jumpChance = s.jumpChance;
    // Three pairs of first and last frame, indexed by range as 2 * range and 2 * range + 1 in
    // ChangeAnimation.
    for (int i = 0; i < 6; ++i) animationRanges[i] = s.animationRanges[i];
    mouthVertex = s.mouthVertex;
    // A third range starting on the same frame as the swim range means the model has no separate
    // one.
    canHang = s.animationRanges[0] != s.animationRanges[4] ? 1 : 0;
    shark = (id == 0 || id == 16 || id == 17) ? 1 : 0;
}

void OcFish::Init(int32_t species, World* targetWorld) {
    // Must come first: the model path, the mouth vertex test and Respawn all read species values.
    SetSpecies(species);
    decide = 1;
    frame.Forward() = RandomHorizontalDirection();
    frame.axes.Orthonormalize();
    stamina = 1.0f;
    airborne = 0;
    jumpKind = JumpKind::Leap;

    char path[OC_PATH_SIZE];
    OC_MakeObjectFilePath(g_FishModelFolders[speciesId], g_FishModelFiles[speciesId], path);
    const size_t used = std::char_traits<char>::length(path);
    // Appended only if the four characters and the terminating zero fit.
    if (used + 4 < sizeof path) std::snprintf(path + used, sizeof path - used, ".lmo");
    const int32_t result = targetWorld ? targetWorld->LoadModel(path, this, 3) : -1;
    // The line hangs on the mouth vertex of the first mesh: a model without it cannot be hooked.
    if (result < 1 || meshes.first == nullptr || meshes.first->vertexCount <= mouthVertex) {
        OC_LOG_ERROR("Loading mesh failed '%s'\n", path);
        std::exit(-1);
    }
    Respawn();
    ChangeAnimation(kSwimRange);
    animFrame = 0.0f;
    frameInterval = 0;
    frameStep = 4.0f;
}

Vec3 OcFish::RandomHorizontalDirection() {
    const float x = RandomSigned();
    const float z = RandomSigned();
    return Vec3{x, 0.0f, z}.Normalized();
}

Vec3 OcFish::RandomTurn(const Vec3& direction, int spread) {
    // spread is the full width, so the turn goes up to half of it either way: 14560 gives about 40
    // degrees to each side. The result is level and of unit length.
    const int angle = static_cast<int>(RandomSigned() * static_cast<float>(spread / 2));
    Vec3 turned = Horizontal(direction).Normalized();
    turned.Rotate(0, angle, 0);
    return turned;
}

void OcFish::Respawn() {
    // Starts from the table's length, not the current one, so sizes do not creep from one respawn
    // to the next.
    length = g_FishSpecies[speciesId].length + RandomSigned() * lengthRange;
    // About 15% of the draws (4915 of 32768) give an outsized fish. With a base of 2 and a range
    // of 0.5, lengths run from 1.5 to 2.5, or up to 3.25 with this factor.
    if (rand() < 4915) length *= 1.3f;
    // The radius is scaled in place on the next line, so the bounds have to be fresh or the factor
    // would compound.
    ComputeBounds();
    radius *= length;
    if (g_Angler != nullptr) {
        const Vec3 direction = RandomHorizontalDirection();
        // With the default far distance of 100 the fish appears 90 away, just inside the 100 at
        // which Update would hide it again. The direction is level, so it starts at the boat's
        // height and Swim takes it down.
        frame.position = Vec3Add(g_Angler->frame.position, Vec3Scale(direction, FarDistance() - 10.0f));
    } else {
        const float z = static_cast<float>(rand() % 100);
        const float y = -3.5f - static_cast<float>(rand() % 3);
        const float x = static_cast<float>(rand() % 100);
        frame.position.Set(x, y, z);
    }
}

float OcFish::Weight() const {
    const OcFishSpecies& s = g_FishSpecies[speciesId];
    const float lo = s.length - s.lengthRange;
    const float hi = s.length + s.lengthRange;
    // Place of the length within the species' normal span, with no upper limit so that outsized
    // fish exceed maxWeight. For a span of 1.5 to 2.5 and weights of 100 to 300, a length of 2
    // gives 160 and 3.25 gives 360.
    float t = hi > lo ? (length - lo) / (hi - lo) : 0.0f;
    if (t < 0.0f) t = 0.0f;
    return (minWeight + (maxWeight - minWeight) * t) * 0.8f;
}

void OcFish::WaitHidden(uint32_t ms) {
    hideTimer.Start(ms);
    state = FishState::Hidden;
    hidden = 1;
}

void OcFish::Unhook() {
    stamina = 1.0f;
    hooked = 0;
    held = 0;
    // The freed fish stays in the Fight state and keeps swimming by FightDecision. It leaves that
    // state when Update finds it more than 100 away and hides it.
    state = FishState::Fight;
}

void OcFish::StartAnimation(int range) {
    ChangeAnimation(range);
    animFrame = frameFirst;
}

// Changes the limits but not the current frame, so the movement routines can call it every step
// without restarting the cycle. Use StartAnimation to begin at the first frame.
void OcFish::ChangeAnimation(int range) {
    if (range < 0 || range > kHangRange) range = kSwimRange;
    frameFirst = animationRanges[2 * range];
    frameLast = animationRanges[2 * range + 1];
}

int32_t OcFish::Update() {
    AdvanceAnimation();
    // A hooked fish stops while a screen request is open, and a held one stops in any case.
    // Placement and line below still run, so it stays drawn and attached.
    frozen = ((hooked && AnyRequest()) || held) ? 1 : 0;
    if (frozen) {
        StopSpray();
        motion = FishMotion::Swim;
        currentSpeed = 0.0f;
    } else {
        if (g_Angler != nullptr) distance = Vec3Sub(g_Angler->frame.position, frame.position).Length();
        // A hooked fish is exempt, since hiding it would leave the angler with an invisible catch.
        if (state != FishState::Hidden && distance > kHideDistance && !hooked) {
            WaitHidden(static_cast<uint32_t>(rand() % 13 + 5) * 1000u);
        }
        switch (state) {
            case FishState::Hidden:
                if (hideTimer.Expired()) {
                    state = FishState::Roam;
                    Respawn();
                    hidden = 0;
                }
                break;
            case FishState::Roam:
                RunBehaviour(&OcFish::RoamDecision);
                // There is no way back from Approach to Roam except through Hidden, even if the
                // lure leaves the water.
                if (g_Angler != nullptr && g_Angler->lureInWater && distance < 25.0f)
                    state = FishState::Approach;
                break;
            case FishState::Approach:
                RunBehaviour(&OcFish::ApproachDecision);
                // Runs after the movement, so the bite is tested at the fish's new position.
                BiteTest();
                break;
            case FishState::Fight:
                RunBehaviour(&OcFish::FightDecision);
                StaminaTick();
                break;
        }
        const float anglerRadius = g_Angler ? g_Angler->radius : 0.0f;
        nearBoat = distance < anglerRadius + radius ? 1 : 0;
        if (nearBoat && !hooked) {
            // Passes under the hull: the target is put at least one body length down, for a length
            // of 2 between -2 and -7, and redrawn each step while the fish is near.
            target.y = -length - Random01() * 5.0f;
            if (frame.position.y > target.y) frame.position.y -= 0.01f;
        }
    }
    surfacePhase += currentSpeed * 0.07f;
    if (surfacePhase > 1.0f) surfacePhase = 0.0f;
    ApplyPlacement();
    if (hooked) AttachLine();
    return 0;
}

// Shows the current frame first and advances afterwards. Reaching the last frame wraps to the
// first, so the last one marks the end of the cycle.
void OcFish::AdvanceAnimation() {
    if (!keyframes) return;
    keyframes->SetFrame(animFrame);
    keyframes->Evaluate();
    if (frameTimer.ExpiredRestart(static_cast<uint32_t>(frameInterval))) {
        animFrame += frameStep;
        if (animFrame >= frameLast) animFrame = frameFirst;
    }
}

void OcFish::ApplyPlacement() {
    // Without keyframes nothing rebuilds the model matrices each step, so they
    // start from identity instead of compounding.
    if (!keyframes) {
        for (MeshBase* mesh = meshes.first; mesh; mesh = mesh->next) mesh->model.SetIdentity();
    }
    Mat4 m = frame.ToMat4();
    // The same length that sets the weight sets the drawn size.
    const float scale = length * 0.8f;
    m.Scale(scale, scale, scale);
    Transform(m);
    if (keyframes) keyframes->ApplyMorph();
}

void OcFish::AttachLine() {
    if (meshes.first == nullptr) return;
    Vec3 mouth = meshes.first->GetVertexPosition(mouthVertex);
    // Keeps the stored height from staying above a fish that has gone deeper.
    if (frame.position.y < LureY) LureY = frame.position.y;
    const Vec3 fromAngler = g_Angler ? Vec3Sub(frame.position, g_Angler->frame.position) : Vec3{0, 0, 0};
    // Far out, and not in the fish view, the line end is lowered below a fish near the surface. At
    // distance 90 the floor is -3: from -1 the end goes to -1.4, -1.8 and so on down to -3. A
    // mouth already deeper than that is used as it is.
    if (g_CameraMode != kCameraFollowFish && Horizontal(fromAngler).Length() > FarDistance() - 20.0f) {
        LureY -= 0.4f;
        if (LureY < -distance / 30.0f) LureY = -distance / 30.0f;
        if (LureY > mouth.y) LureY = mouth.y;
        mouth.y = LureY;
    } else {
        LureY = mouth.y;
    }
    if (g_MessageFont) g_MessageFont->Printf("LureY %f\n", mouth.y);
    mouthPoint = mouth;
    if (g_Angler && g_Angler->lineSegments[0] && g_Angler->lineSegments[0]->positions.size() >= 2) {
        // Point 1 of the first segment is the end at the fish.
        g_Angler->lineSegments[0]->positions[1] = mouth;
    }
}

// Each state passes its own decision routine, which sets target, speedBonus and decisionTimer and
// may start a jump. Swim is preset, so a routine that only picks a target need not set motion.
void OcFish::RunBehaviour(void (OcFish::*decision)()) {
    if (decide) {
        decide = 0;
        motion = FishMotion::Swim;
        (this->*decision)();
    }
    // Stays true for motions without a step routine, so that they lead to a new decision at the
    // next step.
    bool done = true;
    switch (motion) {
        case FishMotion::Swim:
            done = Swim();
            break;
        case FishMotion::Jump:
            if (jumpKind == JumpKind::Leap) {
                done = Leap();
            } else if (jumpKind == JumpKind::TailWalk) {
                done = TailWalk();
            }
            break;
        case FishMotion::Still:
            break;
    }
    // The timer also ends a motion that never reaches its target, and can cut a jump short.
    if (done || decisionTimer.Expired()) decide = 1;
}

void OcFish::RoamDecision() {
    // At most a 2% chance per decision, falling with stamina. Here jumpChance only tells whether
    // the species jumps at all.
    if (!nearBoat && Random01() < stamina * 0.02f && jumpChance > 0.0001f) {
        motion = FishMotion::Jump;
        jumpKind = JumpKind::Leap;
        // jumpKind must be set before this call, because StartJump chooses target and apex by it.
        StartJump();
    } else {
        PickSwimTarget((rand() & 1) ? SwimPattern::PastLureNarrow : SwimPattern::PastLureWide);
    }
    speedBonus = stamina * 0.13f * Random01();
    decisionTimer.Start(static_cast<uint32_t>(rand() % 7 + 3) * 1000u);
}

void OcFish::ApproachDecision() {
    if (Random01() < stamina * 0.015f && jumpChance > 0.0001f && !nearBoat) {
        motion = FishMotion::Jump;
        jumpKind = JumpKind::Leap;
        StartJump();
    } else {
        SwimPattern pattern = SwimPattern::PastLureWide;
        const bool anotherOn = g_Angler != nullptr && g_Angler->hookedFish != nullptr;
        const float boatSpeed = g_Angler ? g_Angler->speed : 0.0f;
        // While another fish is on the line this one keeps to the wide passes. Otherwise sharks go
        // for the lure of a nearly still boat in two of three draws, and other species do so for a
        // moving boat.
        if (anotherOn) {
            pattern = SwimPattern::PastLureWide;
        } else if (boatSpeed < 0.1f) {
            if (shark) pattern = (rand() % 3 != 0) ? SwimPattern::AtLure : SwimPattern::PastLureNarrow;
        } else if (shark) {
            pattern = (rand() % 3 != 0) ? SwimPattern::PastLureNarrow : SwimPattern::PastLureWide;
        } else {
            pattern = (rand() % 3 != 0) ? SwimPattern::AtLure : SwimPattern::PastLureNarrow;
        }
        PickSwimTarget(pattern);
    }
    speedBonus = stamina * 0.1f * Random01();
    decisionTimer.Start(static_cast<uint32_t>(rand() % 5 + 3) * 1000u);
}

void OcFish::FightDecision() {
    const float jumpLimit = g_SoftwareRenderer ? 65.0f : 78.0f;
    // Species that practically never jump dive instead in about half of the decisions, as long as
    // stamina is above 0.4.
    if (jumpChance < 0.00001f && (rand() & 1) && stamina > 0.4f) {
        PickSwimTarget(SwimPattern::Dive);
        decisionTimer.Start(5000);
    } else if (!nearBoat && distance < jumpLimit && Random01() < jumpChance * stamina && stamina > 0.25f) {
        // Allows the deep-water voice in Swim to sound once more after this jump.
        deepCryDone = 0;
        motion = FishMotion::Jump;
        jumpKind = (rand() % 2) ? JumpKind::TailWalk : JumpKind::Leap;
        StartJump();
        // Speed left from an earlier fall would otherwise pull the fish down during the rise.
        sinkSpeed = 0.0f;
        decisionTimer.Start(7000);
    } else {
        PickSwimTarget((rand() % 3 == 0) ? SwimPattern::PastLureNarrow : SwimPattern::PastLureWide);
        decisionTimer.Start(5000);
    }
    speedBonus = stamina * 0.1f * Random01();
}

void OcFish::PickSwimTarget(SwimPattern pattern) {
    swimPattern = pattern;
    const float r = Random01();
    const Vec3 lure = g_Angler ? g_Angler->lurePosition : frame.position;
    const float toLure = Vec3Sub(lure, frame.position).Length();
    switch (pattern) {
        case SwimPattern::AtLure:
            target = lure;
            break;
        case SwimPattern::PastLureNarrow:
            // Aims beyond the lure by the fish's own distance to it plus up to 15, within 40
            // degrees of its heading; the wide form uses up to 35 and 50 degrees. The fish thus
            // passes by instead of stopping there.
            target = Vec3Add(lure, Vec3Scale(RandomTurn(frame.Forward(), 14560), r * 15.0f + toLure));
            break;
        case SwimPattern::PastLureWide:
        case SwimPattern::Dive:
            target = Vec3Add(lure, Vec3Scale(RandomTurn(frame.Forward(), 18200), r * 35.0f + toLure));
            break;
    }
    if (pattern == SwimPattern::Dive) {
        target.y = -15.0f - 10.0f * r;
    } else {
        // Applies to AtLure too: the fish takes the lure's place on the map but keeps its species'
        // depth.
        target.y = depth + depthRange * (r - 0.5f);
    }
    // Longer fish keep lower. With depth -5, depthRange 4 and r = 0.75 the height is -4, and a
    // length of 3 makes it -5.
    target.y += 0.5f - length / 2.0f;
}

bool OcFish::Swim() {
    Vec3& position = frame.position;
    const float y = position.y;
    ChangeAnimation(kSwimRange);
    float s;
    // Out of the water the fish falls faster each step. Just under the surface it is also steered
    // to y = -1, and deeper down the fall speed runs out again by 0.01 a step.
    if (y > 0.8f) {
        sinkSpeed += 0.03f;
        s = 0.1f;
    } else if (y > -0.3f) {
        sinkSpeed += 0.03f;
        target = Vec3Add(position, Vec3Scale(frame.Forward(), 8.0f));
        target.y = -1.0f;
        s = 0.1f;
    } else {
        if (sinkSpeed > 0.0f) sinkSpeed -= 0.01f;
        s = speed + speedBonus;
    }
    if (y <= -0.5f || y >= 0.5f) StopSpray();

    const Vec3 to = Vec3Sub(target, position);
    const Vec3 h = Horizontal(to);
    const float horizontalLength = h.Length();
    // Within about 53 degrees of the target the heading blends in by 4% a step; otherwise the fish
    // yaws by a fixed 5 degrees. The sign flips on each blended step, so the next sharp turn may
    // go either way.
    if (Vec3Dot(frame.Forward(), h.Normalized()) > 0.6f) {
        Vec3Lerp(frame.Forward(), to.Normalized(), 0.04f, frame.Forward());
        frame.axes.Orthonormalize();
        turnStep = -turnStep;
    } else {
        frame.Yaw(static_cast<int>(turnStep * 182.0f));
    }
    position.y -= sinkSpeed;
    if (hooked) {
        // Below 0.4 a hooked fish slows by its stamina: at 0.2 it keeps a fifth of its speed.
        if (stamina < 0.4f) s *= stamina;
        if (!deepCryDone && position.y < -25.0f) {
            deepCryDone = 1;
            OC_PlayVoice(34);
        }
    }
    // The swimming cycle follows the speed, and short fish beat faster: length 1 adds 1 frame per
    // step, length 4 adds 0.25.
    frameStep = s * 10.0f + 1.0f / length;
    currentSpeed = s;
    frame.MoveForward(s);
    // Arrival is judged on the level distance alone, so a target at another depth still counts as
    // reached.
    return horizontalLength < 10.0f;
}

void OcFish::StartJump() {
    const float r = Random01();
    if (hooked) {
        spinning = 1;
        spinAngle = 0;
        // Up to 4 degrees either way per step; only a hooked fish spins.
        spinStep = static_cast<int16_t>(static_cast<int>(RandomSigned() * 4.0f * 182.0f));
    } else {
        spinning = 0;
    }
    const Vec3 dir = Horizontal(frame.Forward()).Normalized();
    if (jumpKind == JumpKind::Leap) {
        target = Vec3Add(frame.position, Vec3Scale(dir, r * 7.0f + speed * 37.0f));
        // Height scales with speed and stamina, so a tired fish leaps lower. The same draw r sets
        // both length and height of the leap.
        apex = (r * jumpRange + jumpBase) * speed * stamina;
        target.y = apex;
    } else {
        // A tail walk first heads straight up; TailWalk picks points ahead once the fish is out.
        target = frame.position;
        apex = r * 10.0f * (r * jumpRange + jumpBase) * stamina * 20.0f;
        target.y = apex;
    }
}

void OcFish::Spin() {
    // The angle grows by spinStep and is then applied as a further turn, so the spin speeds up: a
    // step of 100 turns by 100, 200, then 300. The 16-bit value wraps at a full circle.
    spinAngle = static_cast<int16_t>(spinAngle + spinStep);
    frame.Rotate(0, 0, spinAngle);
}

bool OcFish::Leap() {
    Vec3& position = frame.position;
    const Vec3 to = Vec3Sub(target, position).Normalized();
    const float y = position.y;
    bool done = false;
    if (y <= -0.9f || y >= 0.8f) {
        StopSpray();
    } else {
        UpdateSprayDetail();
    }
    // Past the apex the target moves to a point ahead and 5 under water, and airborne starts the
    // fall. The leap ends once the fish is below -1.
    if (y > apex) {
        target = Vec3Add(position, Vec3Scale(frame.Forward(), 5.0f));
        target.y = -5.0f;
        airborne = 1;
        OC_PlayEffect(kSplashEffect, 0);
    }
    if (airborne) {
        if (y < 0.5f) UpdateSprayDetail();
        if (y < -1.0f) {
            airborne = 0;
            done = true;
        }
        // The fall speed is not cleared at the end of a leap; Swim lets it run out, which carries
        // the fish on down.
        sinkSpeed += 0.005f;
        position.y -= sinkSpeed;
    }
    float s = speed;
    if (y > -0.8f) s *= 1.5f;
    ChangeAnimation(kSwimRange);
    frameStep = s * 10.0f;
    // Faster fish steer harder: a speed of 0.3 gives a blend of 0.08 per step.
    Vec3Lerp(frame.Forward(), to, s * 0.26666665f, frame.Forward());
    frame.axes.Orthonormalize();
    currentSpeed = s;
    frame.MoveForward(s);
    if (y > 0.5f && spinning) Spin();
    return done;
}

bool OcFish::TailWalk() {
    Vec3& position = frame.position;
    const Vec3 to = Vec3Sub(target, position).Normalized();
    const float y = position.y;
    if (y <= -0.6f || y >= 0.8f) {
        StopSpray();
    } else {
        UpdateSprayDetail();
    }
    if (y > 0.8f) {
        // Redrawn every step above 0.8, which makes the fish waver, while the growing sinkSpeed
        // below brings it back down.
        const float ahead = 10.0f + 10.0f * Random01();
        target = Vec3Add(position, Vec3Scale(frame.Forward(), ahead));
        target.y = 5.0f * Random01();
        // airborne is set from 0.8 on, so the sounds come only if the first step above 0.8 already
        // ends above 0.93.
        if (!airborne && y > 0.93f && length > 1.8f && distance < 50.0f) {
            OC_PlayEffect(kSplashEffect, 0);
            OC_PlayVoiceIfIdle(20 + rand() % 8);
        }
        airborne = 1;
    }
    if (airborne) {
        if (y < 0.5f) UpdateSprayDetail();
        if (y < -1.0f) {
            airborne = 0;
            sinkSpeed = 0.0f;
            return true;
        }
        sinkSpeed += 0.02f;
        position.y -= sinkSpeed;
    }
    const float s = speed;
    if (y > -0.8f) {
        ChangeAnimation(kTailWalkRange);
        frameStep = 2.0f;
        // The frame may still belong to the swim range, so it is brought into the new one.
        if (animFrame < frameFirst || animFrame > frameLast) animFrame = frameFirst;
    } else {
        ChangeAnimation(kSwimRange);
        frameStep = s * 10.0f;
    }
    Vec3Lerp(frame.Forward(), to, 0.04f, frame.Forward());
    frame.axes.Orthonormalize();
    currentSpeed = s;
    frame.MoveForward(s);
    if (y > 0.5f && spinning) Spin();
    return false;
}

void OcFish::StopSpray() {
    if (spray) spray->finished = 1;
}

void OcFish::UpdateSprayDetail() {
    if (spray == nullptr) return;
    Vec3 origin = frame.position;
    origin.y -= 0.2f;
    if (frame.Forward().y > 0.0f) origin.AddAssign(Vec3Scale(frame.Forward(), 0.4f));
    spray->origin = origin;
    spray->axisA = frame.Right();
    spray->spreadA = length * 0.07f;
    spray->axisB = WorldUp;
    spray->spreadB = length * 0.1f;
    spray->axisC = frame.Forward();
    spray->spreadC = length * 0.1f;
    // Emission thins out with the camera's distance to save particles: a base of 200 below 20, 30
    // at 50 and 3 from 80 on. Without a camera the full amount is used.
    const float cameraDistance = g_Camera ? Vec3Sub(g_Camera->frame.position, frame.position).Length() : 0.0f;
    if (cameraDistance < 20.0f) {
        spray->emissionBase = 200;
        spray->emissionRange = 80;
    } else if (cameraDistance < 40.0f) {
        spray->emissionBase = 150;
        spray->emissionRange = 40;
    } else if (cameraDistance < 80.0f) {
        spray->emissionBase = 30;
        spray->emissionRange = 10;
    } else {
        spray->emissionBase = 3;
        spray->emissionRange = 2;
    }
    spray->Reset();
}

void OcFish::BiteTest() {
    if (g_Angler == nullptr) return;
    // Species 15 shares the sharks' bait rule without being marked as a shark: a bait number above
    // 4 keeps them all from biting.
    const bool sharkBait = shark || speciesId == 15;
    if (sharkBait && g_GameScreens != nullptr && g_GameScreens->GetBait() > 4) return;
    if (!g_Angler->CanBite(frame.position)) return;
    g_Angler->HookFish(this);
    g_FightMusic = 0;
    OC_PlayBgm(0, 0);
    OC_PlayVoice(6 + rand() % 4);
    // A new fight starts its count of second winds from zero.
    runs = 0;
    state = FishState::Fight;
}

void OcFish::StaminaTick() {
    if (staminaTimer.ExpiredRestart(1000)) {
        const float drag = g_Angler ? g_Angler->dragForce : 0.0f;
        // Loss per second: a drag of 2 and a length of 2 give 0.011 + 0.006 = 0.017, so a fresh
        // fish needs about 55 seconds to reach the floor of 0.08. Long fish tire more slowly.
        stamina -= drag * 0.0055f + 0.012f / length;
        if (stamina < 0.08f) {
            stamina = 0.08f;
            // An exhausted fish within 45 of the angler gathers itself for 3 to 5.5 seconds. The
            // run is counted here, when the wait starts.
            if (distance < 45.0f && !runTimer.running) {
                runTimer.Start(3000u + static_cast<uint32_t>(rand() % 2500));
                ++runs;
            }
        }
    }
    // A second wind, for fish of length 1.5 or more. At length 2 the limit is 6, so runs 1 to 5
    // restore stamina and later ones do not.
    if (static_cast<float>(runs) < 3.0f * length && runTimer.running && runTimer.Expired() &&
        length >= 1.5f) {
        stamina = 0.6f;
    }
}
