#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "LIBWIN/engine/anim/AnimationFlags.h"
#include "LIBWIN/engine/anim/KeyTrack.h"
#include "TrackBuilder.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Quat TurnAboutY(float angle) {
    return {0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f)};
}

// Keys every 10 frames turning a quarter turn further about y each time.
std::unique_ptr<KeyTrack> QuarterTurns(int keys) {
    auto track = std::make_unique<KeyTrack>();
    for (int i = 0; i < keys; ++i) {
        auto* key = new Key();
        key->value[1] = 1.0f;
        key->value[3] = i == 0 ? 0.0f : kPi;  // twice the key's own quarter turn
        key->absolute = TurnAboutY(kPi / 2.0f * static_cast<float>(i));
        track->AppendKey(key, 10 * i);
    }
    track->ComputeRotationTangents();
    return track;
}

void ExpectQuat(const Quat& q, const Quat& expected) {
    // q and -q are the same turn.
    const float sign = q.w * expected.w + q.y * expected.y < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(sign * q.x, expected.x, 1e-4f);
    EXPECT_NEAR(sign * q.y, expected.y, 1e-4f);
    EXPECT_NEAR(sign * q.z, expected.z, 1e-4f);
    EXPECT_NEAR(sign * q.w, expected.w, 1e-4f);
}

class RotationTrackTest : public ::testing::TestWithParam<uint32_t> {
  protected:
    void SetUp() override { AnimationFlags = GetParam(); }
    void TearDown() override { AnimationFlags = 0; }
};

// A turn at constant speed is the same by slerp and by spline: halfway
// between two keys lies half the turn.
TEST_P(RotationTrackTest, ConstantSpeedTurnIsInterpolatedEvenly) {
    auto track = QuarterTurns(3);
    Quat q;
    ASSERT_EQ(track->EvalRotation(5.0f, q), 0);
    ExpectQuat(q, TurnAboutY(kPi / 4.0f));
    ASSERT_EQ(track->EvalRotation(15.0f, q), 0);
    ExpectQuat(q, TurnAboutY(3.0f * kPi / 4.0f));
    ASSERT_EQ(track->EvalRotation(10.0f, q), 0);
    ExpectQuat(q, TurnAboutY(kPi / 2.0f));
}

TEST_P(RotationTrackTest, BeforeTheFirstAndAfterTheLastKeyTheKeyHolds) {
    auto track = QuarterTurns(2);
    track->keys.first->frame = 4.0f;
    Quat q;
    ASSERT_EQ(track->EvalRotation(1.0f, q), 0);
    ExpectQuat(q, TurnAboutY(0.0f));
    ASSERT_EQ(track->EvalRotation(30.0f, q), 0);
    ExpectQuat(q, TurnAboutY(kPi / 2.0f));
}

INSTANTIATE_TEST_SUITE_P(SlerpAndSpline, RotationTrackTest, ::testing::Values(kAnimSlerpRotation, 0u));

TEST(RotationTangents, UniformTurnHasTangentsEqualToItsKeys) {
    auto track = QuarterTurns(3);
    for (const Key* k = track->keys.first; k != nullptr; k = k->next) {
        ExpectQuat(k->incomingQuat, k->absolute);
        ExpectQuat(k->outgoingQuat, k->absolute);
    }
}

TEST(RotationTangents, TensionPullsTheTangentsAway) {
    // With tension 1 the inner key's tangent quaternions are q exp(-gOut / 2)
    // and q exp(gIn / 2), gIn = gOut = (0, pi/4, 0): an eighth turn either side.
    auto track = QuarterTurns(3);
    Key* middle = track->keys.first->next;
    middle->tension = 1.0f;
    track->ComputeRotationTangents();
    ExpectQuat(middle->incomingQuat, TurnAboutY(kPi / 2.0f - kPi / 4.0f));
    ExpectQuat(middle->outgoingQuat, TurnAboutY(kPi / 2.0f + kPi / 4.0f));
}

// A turn that slows down: a quarter turn, then an eighth of that. The inner
// key's tangent quaternions lie 3/32 of a half turn past it, so halfway
// through the first segment the spline leads the plain blend by 3/128 of a
// half turn.
TEST(RotationTrack, SplineFollowsTheTangentQuaternions) {
    auto track = std::make_unique<KeyTrack>();
    const float turns[] = {0.0f, kPi / 2.0f, kPi / 2.0f + kPi / 8.0f};
    for (int i = 0; i < 3; ++i) {
        auto* key = new Key();
        key->value[1] = 1.0f;
        key->absolute = TurnAboutY(turns[i]);
        track->AppendKey(key, 10 * i);
    }
    track->ComputeRotationTangents();
    ExpectQuat(track->keys.first->next->incomingQuat, TurnAboutY(kPi / 2.0f + 3.0f * kPi / 32.0f));

    Quat q;
    AnimationFlags = 0;
    ASSERT_EQ(track->EvalRotation(5.0f, q), 0);
    ExpectQuat(q, TurnAboutY(kPi / 4.0f + 3.0f * kPi / 128.0f));
    AnimationFlags = kAnimSlerpRotation;
    ASSERT_EQ(track->EvalRotation(5.0f, q), 0);
    ExpectQuat(q, TurnAboutY(kPi / 4.0f));
    AnimationFlags = 0;
}

TEST(RotationTrack, EmptyTrackIsRefused) {
    KeyTrack track;
    Quat q;
    EXPECT_EQ(track.EvalRotation(0.0f, q), -1);
}

TEST(RotationTrack, HugeSpinCountStaysFinite) {
    AnimationFlags = 0;
    auto track = QuarterTurns(2);
    track->keys.last->value[3] = 3.0e38f;
    Quat q;
    ASSERT_EQ(track->EvalRotation(5.0f, q), 0);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
}

}  // namespace
