// The player's boat with everything on it: the angler in the fighting chair,
// the captain, the rod, the drawn line and the lure. One object group loaded
// from the boat's model; it carries the state machine of play (cruise, cast,
// troll, fight, landing and the end-of-catch sequences).
#pragma once

#include <cstdint>

#include "LIBWIN/engine/core/Timer.h"
#include "LIBWIN/engine/math/Vec3.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "oc/names/OcNames.h"

class World;
class MeshBase;
class LineObject;
class OcFish;
class OcParticleEmitter;

struct OcBoatSpec {
    const char* modelFile;
    float acceleration;
    float maxForward;
    float maxReverse;
    float turnStep;
    float maxTurn;
};

struct OcAnimationRange {
    float first;
    float last;
};

inline constexpr int kBodyPartCount = 30;
inline constexpr int kBaitCount = 12;
inline constexpr int kLineSegments = 7;
inline constexpr int kAnglerAnimationCount = 20;

extern const OcBoatSpec g_BoatSpecs[kBoatCount];
extern const float g_DeckHeights[kBoatCount];
extern const Vec3 g_ChairPivots[kBoatCount];
extern const OcAnimationRange g_AnglerAnimations[kAnglerAnimationCount];
// The 30 body parts in the order the angler finds, saves and hides them.
extern const char* const g_BodyPartNames[kBodyPartCount];

// The angler's states (a shared number: panels, screens and the state machine set some).
enum AnglerState : int32_t {
    kAnglerConstructed = 0,
    kAnglerCruise = 1,
    kAnglerCast = 2,
    kAnglerTrolling = 3,
    kAnglerFishOn = 5,
    kAnglerLanding = 6,
    kAnglerLineLost = 8,
    kAnglerFishEscaped = 9,
    kAnglerSessionEnd = 10,
    kAnglerSilentReset = 11,
};

// Reel flag bits the fight keeps.
inline constexpr uint32_t kReelCrank = 0x01;
inline constexpr uint32_t kReelPumpBack = 0x02;
inline constexpr uint32_t kReelHeld = 0x04;
inline constexpr uint32_t kReelIdle = 0x08;
inline constexpr uint32_t kReelCranked = 0x20;
inline constexpr uint32_t kReelLoopedCrank = 0x40;

inline constexpr bool kAnimLoop = true;
inline constexpr bool kAnimHold = false;

// The fight's state that lives for the program's run: the crank speed with
// the last mouse position, the reel flags of the previous fight step, the
// line's accumulated over-strain and the drag clicks' interval.
extern float g_CrankSpeed;
extern int32_t g_CrankLastX;
extern int32_t g_CrankLastY;
extern uint8_t g_CrankFirstCall;
extern uint32_t g_LastReelFlags;
extern float g_OverPower;
extern int32_t g_ReelClickInterval;
// Puts that state, the drag clicks' timer and the body turn back to those of a
// new program, so a second game played in one process repeats the first.
void OC_ResetFightState();

// The landed fish: weight in pounds, length in feet and the date of landing.
extern float g_CatchWeightLb;
extern float g_CatchLengthFt;
extern char g_CatchDate[256];
extern uint8_t g_CatchBoardFull;
// The landing's state that outlives a landing (the sequences' timers and the
// hoist's spin) back to that of a new program.
void OC_ResetLandingState();

// A fish's weight in whole pounds with one draw of up to a kilogram either way,
// as messages and the catch question show it.
int32_t OC_FishPounds(const OcFish& fish);

// The tag-and-release animation (7 to 10) for the finder's last fish offset:
// dx to the boat's right, dy astern, in metres / 3.
int32_t OC_TagReleaseAnimation(float dx, float dy);

// The engine sound's frequency in Hz at a boat speed (metres per step).
int EngineFrequency(float speed);
// The sea's wave height at a world point; 0 without a sea.
float WaveHeightAt(float x, float z);

class OcAngler : public ObjectGroup {
  public:
    // The local angler: loads the boat's model into the world.
    OcAngler(int32_t boatIndex, World* world, int32_t loadFlag);
    // A remote angler: no model, never moved or drawn.
    explicit OcAngler(int32_t unused);
    ~OcAngler() override;
    void AfterLoad() override;

    using ObjectGroup::Update;
    int32_t Update();
    void SetState(int32_t s) { state = s; }

    bool CanBite(const Vec3& position);
    void HookFish(OcFish* fish);

    void SetShipView(int mode);
    void RestoreShipView();
    void HideBody();
    void RestoreBody();

    bool StartAnimation(int n, bool loop, float animSpeed);
    bool ChangeAnimation(int n, bool loop, float animSpeed);
    void StepAnimation();

    void SteerBoat();
    void MoveBoat();
    void UpdateRodGuides();
    void UpdateLineSegments();
    void ResetLure();
    void CreateLineSegments();
    void CreateLureSplash();
    bool Cast();
    void TakeLineIn();
    void ResetView();
    void DropFish();
    bool EndSession();
    void RestartRun();
    bool SilentReset();
    void SetRemotePose(const Vec3& forward, const Vec3& position);

    // The fight, the line step and the failure and landing sequences.
    void Fight();
    void UpdateLine();
    bool LoseLine();
    bool LoseFish();
    bool Land();
    float UpdateCrankSpeed();
    void TurnTowardFish(const Vec3& direction, float rate);
    bool HoistFish();
    bool CaptainHoldsFish();
    bool TagAndRelease();
    bool ReleaseFish();

    // Whether the boat model carried every part the angler needs.
    bool HasAllParts() const;

    int32_t castStep = 0;
    int32_t landingStep = 0;
    int32_t lineLostStep = 0;
    int32_t fishEscapedStep = 0;
    int32_t sessionEndStep = 0;
    int32_t silentResetStep = 0;
    int32_t hoistStep = 0;
    int32_t captainStep = 0;
    int32_t tagReleaseStep = 0;
    int32_t releaseStep = 0;
    uint32_t playerId = 0;
    uint32_t reelFlags = 0;
    uint32_t boatHold = 0;
    MeshBase* manBody = nullptr;
    MeshBase* bodyParts[kBodyPartCount] = {};
    MeshBase* capHand = nullptr;
    MeshBase* baits[kBaitCount] = {};
    MeshBase* armA[4] = {};
    MeshBase* armB[4] = {};
    uint32_t bodyFlags[kBodyPartCount] = {};
    Vec3 facing{0.0f, 0.0f, -1.0f};
    int32_t boatIndex = -1;
    MeshBase* ship = nullptr;
    MeshBase* shipBot = nullptr;
    MeshBase* shipHalf = nullptr;
    MeshBase* shipHalf2 = nullptr;
    int32_t failureChecks = 0;
    int32_t lureInWater = 0;
    int32_t state = 0;
    int32_t previousState = 0;
    float LineLen = 0.0f;
    uint32_t secondsHooked = 0;
    LineObject* lineSegments[kLineSegments] = {};
    MeshBase* rodMesh = nullptr;
    int32_t rodVertices[kLineSegments] = {};
    Vec3 guides[kLineSegments] = {};
    Vec3 lurePosition{0.0f, 0.0f, 0.0f};
    Timer stepTimer;
    int32_t animationNumber = -1;
    int32_t stepInterval = 0;
    float animationSpeed = 0.0f;
    float firstFrame = 0.0f;
    float lastFrame = 0.0f;
    float currentFrame = 0.0f;
    uint8_t EndOfFrame = 0;
    uint8_t loopFlag = 0;
    OcParticleEmitter* splash = nullptr;
    Timer idleTimer;
    Timer biteTimer;
    OcFish* hookedFish = nullptr;
    float speed = 0.0f;
    float turnRate = 0.0f;
    float ShakeForce = 0.0f;
    float dragForce = 0.0f;
    float BindAmount = 0.0f;
    float PullForce = 0.0f;
    uint8_t remotePoseSet = 0;
    Vec3 remoteTargetPosition{0.0f, 0.0f, 0.0f};
    Vec3 remoteTargetForward{0.0f, 0.0f, 1.0f};

  private:
    bool SelectAnimation(int n, bool loop, float animSpeed, bool restart);
    void SetLineHidden(bool hide);
    void EnterState(int32_t s);
    void RunState(int32_t s);
    void StopFightMusic();
    void StepReelAnimation(uint32_t flags);
    bool RunLossSequence(int32_t& step, float message, int32_t evenVoice, int32_t oddVoice);
    void StartReleaseView();
    bool FinishRelease(int32_t& step);
    void RegisterKeptFish(const OcFish& fish);

    // Set by AfterLoad when a part the angler needs is missing.
    bool partsMissing = false;
    // The animation posed the parts during this step.
    bool posed = false;
};
