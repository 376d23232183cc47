// The fight on rod and reel: the crank from mouse travel, the line wound in
// against the drag, the body turned toward the fish, the line paid out to a
// running fish, the landing test and the failures that end a fight, with the
// line-lost and fish-escaped sequences. Every threshold is compared in 32-bit
// floats, as the fight has always been tuned.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "LIBWIN/engine/line/LineObject.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/MeshBase.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/input/Input.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/mode/OcGameMode.h"
#include "oc/panels/OcPanels.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/crt.h"
#include "platform/dsound.h"

// Runs one fight step at a time on state shared by OcAngler and these globals. Fight turns mouse
// travel into PullForce and a shorter LineLen, picks the reel animation and turns the body.
// UpdateLine then compares LineLen with the real distance to the fish, drags the fish in or pays
// line out, and reads the PullForce that Fight left behind. Failures only set a reason and a new
// state; LoseLine and LoseFish play out the end over several calls. The globals outlive a fight,
// so OC_ResetFightState must clear them for a repeatable new game.
float g_CrankSpeed = 0.0f;
int32_t g_CrankLastX = 0;
int32_t g_CrankLastY = 0;
uint8_t g_CrankFirstCall = 1;
uint32_t g_LastReelFlags = 0;
float g_OverPower = 0.0f;
int32_t g_ReelClickInterval = 0;

namespace {

constexpr int kReelEffect = 4;
constexpr int kLineEffect = 5;
// 999 * 0.3048 = 304.4952, so LineLen is in metres.
constexpr float kSpoolLength = 304.4952f;  // 999 feet
// How far LineLen may exceed the distance to the fish before the fish escapes.
constexpr float kSlackLimit = 35.0f;
constexpr float kOverPowerLimit = 30.0f;

// The drag clicks' timer and the body turn carry on from step to step.
Timer g_ReelClickTimer;
Mat3 g_BodyTurn;

// While a screen request is open, Fight does nothing and UpdateLine skips its pulling and failure
// tests, though the line still follows the fish.
bool RequestPending() {
    return g_GameScreens != nullptr && g_GameScreens->AnyRequest();
}

bool Requested(int kind) {
    return g_GameScreens != nullptr && g_GameScreens->IsRequested(kind);
}

// The pressed state is the high bit (0x80) of the button byte. Without a mouse no button counts as
// held.
bool ButtonHeld(int button) {
    if (g_Mouse == nullptr) return false;
    return ((button == 0 ? g_Mouse->button0 : g_Mouse->button1) & 0x80) != 0;
}

void SetFailReason(int32_t reason) {
    if (g_GameScreens != nullptr) g_GameScreens->SetFailReason(reason);
}

// A fight value on the message font's queued lines.
__attribute__((format(printf, 1, 2))) void Debug(const char* format, ...) {
    // Text beyond 127 characters is cut. The finished line goes through "%s" so that a percent
    // sign in it is not read as a format again.
    if (g_MessageFont == nullptr) return;
    char line[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_MessageFont->Printf("%s", line);
}

void SetArms(MeshBase* const (&show)[4], MeshBase* const (&hide)[4]) {
    for (int i = 0; i < 4; ++i) {
        if (show[i]) show[i]->flags &= ~MeshBase::kHidden;
        if (hide[i]) hide[i]->flags |= MeshBase::kHidden;
    }
}

// A direction that is too short to have one is no direction: the caller keeps its last.
bool HasDirection(const Vec3& v) {
    // The limit is on the squared length, so a vector must be longer than about a millionth.
    return v.LengthSquared() > 1e-12f;
}

// (rand() - 16383) / 16383
float SignedRandom() {
    return static_cast<float>(rand() - 16383) / 16383.0f;
}

// Leaves currentFrame alone, so the caller must place it inside the new range. n indexes
// g_AnglerAnimations and is not checked.
void SetAnimationRange(OcAngler& angler, int n) {
    angler.animationNumber = n;
    angler.firstFrame = g_AnglerAnimations[n].first;
    angler.lastFrame = g_AnglerAnimations[n].last;
}

}  // namespace

void OC_ResetFightState() {
    g_CrankSpeed = 0.0f;
    g_CrankLastX = 0;
    g_CrankLastY = 0;
    // Makes the next UpdateCrankSpeed take the current mouse position as its start, so the jump
    // from 0,0 does not count as cranking.
    g_CrankFirstCall = 1;
    g_LastReelFlags = 0;
    g_OverPower = 0.0f;
    g_ReelClickInterval = 0;
    g_ReelClickTimer = Timer{};
    g_BodyTurn = Mat3{};
}

// Draws a new random number on each call, so two calls for one fish can differ; keep the result if
// it must stay the same. The fraction is cut: 10 kg with a draw of 0 gives 22.05, shown as 22.
int32_t OC_FishPounds(const OcFish& fish) {
    const float r = SignedRandom();
    return static_cast<int32_t>((fish.Weight() + r) / 0.45359f);
}

// Travel since the last call speeds the crank up and a still mouse slows it down, so it must run
// once per fight step. A move of 300 units adds 0.3, up to 2.0; a move of 1 or less takes off 0.4,
// so full speed dies away in five still steps.
float OcAngler::UpdateCrankSpeed() {
    const int32_t x = g_Mouse ? g_Mouse->x : 0;
    const int32_t y = g_Mouse ? g_Mouse->y : 0;
    if (g_CrankFirstCall) {
        g_CrankFirstCall = 0;
        g_CrankLastX = x;
        g_CrankLastY = y;
    }
    const float dx = static_cast<float>(g_CrankLastX - x);
    const float dy = static_cast<float>(g_CrankLastY - y);
    const int d = static_cast<int>(FastSqrt(dx * dx + dy * dy));
    if (d <= 1) {
        g_CrankSpeed -= 0.4f;
        if (g_CrankSpeed < 0.0f) g_CrankSpeed = 0.0f;
    } else {
        g_CrankSpeed += static_cast<float>(d) / 1000.0f;
        if (g_CrankSpeed > 2.0f) g_CrankSpeed = 2.0f;
        if (g_CrankSpeed < 0.0f) g_CrankSpeed = 0.0f;
    }
    g_CrankLastX = x;
    g_CrankLastY = y;
    return g_CrankSpeed;
}

void OcAngler::Fight() {
    if (RequestPending()) return;

    if (hookedFish == nullptr) {
        // With no fish on, the second button or a fully wound line ends the troll and frees the
        // boat.
        if (ButtonHeld(1) || LineLen <= 0.0f) {
            StartAnimation(0, kAnimHold, 1.0f);
            TakeLineIn();
            OC_ResetCamera();
            boatHold = 0;
        }
        const uint32_t idle = 25000u + static_cast<uint32_t>(rand() % 5000);
        if (idleTimer.ExpiredRestart(idle)) {
            reelFlags = kReelIdle;
            StartAnimation(11 + rand() % 4, kAnimHold, 0.7f);
        }
        return;
    }

    OcFish& fish = *hookedFish;
    // Without a drag panel the level counts as 3, which gives a drag of 0.6.
    const float drag = static_cast<float>(g_DragPanel ? g_DragPanel->dragLevel : 3) * 0.2f;
    ShakeForce = UpdateCrankSpeed();
    stepInterval = 0;
    uint32_t flags = 0;
    const bool cranking = ShakeForce > 0.001f;
    if (cranking) flags |= kReelCranked;
    const bool held = ButtonHeld(0);
    if (held) flags |= kReelHeld;
    // Cleared on each step; StepReelAnimation sets it again when a crank reaches EndOfFrame.
    loopFlag = 0;

    if (held) {
        SetArms(armB, armA);
        if (cranking || EndOfFrame) {
            // A long or fresh fish yields less line. Length 2 with stamina 0.3 gives (0.5 - 0.3) *
            // 0.5 = 0.1, while stamina 0.5 or more gives 0.
            BindAmount = (1.0f / fish.length - fish.stamina) * 0.5f;
            if (BindAmount < 0.0f) BindAmount = 0.0f;
        } else {
            BindAmount = 1.0f;
        }
        // Must come before the next line, which turns BindAmount from a share into the length
        // wound in. At drag 0.6 a share of 0.1 gives a dragForce of 1.02 and winds in 0.054.
        dragForce = (1.8f - BindAmount) * drag;
        BindAmount = drag * 0.9f * BindAmount;
        if (g_AnglerPanel) g_AnglerPanel->reelHeld = 1;
        if (BindAmount > 0.15f) {
            OC_PlayEffectIfIdle(kReelEffect);
        } else {
            if (g_ReelClickTimer.ExpiredRestart(static_cast<uint32_t>(g_ReelClickInterval))) {
                // The new interval applies to the next click, and a stronger dragForce makes it
                // longer: 1.02 gives about 408.
                g_ReelClickInterval = static_cast<int32_t>(dragForce * 400.0f);
                OC_PlayEffect(kReelEffect, 0);
            }
        }
        Debug("BindAmount %f\n", static_cast<double>(BindAmount));
    } else {
        if (g_AnglerPanel) g_AnglerPanel->reelHeld = 0;
        OC_StopEffect(kReelEffect);
        BindAmount = 0.0f;
        dragForce = 0.0f;
        SetArms(armA, armB);
    }

    PullForce = ShakeForce * fish.length * 0.85f * drag + dragForce;
    // Only shortens the line on paper. UpdateLine finds the fish farther away than LineLen and
    // pulls it in.
    LineLen -= BindAmount;
    StepReelAnimation(flags);

    Vec3 toward = Vec3Sub(fish.frame.position, frame.position);
    toward.y = 0.0f;
    TurnTowardFish(toward.Normalized(), 0.06f);

    Debug("EndOfFrame %s\n", EndOfFrame ? "TRUE" : "FALSE");
    Debug("PullForce %2.4f\n", static_cast<double>(PullForce));
    // The state test keeps a line lost in TurnTowardFish above from being turned into a landing. A
    // fish of length 2 can land below 4 metres of line once its stamina is under 0.3; one shorter
    // than 1 needs no tiring.
    if (state == kAnglerFishOn && LineLen < fish.length / 2.0f + 3.0f &&
        (fish.stamina < 0.3f || fish.length < 1.0f)) {
        state = kAnglerLanding;
        return;
    }
    Debug("ShakeForce %3.3f\n", static_cast<double>(ShakeForce));
    if (failureChecks && LineLen >= kSpoolLength) {
        SetFailReason(3);
        state = kAnglerLineLost;
    }
    // Saved last, because StepReelAnimation compares the previous step's flags with the new ones.
    g_LastReelFlags = reelFlags;
}

// Switches between crank (animation 1), looped crank (3) and pump back (2) without a jump in the
// pose. It needs reelFlags from the step before and g_LastReelFlags as Fight saved it.
void OcAngler::StepReelAnimation(uint32_t flags) {
    if (!(flags & kReelCranked)) {
        // Pump back starts only on the step after a crank; on later steps it plays on untouched.
        if (!(g_LastReelFlags & kReelCrank)) return;
        reelFlags = flags | kReelPumpBack;
        SetAnimationRange(*this, 2);
        // The two ranges mirror each other around 190, so a crank stopped at frame 50 goes back
        // from frame 140. A looped crank has no mirrored frame and starts at 110.
        currentFrame = (g_LastReelFlags & kReelLoopedCrank) ? 110.0f : 190.0f - currentFrame;
        if (currentFrame < 110.0f || currentFrame > 190.0f) currentFrame = 110.0f;
        animationSpeed = 3.0f;
        return;
    }
    const uint32_t v = flags | kReelCrank;
    // v includes the held bit, so pressing or releasing the button during a first crank takes the
    // other branch, which keeps currentFrame if it lies between 3 and 80.
    if (reelFlags == v || (reelFlags & kReelLoopedCrank)) {
        if (EndOfFrame) {
            loopFlag = 1;
            SetAnimationRange(*this, 3);
            reelFlags = v | kReelLoopedCrank;
        }
    } else {
        reelFlags = v;
        SetAnimationRange(*this, 1);
        if (g_LastReelFlags & kReelPumpBack) currentFrame = 190.0f - currentFrame;
        if (currentFrame < 3.0f || currentFrame > 80.0f) currentFrame = 3.0f;
    }
    animationSpeed = ShakeForce + 0.8f;
}

void OcAngler::TurnTowardFish(const Vec3& direction, float rate) {
    Mat3& turn = g_BodyTurn;
    const bool fishFree = hookedFish != nullptr && !hookedFish->held;
    // Below -0.7 the body faces more than about 134 degrees away from the stern, and the line is
    // lost.
    if (failureChecks && fishFree && Vec3Dot(facing, Vec3Negate(frame.Forward())) < -0.7f) {
        SetFailReason(0);
        state = kAnglerLineLost;
    } else {
        // Covers a share of the remaining difference on each call, so at 0.06 the turn starts fast
        // and eases out.
        const Vec3 turned = Vec3Add(facing, Vec3Scale(Vec3Sub(direction, facing), rate));
        // Straight below the angler the fish gives no direction: the facing stays.
        if (HasDirection(turned)) facing = turned.Normalized();
        // The opposite of the facing, expressed in the boat's axes, because the parts' matrices
        // are relative to the boat.
        const Vec3 back = Mat3MulVec3(frame.axes, Vec3Negate(facing));
        if (HasDirection(back)) {
            turn.rows[2] = back;
            turn.Orthonormalize();
        }
    }
    const Vec3& pivot = g_ChairPivots[boatIndex >= 0 && boatIndex < kBoatCount ? boatIndex : 0];
    Mat4 toPivot = Mat4::Identity();
    toPivot.Translate(-pivot.x, -pivot.y, -pivot.z);
    Mat4 fromPivot = Mat4::Identity();
    fromPivot.Translate(pivot.x, pivot.y, pivot.z);
    // Moves the chair pivot to the origin, turns, and moves it back, so the body turns about the
    // chair and not the model's origin.
    const Mat4 m = Mat4Mul(Mat4Mul(toPivot, turn.ToMat4()), fromPivot);
    for (MeshBase* part : bodyParts) {
        // Multiplies onto the pose already in the part, so a second call on the same pose would
        // turn the body twice.
        if (part) part->model = Mat4Mul(part->model, m);
    }
}

void OcAngler::UpdateLine() {
    const bool pending = RequestPending();
    if (hookedFish == nullptr) {
        Vec3 v = Vec3Sub(guides[0], lurePosition);
        v.y = 0.0f;
        const float d = v.Length();
        // Pulls the lure level along behind the boat: at 12 metres with 10 of line it moves 2
        // closer and keeps its height.
        if (d > LineLen && HasDirection(v)) lurePosition.AddAssign(Vec3Scale(v.Normalized(), d - LineLen));
        if (failureChecks && !pending && lureInWater) {
            const Vec3 out = Vec3Sub(lurePosition, guides[0]);
            // A positive dot means the boat has overrun its lure, which is now ahead of guides[0].
            if (HasDirection(out) && Vec3Dot(out.Normalized(), frame.Forward()) > 0.0f) {
                SetFailReason(5);
                state = kAnglerLineLost;
            }
        }
    } else {
        OcFish& fish = *hookedFish;
        lurePosition = fish.mouthPoint;
        const Vec3 L = Vec3Sub(lurePosition, guides[0]);
        const float d = L.Length();
        const Vec3 n = L.Normalized();
        const float c = Vec3Dot(frame.Forward(), n);
        const bool fishFree = !fish.held;
        // 0.65 is a cone of about 49 degrees around the bow. A fish that is held, or a fight
        // already landing or lost, is not tested.
        if (failureChecks && fishFree && (state == kAnglerTrolling || state == kAnglerFishOn) && !pending &&
            c > 0.65f) {
            SetFailReason(1);
            state = kAnglerLineLost;
        }
        // Negative while the fish heads away from the rod. The vector is not normalized, so the
        // size grows with distance and only the sign is used here.
        fish.pullAlignment = Vec3Dot(fish.frame.Forward(), Vec3Sub(guides[0], lurePosition));
        float meter0 = PullForce;
        float meter1 =
            fish.pullAlignment < 0.0f ? fish.length * 0.4f + fish.stamina * 0.3f : PullForce * 0.3f;

        if (!pending && d > 5.0f && d > LineLen) {
            const float dragLevel = static_cast<float>(g_DragPanel ? g_DragPanel->dragLevel : 3);
            // Excess line of 2 at drag level 3, for length 2 and stamina 1, gives k = 0.24 and a
            // pull of 0.48 toward the rod. The cap below keeps the pull from exceeding the excess.
            const float k = (d - LineLen) * dragLevel * 0.2f / (2.0f * fish.length + fish.stamina);
            Vec3 move = Vec3Scale(n, -2.0f * k);
            float s = move.Length();
            if (d - LineLen < s) {
                s = d - LineLen;
                move = Vec3Scale(n, -s);
            }
            if (move.y > 0.3f) move.y = 0.3f;
            fish.frame.position.AddAssign(move);
            Debug("Movement %f\n", static_cast<double>(s));
            // Takes the distance from before the pull, so the rest of the excess is paid out from
            // the reel.
            LineLen = d;
            lurePosition = fish.mouthPoint;
            meter1 += s * 13.0f;
            if (g_AnglerPanel) g_AnglerPanel->lineRunning = 1;
            if (fish.length > 0.8f && secondsHooked > 3 && meter0 >= 0.7f && meter1 >= 0.7f) {
                // Strain builds only over consecutive steps; one step that fails the test sets it
                // back to 0. A meter1 of 1.412 adds 0.712 per step and passes the limit of 30 on
                // the 43rd.
                g_OverPower += meter1 - 0.7f;
                if (!(OC_GetSoundStatus(0, kLineEffect) & DSBSTATUS_PLAYING)) {
                    OC_SetEffectFrequency(kLineEffect,
                                          static_cast<int32_t>(g_OverPower * 1000.0f + 16050.0f));
                    OC_PlayEffect(kLineEffect, 0);
                }
                if (failureChecks && g_OverPower > kOverPowerLimit) {
                    SetFailReason(2);
                    state = kAnglerLineLost;
                }
                Debug("over power %f\n", static_cast<double>(g_OverPower));
            } else {
                g_OverPower = 0.0f;
            }
            // Clamped for the panel only after the strain test, which needs the full values.
            if (meter0 > 1.0f) meter0 = 1.0f;
            if (meter1 > 1.0f) meter1 = 1.0f;
            Debug("LineLen Incresing\n");
        } else {
            // Too much slack lets the fish go, even with failureChecks off.
            if (!pending && fishFree && LineLen > d && LineLen - d > kSlackLimit) {
                SetFailReason(6);
                state = kAnglerFishEscaped;
            }
            if (g_AnglerPanel) g_AnglerPanel->lineRunning = 0;
            g_OverPower = 0.0f;
        }
        if (g_AnglerPanel) {
            g_AnglerPanel->meter0 = meter0;
            g_AnglerPanel->meter1 = meter1;
        }
    }
    // Comes last, so the drawn line uses this step's lure position and length.
    UpdateLineSegments();
    Debug("LineLen %3.2f\n", static_cast<double>(LineLen));
    Debug("LureLen %3.2f\n", static_cast<double>(Vec3Sub(lurePosition, guides[0]).Length()));
}

bool OcAngler::LoseLine() {
    return RunLossSequence(lineLostStep, 2.0f, 15, 14);
}

bool OcAngler::LoseFish() {
    return RunLossSequence(fishEscapedStep, 3.0f, 17, 16);
}

// Called until it returns true. The first call requests the message and drops the fish; later
// calls hide the line and wait for request 3 to close, then bring the angler back to rest and set
// step to 0 for the next loss.
bool OcAngler::RunLossSequence(int32_t& step, float message, int32_t evenVoice, int32_t oddVoice) {
    if (step == 0) {
        // Tells the two sequences apart by address, so callers must pass the member itself and not
        // a copy.
        const bool escaped = &step == &fishEscapedStep;
        if (hookedFish != nullptr) {
            if (g_GameScreens)
                g_GameScreens->Request(3, hookedFish->speciesId, OC_FishPounds(*hookedFish), message);
            g_CameraFish = hookedFish;
            g_CameraMode = kCameraWatchFish;
            if (escaped && g_Camera) g_Camera->frame.position = lurePosition;
            // Must follow the request and camera lines, which still read hookedFish.
            DropFish();
        } else if (g_GameScreens) {
            // The line is lost with no fish on (the boat overran its lure).
            g_GameScreens->Request(3, 0, 0, escaped ? message : 9.0f);
        }
        OC_PlayVoice(rand() % 2 == 0 ? evenVoice : oddVoice);
        StopFightMusic();
        step = 1;
        return false;
    }
    SetLineHidden(true);
    if (Requested(3)) return false;
    StartAnimation(0, kAnimHold, 1.0f);
    TakeLineIn();
    OC_ResetCamera();
    boatHold = 0;
    biteTimer.Start(5);
    step = 0;
    return true;
}
