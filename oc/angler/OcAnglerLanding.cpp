// Landing a tired fish: it is weighed and measured, the player chooses to gaff
// it or to tag and release it, a kept fish goes to the boards and to the other
// players, and one of four short sequences plays on the boat before the line
// comes in.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "LIBWIN/engine/line/LineObject.h"
#include "LIBWIN/engine/mesh/MeshBase.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/input/Input.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/mode/OcGameMode.h"
#include "oc/net/OcNetMessages.h"
#include "oc/panels/OcPanels.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/crt.h"
#include "platform/windows.h"

// Runs a landing as a small state machine that moves on a little with each call of Land(). Step 0
// weighs the fish and opens a request on the game screens, step 1 waits for the answer, and steps
// 2, 3 and 4 play a release, a tag and release or a kept-fish sequence. The sequences keep their
// own step counters in OcAngler and return false until they are done, which holds landingStep
// where it is. The figures from step 0 stay in globals, so the request, the boards and the network
// record all start from one weighing.
float g_CatchWeightLb = 0.0f;
float g_CatchLengthFt = 0.0f;
char g_CatchDate[256] = {};
// Remembers which request step 0 opened, 1 for request 3 and 0 for request 1, so that step 1 waits
// on the same one.
uint8_t g_CatchBoardFull = 0;

namespace {

constexpr int kReelEffect = 4;
constexpr int kKeySpace = 0x39;
constexpr int kKeyEscape = 0x01;
// These times are upper limits in milliseconds; a key or the left mouse button ends a sequence
// sooner.
constexpr uint32_t kHoistMs = 60000;
constexpr uint32_t kCaptainMs = 25000;
constexpr uint32_t kReleaseMs = 10000;

Timer g_HoistTimer;
Timer g_CaptainTimer;
Timer g_ReleaseTimer;
// The hoisted fish's spin; it carries on from one hoist to the next.
uint16_t g_HoistSpin = 0;

// With rand() running from 0 to 32767 this gives -1 at 0, 0 at 16383 and a hair over 1 at 32767.
float SignedRandom() {
    return static_cast<float>(rand() - 16383) / 16383.0f;
}

// Without the game screens this is false, so step 1 takes the request as answered and the landing
// goes on instead of waiting for good.
bool Requested(int kind) {
    return g_GameScreens != nullptr && g_GameScreens->IsRequested(kind);
}

bool KeyHeld(int code) {
    return g_Keyboard != nullptr && g_Keyboard->KeyDown(code);
}

bool LeftButtonHeld() {
    return g_Mouse != nullptr && (g_Mouse->button0 & 0x80) != 0;
}

void SetMeshes(MeshBase* const (&meshes)[4], bool hide) {
    for (MeshBase* mesh : meshes) {
        if (mesh == nullptr) continue;
        if (hide) {
            mesh->flags |= MeshBase::kHidden;
        } else {
            mesh->flags &= ~MeshBase::kHidden;
        }
    }
}

template <size_t N>
void CopyField(char (&field)[N], const char* text) {
    // Clearing the whole field first ends the text with a zero and leaves no stray bytes behind it
    // in a record that is sent out. The text must not be null here.
    std::memset(field, 0, N);
    std::memcpy(field, text, strnlen(text, N - 1));
}

// The landed weight in whole pounds, truncated toward zero. A weight no fish
// can have (not finite, or beyond what an int holds) becomes -1, which the
// boards refuse, instead of an undefined conversion.
int32_t WholePounds(float pounds) {
    // The largest int has no exact float, so the upper test uses 2^31 itself with >=; the largest
    // float that passes is 2147483520.
    if (!std::isfinite(pounds) || pounds <= -2147483648.0f || pounds >= 2147483648.0f) return -1;
    return static_cast<int32_t>(pounds);
}

// The fish floats at the surface while the player decides.
void KeepAtSurface(OcFish& fish) {
    float& y = fish.frame.position.y;
    // The fish rests in a band 0.2 high whose place depends on its length. For a length of 2 the
    // band runs from -1.0 to -0.8. A step is half the band, so a correction from one side cannot
    // jump past the other.
    if (y > 0.2f - fish.length / 2.0f) {
        y -= 0.1f;
    } else if (y < -fish.length / 2.0f) {
        y += 0.1f;
    }
}

// The kept fish's photo: the last rendered frame into the grab, then scaled
// into the picture the capture screen shows.
void CaptureAlbumPicture() {
    // A missing surface skips the photo without holding up the landing, as Land() gets no result
    // from here.
    if (g_GameScreens == nullptr || !g_GameScreens->sprites) return;
    OcSprite& grab = g_GameScreens->sprites[16];
    OcSprite& picture = g_GameScreens->sprites[18];
    if (grab.bitmapSurface == nullptr || picture.bitmapSurface == nullptr) return;
    grab.CaptureScreen(grab.bitmapSurface);
    RECT destination{0, 0, 321, 241};
    grab.BlitToSurface(&destination, nullptr, picture.bitmapSurface);
}

}  // namespace

// Clears the state that lives outside OcAngler. landingStep and the sequences' step counters
// belong to the object and are not touched.
void OC_ResetLandingState() {
    g_HoistTimer = Timer{};
    g_CaptainTimer = Timer{};
    g_ReleaseTimer = Timer{};
    g_HoistSpin = 0;
    g_CatchWeightLb = 0.0f;
    g_CatchLengthFt = 0.0f;
    std::memset(g_CatchDate, 0, sizeof g_CatchDate);
    g_CatchBoardFull = 0;
}

// Returns true in the call that ends the landing, and false while there is more to do.
bool OcAngler::Land() {
    failureChecks = 0;
    // Steps 0, 1 and 4 dereference hookedFish. Steps 2 and 3 keep running after StartReleaseView()
    // has called DropFish(), so asking for a fish there could cut the underwater view short.
    const bool needsFish = landingStep <= 1 || landingStep == 4;
    if (needsFish && hookedFish == nullptr) {
        // The fish went while the player was asked: nothing is left to land.
        landingStep = 0;
        return true;
    }
    switch (landingStep) {
        case 0: {
            OcFish& fish = *hookedFish;
            const float r1 = SignedRandom();
            const float r2 = SignedRandom();
            // The random part is up to 1 kg either way, added before the change to pounds: a
            // Weight() of 100 lands between about 218.3 and 222.7 lb. The length varies by up to
            // 0.3 m in the same way before it becomes feet.
            g_CatchWeightLb = (fish.Weight() + r1) / 0.45359f;
            g_CatchLengthFt = (fish.length + 0.3f * r2) / 0.3048f;
            g_CameraMode = kCameraFollowFish;
            g_CameraFish = hookedFish;
            if (g_DragPanel) g_DragPanel->hidden = 1;
            if (g_AnglerPanel) g_AnglerPanel->reeledIn = 1;
            OC_StopEffect(kReelEffect);
            StopFightMusic();
            g_CatchBoardFull = 0;
            // With a full board the fish cannot be kept: request 3 takes the place of the usual
            // question, and step 1 then leads to the plain release.
            if (g_GameScreens && g_GameScreens->IsFishBoardFull()) {
                g_GameScreens->Request(3, 0, 0, 8.0f);
                g_CatchBoardFull = 1;
            } else {
                std::memset(g_CatchDate, 0, sizeof g_CatchDate);
                // A null time means today's date. On failure the call returns 0, and the text is
                // then made empty.
                if (GetDateFormatA(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, g_CatchDate,
                                   sizeof g_CatchDate) <= 0) {
                    g_CatchDate[0] = 0;
                }
                if (g_GameScreens) {
                    g_GameScreens->Request(1, fish.speciesId, WholePounds(g_CatchWeightLb), g_CatchLengthFt);
                }
            }
            boatHold = 1;
            KeepAtSurface(fish);
            landingStep = 1;
            return false;
        }
        case 1: {
            OcFish& fish = *hookedFish;
            KeepAtSurface(fish);
            // A request that is still open means there is no answer yet, so the step repeats and
            // the fish goes on floating.
            if (g_CatchBoardFull) {
                if (!Requested(3)) landingStep = 2;
            } else if (!Requested(1)) {
                if (g_GameScreens && g_GameScreens->IsTagged()) {
                    landingStep = 3;
                } else {
                    // Registering belongs to the change from step 1 to step 4; inside step 4 it
                    // would run again on every call of the sequence.
                    RegisterKeptFish(fish);
                    landingStep = 4;
                }
            }
            return false;
        }
        case 2:
        case 3:
            if (!(landingStep == 2 ? ReleaseFish() : TagAndRelease())) return false;
            StartAnimation(0, kAnimHold, 1.0f);
            biteTimer.Start(5);
            landingStep = 0;
            return true;
        case 4: {
            OcFish& fish = *hookedFish;
            // A fish of exactly 1.0 goes to the captain, as does a longer one that cannot hang.
            const bool hoist = fish.length > 1.0f && fish.canHang;
            if (!(hoist ? HoistFish() : CaptainHoldsFish())) return false;
            // The photo comes first, while the last rendered frame still shows the fish being
            // held; Respawn() and DropFish() follow.
            CaptureAlbumPicture();
            fish.Respawn();
            DropFish();
            TakeLineIn();
            OC_ResetCamera();
            boatHold = 0;
            biteTimer.Start(5);
            StartAnimation(0, kAnimHold, 1.0f);
            landingStep = 0;
            return true;
        }
        default:
            landingStep = 0;
            return false;
    }
}

void OcAngler::RegisterKeptFish(const OcFish& fish) {
    if (g_GameScreens == nullptr) return;
    const int32_t pounds = WholePounds(g_CatchWeightLb);
    if (g_NetGameOn) {
        OcCatchRecord record{};
        record.species = static_cast<uint8_t>(fish.speciesId);
        CopyField(record.angler, g_MultiAngler);
        CopyField(record.club, g_MultiClub);
        // Peers get the weight with its fraction, while the local boards get the whole pounds.
        record.weight = g_CatchWeightLb;
        CopyField(record.date, g_CatchDate);
        OC_NetSendCatch(&record);
        // The multiplayer names passed here are the ones RegisterCatch() compares with in a
        // network game, which is how it knows the catch as this player's own.
        g_GameScreens->RegisterCatch(fish.speciesId, g_MultiAngler, g_MultiClub, pounds, g_CatchDate,
                                     fish.length);
    } else {
        g_GameScreens->RegisterCatch(fish.speciesId, g_SingleAngler, g_SingleClub, pounds, g_CatchDate,
                                     fish.length);
    }
    g_GameScreens->AddToFishBoard(fish.speciesId, pounds, g_CatchLengthFt);
}

bool OcAngler::HoistFish() {
    SetLineHidden(true);
    OcFish& fish = *hookedFish;
    Frame& fishFrame = fish.frame;
    switch (hoistStep) {
        case 0:
            g_CameraMode = kCameraFight;
            // The fish starts one unit behind the rod guide at height 0. Rising 0.035 a call, it
            // passes 3.7 on the 106th call (3.71) and is set back to 3.7.
            fishFrame.position = Vec3Sub(guides[0], frame.Forward());
            fishFrame.position.y = 0.0f;
            fish.held = 1;
            fish.StartAnimation(kHangRange);
            // Head down: the fish's right is the boat's back, its up the boat's right.
            fishFrame.Right() = Vec3Negate(frame.Forward());
            fishFrame.Up() = frame.Right();
            fishFrame.Forward() = Vec3Negate(frame.Up());
            StartAnimation(16, kAnimHold, 0.06f);
            SetMeshes(armA, true);
            SetMeshes(armB, true);
            OC_PlayBgm(1, 0);
            hoistStep = 1;
            return false;
        case 1:
            fishFrame.position.y += 0.035f;
            // The amount given to Rotate() itself grows by 2 a call, and the cast wraps it to
            // sixteen bits.
            g_HoistSpin = static_cast<uint16_t>(g_HoistSpin + 2);
            fishFrame.Rotate(0, 0, g_HoistSpin);
            if (g_Camera && g_Camera->frame.position.y < 3.5f) g_Camera->frame.position.y = 3.5f;
            if (fishFrame.position.y > 3.7f) {
                fishFrame.position.y = 3.7f;
                g_HoistTimer.Start(kHoistMs);
                ChangeAnimation(16, kAnimHold, 1.0f);
                hoistStep = 2;
            }
            return false;
        default:
            fishFrame.Rotate(0, 0, -182);
            if (g_Camera && g_Camera->frame.position.y < 3.5f) g_Camera->frame.position.y = 3.5f;
            if (g_HoistTimer.Expired() || KeyHeld(kKeySpace) || LeftButtonHeld()) {
                // Step 0 turned the fish head down; its axes are put back before Land() respawns
                // it.
                fishFrame.axes.SetIdentity();
                hoistStep = 0;
                return true;
            }
            return false;
    }
}

bool OcAngler::CaptainHoldsFish() {
    SetLineHidden(true);
    OcFish& fish = *hookedFish;
    Frame& fishFrame = fish.frame;
    if (captainStep == 0) {
        StartAnimation(17, kAnimHold, 0.5f);
        g_CameraMode = kCameraCaptain;
        fishFrame.Right() = frame.Forward();
        fishFrame.Up() = frame.Right();
        fishFrame.Forward() = frame.Up();
        fish.held = 1;
        fish.StartAnimation(kSwimRange);
        g_CaptainTimer.Start(kCaptainMs);
        captainStep = 1;
        return false;
    }
    // The hand is looked up on every call so that the fish follows it as it moves. The offsets run
    // along the boat's own axes and therefore turn with the boat.
    Vec3 hand = capHand ? capHand->GetVertexPosition(0) : guides[0];
    hand.AddAssign(Vec3Scale(frame.Forward(), -0.1f));
    hand.AddAssign(Vec3Scale(frame.Up(), -0.2f));
    hand.AddAssign(Vec3Scale(frame.Right(), -0.08f));
    fishFrame.position = hand;
    if (g_CaptainTimer.Expired() || KeyHeld(kKeySpace) || KeyHeld(kKeyEscape) || LeftButtonHeld()) {
        fishFrame.axes.SetIdentity();
        captainStep = 0;
        return true;
    }
    return false;
}

int32_t OC_TagReleaseAnimation(float dx, float dy) {
    // A dy of exactly 1.0 belongs to the second pair. For example (0, 2) gives 7, (-0.5, 2) gives
    // 8, (-0.5, 1) gives 9 and (0, 0), used when there is no drag panel, gives 10.
    if (dy > 1.0f) return dx >= 0.0f ? 7 : 8;
    return dx < 0.0f ? 9 : 10;
}

bool OcAngler::TagAndRelease() {
    if (tagReleaseStep == 0) {
        const float dx = g_DragPanel ? g_DragPanel->dotX : 0.0f;
        const float dy = g_DragPanel ? g_DragPanel->dotY : 0.0f;
        const int32_t animation = OC_TagReleaseAnimation(dx, dy);
        // Animations 7, 8, 9, 10 watch from camera modes 10, 11, 13, 12.
        static constexpr int32_t kCameraOf[4] = {10, 11, 13, 12};
        StartAnimation(animation, kAnimHold, 1.0f);
        g_CameraMode = kCameraOf[animation - 7];
        OC_PlayVoice(rand() % 2 == 0 ? 29 : 28);
        tagReleaseStep = 1;
        return false;
    }
    if (tagReleaseStep == 1) {
        // The fish stays on until the animation has ended, because StartReleaseView() is what
        // drops it.
        if (!EndOfFrame) return false;
        StartReleaseView();
        tagReleaseStep = 2;
        return false;
    }
    return FinishRelease(tagReleaseStep);
}

bool OcAngler::ReleaseFish() {
    RestoreShipView();
    if (releaseStep == 0) {
        OC_PlayVoice(rand() % 2 == 0 ? 29 : 28);
        StartReleaseView();
        // There is no animation to wait for, so step 1 is passed over; a step other than 0 leads
        // to FinishRelease().
        releaseStep = 2;
        return false;
    }
    return FinishRelease(releaseStep);
}

// The camera goes under water astern to watch the fish swim off.
void OcAngler::StartReleaseView() {
    // The camera takes the fish before DropFish() below, after which the landing no longer relies
    // on hookedFish.
    g_CameraFish = hookedFish;
    g_CameraMode = kCameraWatchFish;
    if (g_Camera) {
        Vec3 eye = Vec3Sub(frame.position, Vec3Scale(frame.Forward(), 3.0f));
        eye.y = -1.9f;
        g_Camera->frame.position = eye;
    }
    g_ReleaseTimer.Start(kReleaseMs);
    DropFish();
}

// The step is passed by reference so that both kinds of release can share this ending and each
// have its own counter set back to 0.
bool OcAngler::FinishRelease(int32_t& step) {
    SetLineHidden(true);
    if (!(g_ReleaseTimer.Expired() || KeyHeld(kKeySpace) || KeyHeld(kKeyEscape) || LeftButtonHeld()))
        return false;
    StartAnimation(0, kAnimHold, 1.0f);
    TakeLineIn();
    OC_ResetCamera();
    boatHold = 0;
    step = 0;
    return true;
}
