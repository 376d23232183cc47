#include <gtest/gtest.h>

#include <cmath>

#include "LIBWIN/engine/anim/KeyTrack.h"
#include "TrackBuilder.h"

namespace {

TEST(VectorTrack, TwoKeysInterpolateInAStraightLine) {
    auto track = MakeTrack({{0, 0, 0, 0}, {10, 10, 20, 30}});
    track->ComputeTangents();
    float out[3];
    ASSERT_EQ(track->EvalVector(2.5f, out), 0);
    EXPECT_NEAR(out[0], 2.5f, 1e-5f);
    EXPECT_NEAR(out[1], 5.0f, 1e-5f);
    EXPECT_NEAR(out[2], 7.5f, 1e-5f);
}

TEST(VectorTrack, NoKeyOrNegativeTimeIsRefused) {
    KeyTrack empty;
    float out[3];
    EXPECT_EQ(empty.EvalVector(1.0f, out), -1);
    auto track = MakeTrack({{0, 1}});
    EXPECT_EQ(track->EvalVector(-1.0f, out), -1);
    EXPECT_EQ(track->EvalVector(50.0f, out), 0);
    EXPECT_EQ(out[0], 1.0f);
}

// Keys 0, 10, 40 on frames 0, 10, 20 without tension, continuity or bias:
// the inner key's tangents are the mean slope 20 on both sides; the end keys
// get 5 (first, outgoing) and 35 (last, incoming).
TEST(VectorTrack, ThreeKeysGetSplineTangentsAndEvaluateOnTheCurve) {
    auto track = MakeTrack({{0, 0}, {10, 10}, {20, 40}});
    track->ComputeTangents();
    const Key* first = track->keys.first;
    const Key* middle = first->next;
    const Key* last = track->keys.last;
    EXPECT_NEAR(middle->incoming[0], 20.0f, 1e-5f);
    EXPECT_NEAR(middle->outgoing[0], 20.0f, 1e-5f);
    EXPECT_NEAR(first->outgoing[0], 5.0f, 1e-5f);
    EXPECT_NEAR(last->incoming[0], 35.0f, 1e-5f);
    // At the middle of each segment h1 = h2 = 0.5, h3 = 0.125, h4 = -0.125.
    EXPECT_NEAR(EvalX(*track, 5.0f), 0.5f * 10 + 0.125f * 5 - 0.125f * 20, 1e-4f);
    EXPECT_NEAR(EvalX(*track, 15.0f), 0.5f * 10 + 0.5f * 40 + 0.125f * 20 - 0.125f * 35, 1e-4f);
    EXPECT_NEAR(EvalX(*track, 10.0f), 10.0f, 1e-5f);
    EXPECT_NEAR(EvalX(*track, 20.0f), 40.0f, 1e-5f);
}

struct TcbCase {
    const char* name;
    int middleFrame, lastFrame;
    float tension, continuity, bias;
    float incoming, outgoing;
};

class TcbTangents : public ::testing::TestWithParam<TcbCase> {};

// Values 0, 10, 40: slope in 10, slope out 30.
TEST_P(TcbTangents, InnerKey) {
    const TcbCase& c = GetParam();
    auto track =
        MakeTrack({{0, 0}, {c.middleFrame, 10, 0, 0, 0, c.tension, c.continuity, c.bias}, {c.lastFrame, 40}});
    track->ComputeTangents();
    const Key* middle = track->keys.first->next;
    EXPECT_NEAR(middle->incoming[0], c.incoming, 1e-4f);
    EXPECT_NEAR(middle->outgoing[0], c.outgoing, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    HandComputed, TcbTangents,
    ::testing::Values(TcbCase{"Plain", 10, 20, 0, 0, 0, 20, 20},
                      TcbCase{"Tension", 10, 20, 0.5f, 0, 0, 10, 10},
                      TcbCase{"Continuity", 10, 20, 0, 0.5f, 0, 25, 15},
                      TcbCase{"Bias", 10, 20, 0, 0, 0.5f, 15, 15},
                      TcbCase{"NegativeBias", 10, 20, 0, 0, -0.5f, 25, 25},
                      TcbCase{"UnevenSpacing", 10, 40, 0, 0, 0, 10, 30},
                      TcbCase{"UnevenWithContinuity", 10, 40, 0, 0.5f, 0, 18.75f, 18.75f}),
    [](const ::testing::TestParamInfo<TcbCase>& info) { return std::string(info.param.name); });

TEST(VectorTrack, EaseBendsTheSegmentParameter) {
    // Ease from 0.5 on the first key and ease to 0.5 on the second: s = 2u^2
    // below the middle and 1 - 2(1 - u)^2 above.
    auto track = MakeTrack({{0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f}, {10, 10, 0, 0, 0, 0, 0, 0, 0.5f, 0}});
    track->ComputeTangents();
    EXPECT_NEAR(EvalX(*track, 2.5f), 10 * 0.125f, 1e-4f);
    EXPECT_NEAR(EvalX(*track, 7.5f), 10 * 0.875f, 1e-4f);
}

TEST(VectorTrack, EaseOnOneSideOnlyReachesTheKeyWithoutNaN) {
    auto track = MakeTrack({{0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f}, {10, 10}, {20, 30}});
    track->ComputeTangents();
    const float atKey = EvalX(*track, 10.0f);
    EXPECT_TRUE(std::isfinite(atKey));
    EXPECT_NEAR(atKey, 10.0f, 1e-5f);
}

TEST(VectorTrack, KeysOnOneFrameGiveFiniteValues) {
    auto pair = MakeTrack({{5, 0}, {5, 10}, {10, 20}});
    pair->ComputeTangents();
    // On the shared frame the segment that ends there is over: the later key's value.
    EXPECT_NEAR(EvalX(*pair, 5.0f), 10.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(EvalX(*pair, 7.0f)));

    auto all = MakeTrack({{5, 0}, {5, 10}, {5, 20}});
    all->ComputeTangents();
    for (const Key* k = all->keys.first; k != nullptr; k = k->next) {
        EXPECT_TRUE(std::isfinite(k->incoming[0]));
        EXPECT_TRUE(std::isfinite(k->outgoing[0]));
    }
    EXPECT_TRUE(std::isfinite(EvalX(*all, 5.0f)));
}

TEST(VectorTrack, RepeatingTrackWrapsAtTheLastKey) {
    auto track = MakeTrack({{0, 0}, {100, 100}}, kTrackRepeat);
    track->ComputeTangents();
    EXPECT_NEAR(EvalX(*track, 150.0f), EvalX(*track, 50.0f), 1e-5f);
    EXPECT_NEAR(EvalX(*track, 150.0f), 50.0f, 1e-4f);
}

TEST(VectorTrack, RepeatingTrackWithAllKeysOnFrameZeroDoesNotWrapIntoNaN) {
    auto track = MakeTrack({{0, 3}}, kTrackRepeat);
    EXPECT_EQ(EvalX(*track, 7.0f), 3.0f);
}

TEST(VectorTrack, LoopingTrackJoinsItsEndsSmoothly) {
    // 0, 10, 0 over a period of 20: the ends meet with the slopes of both sides.
    auto loop = MakeTrack({{0, 0}, {10, 10}, {20, 0}}, kTrackLoop);
    loop->ComputeTangents();
    EXPECT_NEAR(loop->keys.first->outgoing[0], 0.0f, 1e-5f);
    EXPECT_NEAR(loop->keys.last->incoming[0], 0.0f, 1e-5f);

    auto once = MakeTrack({{0, 0}, {10, 10}, {20, 0}}, kTrackOnce);
    once->ComputeTangents();
    EXPECT_NEAR(once->keys.first->outgoing[0], 15.0f, 1e-5f);
    EXPECT_NEAR(once->keys.last->incoming[0], -15.0f, 1e-5f);
}

// Unevenly spaced keys: the ends of a loop take their neighbours one period
// away (the key at 20 seen from the first key lies at 20 - 50 = -30, the key
// at 10 seen from the last at 60), and that spacing weights the tangents.
TEST(VectorTrack, LoopingTrackShiftsTheNeighboursOfItsEndsByThePeriod) {
    auto loop = MakeTrack({{0, 0}, {10, 10}, {20, 5}, {50, 0}}, kTrackLoop);
    loop->ComputeTangents();
    EXPECT_NEAR(loop->keys.first->incoming[0], 3.75f, 1e-5f);
    EXPECT_NEAR(loop->keys.first->outgoing[0], 1.25f, 1e-5f);
    EXPECT_NEAR(loop->keys.last->incoming[0], 3.75f, 1e-5f);
    EXPECT_NEAR(loop->keys.last->outgoing[0], 1.25f, 1e-5f);
}

// Keys from the reserved room and keys from the heap live side by side; the
// room gives out what was reserved and no more.
TEST(VectorTrack, ReservedKeysMixWithAppendedOnes) {
    KeyTrack track;
    track.ReserveKeys(2);
    Key* first = track.NewKey();
    ASSERT_NE(first, nullptr);
    first->value[0] = 0.0f;
    track.AppendKey(first, 0);
    auto* middle = new Key();
    middle->value[0] = 10.0f;
    track.AppendKey(middle, 10);
    Key* last = track.NewKey();
    ASSERT_NE(last, nullptr);
    last->value[0] = 20.0f;
    track.AppendKey(last, 20);
    EXPECT_EQ(track.NewKey(), nullptr);
    track.ComputeTangents();
    EXPECT_EQ(track.keyCount, 3);
    EXPECT_NEAR(EvalX(track, 10.0f), 10.0f, 1e-5f);
    EXPECT_NEAR(EvalX(track, 15.0f), 15.0f, 1e-4f);
}

TEST(VectorTrack, SearchRestartsWhenTimeGoesBack) {
    auto track = MakeTrack({{0, 0}, {10, 10}, {20, 40}});
    track->ComputeTangents();
    const float early = EvalX(*track, 5.0f);
    EvalX(*track, 18.0f);
    EXPECT_EQ(EvalX(*track, 5.0f), early);
}

}  // namespace
