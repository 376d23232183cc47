// One big-game fish of the scene: an animated model of its species with a
// behaviour state machine (hidden, roaming, approaching the lure, fighting on
// the line or fleeing) and a spray emitter for its leaps.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/core/Timer.h"
#include "LIBWIN/engine/math/Vec3.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"

class World;
class OcParticleEmitter;

// The rows of g_FishSpecies fill this struct by position, so a field that is added, removed or
// moved here shifts the values of all 18 rows unless they change with it.
struct OcFishSpecies {
    const char* name;
    float speed;
    int32_t reserved;
    float minWeight;
    float maxWeight;
    float length;
    float lengthRange;
    float depth;
    float depthRange;
    float jumpBase;
    float jumpRange;
    float jumpChance;
    float animationRanges[6];  // swim, tail walk, hang: first and last frame each
    // An index into the vertices of one particular mesh. A species that gets another model needs
    // this number checked again, even when the new model looks alike.
    uint16_t mouthVertex;
    // Fills the two bytes after mouthVertex so that the struct ends on a four-byte boundary; the
    // table sets it to 0.
    uint16_t pad;
};

// Sizes three parallel arrays that share one index. A species id must stay in 0 to 17 to be a
// valid index into them.
inline constexpr int kFishSpeciesCount = 18;
extern const OcFishSpecies g_FishSpecies[kFishSpeciesCount];
extern const char* const g_FishModelFolders[kFishSpeciesCount];
extern const char* const g_FishModelFiles[kFishSpeciesCount];

// The height at which the line meets a far hooked fish, shared by all fish.
extern float LureY;

enum class FishState : int32_t { Hidden = 0, Roam = 1, Approach = 2, Fight = 3 };
enum class FishMotion : int32_t { Swim = 0, Jump = 1, Still = 2 };
enum class SwimPattern : int32_t { AtLure = 0, PastLureNarrow = 1, PastLureWide = 2, Dive = 3 };
enum class JumpKind : int32_t { Leap = 0, TailWalk = 1 };

// A range number picks a pair in animationRanges: range r starts at element 2r and ends at 2r + 1.
// kHangRange reads elements 4 and 5, which are frames 100 and 150 for the white shark.
inline constexpr int kSwimRange = 0;
inline constexpr int kTailWalkRange = 1;
inline constexpr int kHangRange = 2;

class OcFish : public ObjectGroup {
  public:
    OcFish();
    ~OcFish() override;
    TriMesh* CreateMesh() override;
    void AfterLoad() override;

    void Init(int32_t species, World* world);
    using ObjectGroup::Update;
    // Declaring this overload alone would hide the inherited Update functions, which is why the
    // using declaration stands beside it.
    int32_t Update();
    void Respawn();
    float Weight() const;
    void WaitHidden(uint32_t ms);
    void Unhook();
    void StartAnimation(int range);
    void ChangeAnimation(int range);
    void SetSpecies(int32_t id);

    int32_t speciesId = 0;
    int32_t canHang = 0;
    FishState state = FishState::Hidden;
    FishMotion motion = FishMotion::Swim;
    SwimPattern swimPattern = SwimPattern::AtLure;
    int32_t frozen = 0;
    uint8_t shark = 0;
    uint8_t nearBoat = 0;
    float distance = 0.0f;
    uint8_t hooked = 0;
    uint8_t held = 0;
    float pullAlignment = 0.0f;
    float sinkSpeed = 0.0f;
    float turnStep = 5.0f;
    uint8_t decide = 1;
    uint8_t deepCryDone = 0;
    JumpKind jumpKind = JumpKind::Leap;
    uint8_t spinning = 0;
    int16_t spinStep = 0;
    int16_t spinAngle = 0;
    float apex = 0.0f;
    uint8_t airborne = 0;
    Timer decisionTimer;
    Timer hideTimer;
    OcParticleEmitter* spray = nullptr;
    // Subtracted from the u coordinate while the mesh draws its surface light pass, so changing it
    // slides the light pattern along the body.
    float surfacePhase = 0.0f;
    float animationRanges[6] = {};
    float frameFirst = 0.0f, animFrame = 0.0f, frameLast = 0.0f;
    Timer frameTimer;
    int32_t frameInterval = 0;
    float frameStep = 4.0f;
    Timer staminaTimer;
    Timer runTimer;
    int32_t runs = 0;
    Vec3 target{0.0f, 0.0f, 0.0f};
    float currentSpeed = 0.0f;
    float speed = 0.0f;
    float speedBonus = 0.0f;
    float stamina = 1.0f;
    int32_t reserved = 0;
    float minWeight = 0.0f, maxWeight = 0.0f;
    float length = 1.0f;
    float lengthRange = 0.0f;
    float areaValue = 0.0f;
    float depth = 0.0f, depthRange = 0.0f, jumpBase = 0.0f, jumpRange = 0.0f, jumpChance = 0.0f;
    uint16_t mouthVertex = 0;
    Vec3 mouthPoint{0.0f, 0.0f, 0.0f};

  private:
    void AdvanceAnimation();
    void ApplyPlacement();
    void AttachLine();
    void RoamDecision();
    void ApproachDecision();
    void FightDecision();
    // Takes the state's decision step as a member pointer, so a decision method must keep the form
    // of no arguments and no result.
    void RunBehaviour(void (OcFish::*decision)());
    void BiteTest();
    void StaminaTick();
    void PickSwimTarget(SwimPattern pattern);
    bool Swim();
    void StartJump();
    bool Leap();
    bool TailWalk();
    void Spin();
    void UpdateSprayDetail();
    void StopSpray();
    Vec3 RandomHorizontalDirection();
    Vec3 RandomTurn(const Vec3& direction, int spread);
};
