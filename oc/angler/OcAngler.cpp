/*
 * Runs the angler, his boat, rod and line as a state machine that Update advances one step at a
 * time. A state change made during a step is noticed by the next Update, which calls EnterState
 * once before RunState. RunState moves the boat and the animation; only then is the pose
 * transformed by the boat's frame, the rod guides read from the posed mesh and the line laid
 * through them, so this order must stay. Cast, EndSession and SilentReset spread their work over
 * several steps and return true when done. Fish come in through CanBite and HookFish and leave
 * through DropFish or TakeLineIn.
 */
#include "oc/angler/OcAngler.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "LIBWIN/engine/anim/KeyframeSet.h"
#include "LIBWIN/engine/line/LineObject.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/MeshBase.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/World.h"
#include "LIBWIN/input/Input.h"
#include "LIBWIN/log/Diagnostic.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/panels/OcPanels.h"
#include "oc/particles/OcParticles.h"
#include "oc/scenery/OcSea.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/shell/OcPaths.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/crt.h"

namespace {

constexpr int kReelEffect = 4;
constexpr int kEngineEffect = 3;
constexpr float kStartSpread = 20.0f;
constexpr float kWaterline = 1.2f;  // the model's keel below its origin
constexpr float kCastDistance = 30.0f;

// (rand() - 16383) / 16383
float SignedRandom() {
    // With rand() from 0 to 32767 this gives -1 to just above 1.
    return static_cast<float>(rand() - 16383) / 16383.0f;
}

// Without game screens nothing counts as requested, so play simply goes on.
bool AnyRequest() {
    return g_GameScreens != nullptr && g_GameScreens->AnyRequest();
}

bool IsRequested(int kind) {
    return g_GameScreens != nullptr && g_GameScreens->IsRequested(kind);
}

// Each control has two key codes, and either one is enough.
bool KeyHeld(int a, int b) {
    return g_Keyboard != nullptr && (g_Keyboard->KeyDown(a) || g_Keyboard->KeyDown(b));
}

void Show(MeshBase* mesh) {
    if (mesh) mesh->flags &= ~MeshBase::kHidden;
}

void Hide(MeshBase* mesh) {
    if (mesh) mesh->flags |= MeshBase::kHidden;
}

// A 16-bit table angle from a float: truncated toward zero, low 16 bits kept.
// Far-off or non-finite arguments wrap instead of overflowing the integer.
int TableAngle(float value) {
    // The sine and cosine tables are indexed with this, so it must land in 0 to 65535: 70000 gives
    // 4464, and -1.5 is cut to -1 and gives 65535.
    if (!std::isfinite(value)) return 0;
    const double wrapped = std::fmod(static_cast<double>(value), 65536.0);
    return static_cast<int>(static_cast<int64_t>(wrapped) & 0xFFFF);
}

// Moves the camera only and leaves its direction alone. The offsets follow the boat's axes except
// the height, which uses the world's up.
void PlaceGameCamera(const Frame& boat) {
    if (g_Camera == nullptr) return;
    Vec3 p = boat.position;
    p.AddAssign(Vec3Scale(boat.Forward(), 50.0f));
    p.AddAssign(Vec3Scale(boat.Right(), 9.0f));
    p.AddAssign(Vec3Scale(WorldUp, 2.0f));
    g_Camera->frame.position = p;
}

}  // namespace

// A boat at rest gives 11000 - 3000 = 8000 and a speed of 0.28 gives 16000; reverse sounds like
// forward because the sign is dropped.
int EngineFrequency(float speed) {
    return 11000 + static_cast<int>(std::fabs(speed) / 0.28f * 8000.0f - 3000.0f);
}

// The height is a sine along x times a cosine along z, so it stays within 0.6 of the amplitude.
// Table angles wrap at 65536, so the pattern repeats after 65536 / 14560, about 4.5 cells. A cell
// of 0 is refused because it is the divisor.
float WaveHeightAt(float x, float z) {
    if (g_Sea == nullptr || g_Sea->cell == 0.0f) return 0.0f;
    const float c = g_Sea->cell;
    const float p = static_cast<float>(g_Sea->phase & 0xFFFF);
    return SineTable[TableAngle(p + x / c * 14560.0f)] * CosineTable[TableAngle(p + z / c * 14560.0f)] *
           g_Sea->amplitude * 0.6f;
}

OcAngler::OcAngler(int32_t boat, World* targetWorld, int32_t loadFlag) : boatIndex(boat) {
    // Vertex numbers within the rod mesh, in guide order; HasAllParts checks them against the
    // loaded mesh.
    static constexpr int32_t kRodGuideVertices[kLineSegments] = {51, 48, 45, 42, 39, 36, 28};
    for (int i = 0; i < kLineSegments; ++i) rodVertices[i] = kRodGuideVertices[i];
    CreateLineSegments();
    SetName("ANGLER");
    StartAnimation(0, kAnimLoop, 1.0f);

    // An unknown boat borrows the first boat's folder and file just to have a path for the log;
    // nothing is loaded for it and the program ends below. After that check boatIndex is a valid
    // table index.
    const bool knownBoat = boatIndex >= 0 && boatIndex < kBoatCount;
    char folder[16];
    std::snprintf(folder, sizeof folder, "%dsm", (knownBoat ? boatIndex : 0) + 1);
    char path[OC_PATH_SIZE];
    OC_MakeObjectFilePath(folder, g_BoatSpecs[knownBoat ? boatIndex : 0].modelFile, path);
    const int32_t result =
        (knownBoat && targetWorld != nullptr) ? targetWorld->LoadModel(path, this, loadFlag ? 2 : 3) : -1;
    // A model that lacks a part the angler moves, or a keyframe set, cannot be played.
    if (result < 1 || !HasAllParts()) {
        OC_LOG_ERROR("Loading Angler failed '%s'\n", path);
        std::exit(-1);
    }
    // Saved now so that RestoreBody puts back the model's own flags even if HideBody has not run.
    for (int i = 0; i < kBodyPartCount; ++i) bodyFlags[i] = bodyParts[i]->flags;

    // z is drawn before x; swapping the draws would change the start position a given random seed
    // leads to.
    const float rz = SignedRandom();
    const float rx = SignedRandom();
    frame.position.Set(rx * kStartSpread, g_DeckHeights[boatIndex] - kWaterline, rz * kStartSpread);
    PlaceGameCamera(frame);
    ResetLure();
    CreateLureSplash();
}

// Makes an angler without loading a model, creating line segments or placing the camera, at a
// fixed height and a random spot.
OcAngler::OcAngler(int32_t) {
    const float rz = SignedRandom();
    const float rx = SignedRandom();
    frame.position.Set(rx * kStartSpread, 1.8f, rz * kStartSpread);
    // Like every object of the world it belongs to the game's world, which deletes it.
    if (g_World != nullptr) g_World->AddGroup(this);
}

OcAngler::~OcAngler() = default;

void OcAngler::CreateLineSegments() {
    for (LineObject*& segment : lineSegments) {
        segment = new LineObject();
        for (int end = 0; end < 2; ++end) segment->colours[end] = VertexColour{0.5f, 0.6f, 0.9f, 0.0f};
        segment->colour = 223;
        AttachMesh(segment);
    }
}

// Looks up the parts by name after the base class has finished its own loading. One missing name
// does not stop the search; it sets partsMissing, which HasAllParts turns into a refusal of the
// model.
void OcAngler::AfterLoad() {
    ObjectGroup::AfterLoad();
    partsMissing = false;
    auto find = [this](const char* partName) {
        MeshBase* mesh = FindMesh(partName);
        if (mesh == nullptr) partsMissing = true;
        return mesh;
    };
    static constexpr const char* kArmsA[4] = {"ARM", "ARM2", "ARM3", "HAND"};
    static constexpr const char* kArmsB[4] = {"ARM11", "ARM22", "ARM33", "HAND2"};
    for (int i = 0; i < 4; ++i) {
        armA[i] = find(kArmsA[i]);
        armB[i] = find(kArmsB[i]);
    }
    for (int i = 0; i < kBodyPartCount; ++i) bodyParts[i] = find(g_BodyPartNames[i]);
    rodMesh = find("ANGLE1");
    manBody = find("MANBODY");
    capHand = find("CAPHAND");
    ship = find("SHIP");
    shipBot = find("SHIPBOT");
    shipHalf = find("SHIPHALF");
    shipHalf2 = find("SHIPHALF2");
    for (int i = 0; i < kBaitCount; ++i) {
        char baitName[16];
        // Bait index 0 is the mesh "BAIT1". All baits start hidden, and Update shows the chosen
        // one during the cast.
        std::snprintf(baitName, sizeof baitName, "BAIT%d", i + 1);
        baits[i] = find(baitName);
        Hide(baits[i]);
    }
}

// Guards what later code reads unchecked: UpdateRodGuides asks the rod mesh for these vertices
// without testing them again.
bool OcAngler::HasAllParts() const {
    if (partsMissing || rodMesh == nullptr || manBody == nullptr || keyframes == nullptr) return false;
    for (int32_t index : rodVertices) {
        if (index < 0 || index >= rodMesh->vertexCount) return false;
    }
    // The camera reads the body's vertex 0.
    return manBody->vertexCount > 0;
}

int32_t OcAngler::Update() {
    if (hidden) return 0;
    if (AnyRequest()) OC_StopEffect(kReelEffect);
    // Leaving before the state comparison keeps a pending state change, so its EnterState still
    // runs once the menu closes.
    if (IsRequested(0)) return 0;  // the play menu pauses play

    const bool entry = state != previousState;
    previousState = state;
    // The line is shown by default on each step; the states that want it hidden hide it again in
    // RunState.
    SetLineHidden(false);
    posed = false;
    if (entry) EnterState(state);
    RunState(state);

    // A step that did not run the animation still rebuilds the pose: the
    // frame matrix multiplies into the parts' model matrices, which would
    // otherwise compound from step to step.
    if (keyframes && !posed) {
        keyframes->SetFrame(currentFrame);
        keyframes->Evaluate();
    }
    Transform(frame.ToMat4());
    if (keyframes) keyframes->ApplyMorph();

    // The guides must be read after the transform, or the line would hang where the rod was one
    // step ago.
    UpdateRodGuides();
    UpdateLine();
    if (state != kAnglerFishOn) OC_StopEffect(kReelEffect);
    if (state == kAnglerCast && g_GameScreens != nullptr) {
        const int bait = g_GameScreens->GetBait();
        // A bait number outside the list hides them all.
        for (int i = 0; i < kBaitCount; ++i) (i == bait ? Show : Hide)(baits[i]);
    }
    return 0;
}

void OcAngler::EnterState(int32_t s) {
    switch (s) {
        case kAnglerCruise:
            StartAnimation(0, kAnimHold, 1.0f);
            if (g_DragPanel) {
                g_DragPanel->hidden = 0;
                g_DragPanel->SetState(OcDragPanel::kNormal);
            }
            ResetView();
            OC_SurfaceSounds();
            break;
        case kAnglerTrolling:
            g_CameraMode = kCameraFight;
            break;
        case kAnglerFishOn:
            if (g_AnglerPanel) g_AnglerPanel->reeledIn = 0;
            break;
        case kAnglerSessionEnd:
            if (g_GameScreens) g_GameScreens->Request(3, 0, 0, 7.0f);
            // TakeLineIn sets the state to cruise, so it is put back here; otherwise the session
            // end would be dropped before RunState could wait for its screen.
            TakeLineIn();
            state = kAnglerSessionEnd;
            break;
        default:
            break;
    }
}

// Receives the state as it was when the step began; an assignment to state here takes effect with
// the next Update.
void OcAngler::RunState(int32_t s) {
    switch (s) {
        case kAnglerCruise:
            SetLineHidden(true);
            StepAnimation();
            MoveBoat();
            break;
        case kAnglerCast:
            if (Cast()) state = kAnglerTrolling;
            StepAnimation();
            MoveBoat();
            break;
        case kAnglerTrolling:
            if (g_Underwater && hookedFish == nullptr) SetLineHidden(true);
            StepAnimation();
            MoveBoat();
            Fight();
            break;
        case kAnglerFishOn: {
            // The timer is static and so shared by all anglers. Each expiry adds one to
            // secondsHooked, however late the step comes.
            static Timer secondTimer;
            if (secondTimer.ExpiredRestart(1000)) ++secondsHooked;
            StepAnimation();
            MoveBoat();
            Fight();
            break;
        }
        case kAnglerLanding:
            if (Land()) state = kAnglerCruise;
            StepAnimation();
            break;
        case kAnglerLineLost:
            if (LoseLine()) state = kAnglerCruise;
            StepAnimation();
            break;
        case kAnglerFishEscaped:
            if (LoseFish()) state = kAnglerCruise;
            StepAnimation();
            break;
        case kAnglerSessionEnd:
            // EndSession does not start until request 3 is gone, and is then called on each step
            // until it returns true.
            if (!IsRequested(3) && EndSession()) state = kAnglerCruise;
            break;
        case kAnglerSilentReset:
            if (SilentReset()) state = kAnglerCruise;
            StepAnimation();
            break;
        default:
            break;
    }
}

void OcAngler::SetLineHidden(bool hide) {
    for (LineObject* segment : lineSegments) {
        if (segment) segment->hidden = hide ? 1 : 0;
    }
}

// Answers whether a fish at this position may take the lure: no screen open, the line trolling,
// the bite timer run out and the lure less than 3 units away. A yes also turns facing to the
// reverse of the boat's forward direction.
bool OcAngler::CanBite(const Vec3& position) {
    if (AnyRequest() || state != kAnglerTrolling || !biteTimer.Expired()) return false;
    if (Vec3Sub(position, lurePosition).Length() >= 3.0f) return false;
    facing = Vec3Negate(frame.Forward());
    return true;
}

// Needs a valid fish and keeps only a pointer to it. The fish-on state begins with the next
// Update.
void OcAngler::HookFish(OcFish* fish) {
    fish->hooked = 1;
    hookedFish = fish;
    secondsHooked = 0;
    state = kAnglerFishOn;
    StartAnimation(19, kAnimLoop, 1.0f);
}

// Asking again for the animation already selected, with the same loop flag and speed, restarts
// nothing and returns the end flag StepAnimation keeps. Callers can therefore repeat the same
// request on each step to poll for its end, as Cast does.
bool OcAngler::SelectAnimation(int n, bool loop, float animSpeed, bool restart) {
    if (n == animationNumber && static_cast<uint8_t>(loop) == loopFlag && animSpeed == animationSpeed) {
        return EndOfFrame != 0;
    }
    if (n < 0 || n >= kAnglerAnimationCount) n = 0;
    animationNumber = n;
    firstFrame = g_AnglerAnimations[n].first;
    lastFrame = g_AnglerAnimations[n].last;
    loopFlag = loop ? 1 : 0;
    animationSpeed = animSpeed;
    // Without a restart the old frame stays, and the next timed step of StepAnimation brings it
    // into the new range.
    if (restart) currentFrame = firstFrame;
    return false;
}

bool OcAngler::StartAnimation(int n, bool loop, float animSpeed) {
    return SelectAnimation(n, loop, animSpeed, true);
}

bool OcAngler::ChangeAnimation(int n, bool loop, float animSpeed) {
    return SelectAnimation(n, loop, animSpeed, false);
}

void OcAngler::StepAnimation() {
    if (!keyframes) return;
    // The frame advances only when the timer has run out, but the pose below is evaluated on every
    // call.
    if (stepTimer.ExpiredRestart(static_cast<uint32_t>(stepInterval))) {
        currentFrame += animationSpeed;
        EndOfFrame = 0;
        if (currentFrame < firstFrame) currentFrame = firstFrame;
        if (currentFrame > lastFrame) {
            // With frames 10 to 20 and speed 1, frame 20 steps to 21 and becomes 10 when looping
            // or 20 when holding; both raise EndOfFrame. A held animation raises it again on each
            // further tick, a looping one once per round.
            currentFrame = loopFlag ? firstFrame : lastFrame;
            EndOfFrame = 1;
        }
    }
    keyframes->SetFrame(currentFrame);
    keyframes->Evaluate();
    posed = true;
}

void OcAngler::SteerBoat() {
    if (boatIndex < 0 || boatIndex >= kBoatCount) return;
    const OcBoatSpec& spec = g_BoatSpecs[boatIndex];
    if (KeyHeld(0x48, 0xC8)) {
        if (speed < spec.maxForward) speed += spec.acceleration;
    } else if (speed > 0.0f) {
        speed -= 0.003f;
    }
    if (KeyHeld(0x50, 0xD0)) {
        if (speed > -spec.maxReverse) speed -= spec.acceleration;
    } else if (speed < 0.0f) {
        speed += 0.003f;
    }
    // The first key pair wins when both are held. The rate is brought back to maxTurn on the step
    // after it reaches or passes it.
    if (KeyHeld(0x4B, 0xCB)) {
        if (turnRate >= spec.maxTurn) {
            turnRate = spec.maxTurn;
        } else {
            turnRate += spec.turnStep;
        }
    } else if (KeyHeld(0x4D, 0xCD)) {
        if (turnRate <= -spec.maxTurn) {
            turnRate = -spec.maxTurn;
        } else {
            turnRate -= spec.turnStep;
        }
    } else if (turnRate > spec.turnStep) {
        turnRate -= spec.turnStep / 2.0f;
    } else if (turnRate < -spec.turnStep) {
        turnRate += spec.turnStep / 2.0f;
    } else {
        turnRate = 0.0f;
    }
}

// Lays the boat on the waves, then moves it. The sea height is sampled at the boat and at points 5
// units ahead and to its right, and the slopes between them become the new axes.
void OcAngler::MoveBoat() {
    SteerBoat();
    if (boatIndex < 0 || boatIndex >= kBoatCount) return;
    Vec3& position = frame.position;
    Vec3 front = position;
    Vec3 side = position;
    frame.axes.MoveAlongForward(front, 5.0f);
    frame.axes.MoveAlongRight(side, 5.0f);
    front.y = WaveHeightAt(front.x, front.z);
    side.y = WaveHeightAt(side.x, side.z);
    // The height is set afresh from the sea on each step, so the offsets added below do not pile
    // up. It must be set before the differences are taken, since they need the bare wave height at
    // all three points.
    position.y = WaveHeightAt(position.x, position.z);
    frame.Forward() = Vec3Sub(front, position).Normalized();
    frame.Right() = Vec3Sub(side, position).Normalized();
    frame.Up() = Vec3Cross(frame.Forward(), frame.Right()).Normalized();

    position.y += g_DeckHeights[boatIndex] - kWaterline;
    if (g_CameraMode != kCameraFree && g_CameraMode != kCameraChase && g_CameraMode != kCameraFarChase) {
        position.y += 0.5f;
    }
    // Bit 0 of boatHold stops turning and travel, while the boat still rides the waves.
    if (!(boatHold & 1)) {
        frame.Yaw(static_cast<int>(turnRate * 182.0f));
        Vec3 level = frame.Forward();
        // The travel direction is flattened and renormalised, so a boat climbing a wave covers as
        // much ground as one on flat water.
        level.y = 0.0f;
        position.AddAssign(Vec3Scale(level.Normalized(), speed));
    }

    // RunState comes before UpdateRodGuides, so this uses the guide position of the previous step.
    Vec3 enginePosition = Vec3Add(guides[0], Vec3Scale(frame.Forward(), 3.0f));
    OC_SetEffectPosition(kEngineEffect, frame.Forward(), enginePosition);
    OC_SetEffectFrequency(kEngineEffect, EngineFrequency(speed));
}

void OcAngler::UpdateRodGuides() {
    if (rodMesh == nullptr) return;
    for (int i = 0; i < kLineSegments; ++i) guides[i] = rodMesh->GetVertexPosition(rodVertices[i]);
    guides[6].y += 0.12f;
}

void OcAngler::UpdateLineSegments() {
    for (int i = 0; i < kLineSegments; ++i) {
        LineObject* segment = lineSegments[i];
        if (segment == nullptr) continue;
        // The end points are already in the same space as lurePosition, so any matrix left on the
        // segment must be cleared or it would shift them again.
        segment->model.SetIdentity();
        // Segment 0 runs from guide 0 to the lure; segment i runs from guide i - 1 to guide i
        // along the rod.
        if (i == 0) {
            segment->SetPoints(guides[0], lurePosition);
        } else {
            segment->SetPoints(guides[i - 1], guides[i]);
        }
    }
}

// Puts the lure 30 units behind guide 0, against the boat's forward direction, and at height -1
// whatever the guide's height.
void OcAngler::ResetLure() {
    lurePosition = Vec3Sub(guides[0], Vec3Scale(frame.Forward(), kCastDistance));
    lurePosition.y = -1.0f;
}

void OcAngler::CreateLureSplash() {
    if (g_ParticleList == nullptr) return;
    auto* emitter = new OcParticleEmitter();
    // Created idle, with both flags raised; OcParticleEmitter::Reset clears them.
    emitter->stopped = 1;
    emitter->finished = 1;
    emitter->skip3DDraw = 1;
    emitter->startSpeed = 0.0f;
    emitter->speedSpread = 0.0f;
    emitter->direction = Vec3{0.0f, 1.0f, 0.0f};
    emitter->angleSpreadY = 60.0f;
    emitter->angleSpreadX = 60.0f;
    emitter->secondCountBase = 18;
    emitter->secondCountRange = 5;
    emitter->lifeBase = 37;
    emitter->lifeRange = 25;
    emitter->emissionBase = 7;
    emitter->emissionRange = 2;
    emitter->startColour = Vec3{0.7f, 0.7f, 0.7f};
    emitter->endColour = Vec3{0.7f, 0.7f, 0.7f};
    emitter->startColourSpread = Vec3{0.0f, 0.0f, 0.0f};
    emitter->endColourSpread = Vec3{0.0f, 0.0f, 0.0f};
    emitter->gravity = Vec3{0.0f, 0.0f, 0.0f};
    emitter->placement.SetIdentity();
    emitter->AllocParticles(1000);
    // The list deletes its emitters, so splash only refers to this one and must not be deleted
    // here.
    g_ParticleList->Add(emitter);
    splash = emitter;
}

// Shows one of the ship meshes and hides the other three. A mode other than 0 or 1 changes
// nothing; RestoreShipView brings back the whole ship.
void OcAngler::SetShipView(int mode) {
    if (mode == 0) {
        Show(shipBot);
        Hide(ship);
        Hide(shipHalf);
        Hide(shipHalf2);
    } else if (mode == 1) {
        Show(shipHalf2);
        Hide(ship);
        Hide(shipBot);
        Hide(shipHalf);
    }
}

void OcAngler::RestoreShipView() {
    Show(ship);
    Hide(shipBot);
    Hide(shipHalf);
    Hide(shipHalf2);
}

void OcAngler::HideBody() {
    for (int i = 0; i < kBodyPartCount; ++i) {
        if (bodyParts[i] == nullptr) continue;
        // Each call overwrites the saved flags, so HideBody must be paired with RestoreBody: a
        // second call in a row would save the hidden state as the one to restore.
        bodyFlags[i] = bodyParts[i]->flags;
        Hide(bodyParts[i]);
    }
    SetLineHidden(true);
}

void OcAngler::RestoreBody() {
    for (int i = 0; i < kBodyPartCount; ++i) {
        if (bodyParts[i]) bodyParts[i]->flags = bodyFlags[i];
    }
    SetLineHidden(false);
}

// Called on each step of the cast state. The first call sets the scene and returns false; later
// calls wait for animation 15 and then put the lure in the water.
bool OcAngler::Cast() {
    SetLineHidden(true);
    failureChecks = 1;
    if (castStep == 0) {
        g_CameraMode = kCameraCast;
        castStep = 1;
        if (g_DragPanel) g_DragPanel->dragLevel = 3;
        for (int i = 0; i < g_FishCount; ++i) {
            // Each fish gets its own wait, one of the 13 values from 0 to 12000 in steps of 1000,
            // so they need not all return together.
            if (g_Fishes[i]) g_Fishes[i]->WaitHidden(static_cast<uint32_t>(rand() % 13) * 1000u);
        }
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        Hide(armB[i]);
        Show(armA[i]);
    }
    if (!StartAnimation(15, kAnimHold, 1.0f)) return false;
    lureInWater = 1;
    ResetLure();
    // Measured after the lure is placed, because the tow in UpdateLine pulls the lure in only
    // beyond this length. With guide 0 at height 3 it is the root of 30 * 30 + 4 * 4, about 30.3.
    LineLen = Vec3Sub(guides[0], lurePosition).Length();
    StartAnimation(0, kAnimHold, 1.0f);
    biteTimer.Start(5);
    idleTimer.Start(25000u + static_cast<uint32_t>(rand() % 5000));
    // Back to 0 so that the next cast sets up its scene again.
    castStep = 0;
    return true;
}

void OcAngler::StopFightMusic() {
    // -1 means no fight music, so a second call does nothing.
    if (g_FightMusic >= 0) {
        OC_StopBgm(g_FightMusic);
        g_FightMusic = -1;
    }
}

// Ends fishing from any state: lure out of the water, music off, view reset and the fish released.
// It also sets the state to cruise, so a caller that wants another state must set it afterwards.
void OcAngler::TakeLineIn() {
    lureInWater = 0;
    if (g_AnglerPanel) g_AnglerPanel->reeledIn = 1;
    if (g_DragPanel) g_DragPanel->SetState(OcDragPanel::kNormal);
    ResetLure();
    StopFightMusic();
    ResetView();
    state = kAnglerCruise;
    if (hookedFish) {
        hookedFish->Unhook();
        hookedFish = nullptr;
    }
}

void OcAngler::ResetView() {
    // The axes are reset first because facing is taken from the new forward direction.
    frame.axes.SetIdentity();
    facing = Vec3Negate(frame.Forward());
    OC_ResetCamera();
}

// Releases the fish but leaves the state alone; moving on is up to the caller.
void OcAngler::DropFish() {
    if (hookedFish) hookedFish->Unhook();
    hookedFish = nullptr;
}

// The first call opens request 4, later calls wait until it is gone, and the last one restarts the
// run. Without game screens the restart follows on the second call.
bool OcAngler::EndSession() {
    if (sessionEndStep == 0) {
        if (g_GameScreens) g_GameScreens->Request(4, 0, 0, 0.0f);
        StopFightMusic();
        sessionEndStep = 1;
        return false;
    }
    if (IsRequested(4)) return false;
    RestartRun();
    sessionEndStep = 0;
    return true;
}

void OcAngler::RestartRun() {
    OC_StopAllSounds();
    StartAnimation(0, kAnimHold, 1.0f);
    TakeLineIn();
    OC_ResetCamera();
    boatHold = 0;
    state = kAnglerCruise;
    // Must follow TakeLineIn, which resets the boat's axes that the camera offsets are measured
    // along.
    PlaceGameCamera(frame);
    if (g_DragPanel) g_DragPanel->SetClock(g_StartRecord.minutes, 0);
    OC_SetGameState(4);
    biteTimer.Start(5);
}

// A smaller RestartRun spread over two calls: it leaves the other sounds, the panel clock and the
// game state as they are.
bool OcAngler::SilentReset() {
    if (silentResetStep == 0) {
        StopFightMusic();
        silentResetStep = 1;
        return false;
    }
    StartAnimation(0, kAnimHold, 1.0f);
    TakeLineIn();
    OC_ResetCamera();
    boatHold = 0;
    biteTimer.Start(5);
    silentResetStep = 0;
    return true;
}

void OcAngler::SetRemotePose(const Vec3& forward, const Vec3& position) {
    // The first pose is taken over at once, so the boat does not start from its random place;
    // later calls only set the targets. Since only the forward axis is given, the axes are made
    // orthonormal again.
    if (!remotePoseSet) {
        frame.Forward() = forward;
        frame.position = position;
        frame.axes.Orthonormalize();
        remotePoseSet = 1;
    }
    remoteTargetForward = forward;
    remoteTargetPosition = position;
}
