/*
 * Tests how a KeyTrack answers for on/off hide keys and for morph targets. Tracks come from
 * MakeTrack, where the first number of a key is its frame and the second its value: a hidden flag
 * for EvalHide, a target number for EvalMorph. Both calls return 0 on success and -1 on refusal,
 * and write the answer through a reference. The hide tests also compare fresh tracks with used
 * ones, because an evaluation may leave a search position behind in the track.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "LIBWIN/engine/anim/KeyTrack.h"
#include "TrackBuilder.h"

namespace {

TEST(HideTrack, HiddenFromTheFirstKeyUpToAndIncludingTheSecond) {
    // A key's value applies only after its own frame: at 20 the value 1 of frame 10 still holds,
    // and 0 takes over at 20.5.
    auto track = MakeTrack({{10, 1}, {20, 0}});
    const struct {
        float t;
        int32_t hidden;
    } cases[] = {{0, 0}, {9.5f, 0}, {10, 1}, {15, 1}, {20, 1}, {20.5f, 0}, {40, 0}};
    for (const auto& c : cases) {
        // Starting from -1, which is neither answer, shows a call that writes nothing.
        int32_t hidden = -1;
        EXPECT_EQ(track->EvalHide(c.t, hidden), 0) << c.t;
        EXPECT_EQ(hidden, c.hidden) << c.t;
    }
}

// The answer for a time is the same on a fresh track and after any other
// time was evaluated (the search may resume from the key found last).
TEST(HideTrack, TheAnswerDoesNotDependOnEarlierEvaluations) {
    const struct {
        float t;
        int32_t hidden;
    } cases[] = {{0, 0}, {10, 1}, {15, 1}, {20, 1}, {25, 0}};
    for (const auto& c : cases) {
        // The extra round at -1 evaluates nothing beforehand and so covers the fresh track.
        for (int before = -1; before < static_cast<int>(std::size(cases)); ++before) {
            auto track = MakeTrack({{10, 1}, {20, 0}});
            int32_t hidden = -1;
            if (before >= 0) track->EvalHide(cases[before].t, hidden);
            ASSERT_EQ(track->EvalHide(c.t, hidden), 0);
            EXPECT_EQ(hidden, c.hidden)
                << "at " << c.t << " after " << (before >= 0 ? cases[before].t : -1.0f);
        }
    }
}

// Keys out of frame order (another tool's file) give the same answers too.
TEST(HideTrack, KeysOutOfOrderDoNotDependOnEarlierEvaluations) {
    for (float t : {5.0f, 12.0f, 20.0f, 30.0f}) {
        auto fresh = MakeTrack({{10, 1}, {30, 0}, {20, 1}});
        auto used = MakeTrack({{10, 1}, {30, 0}, {20, 1}});
        int32_t a = -1;
        int32_t b = -1;
        // Time 25 lies beyond the frames 10 and 20 but before 30, so the used track starts its
        // next search from a different place than the fresh one. Only agreement is checked, not
        // which answer is right.
        used->EvalHide(25.0f, b);
        fresh->EvalHide(t, a);
        used->EvalHide(t, b);
        EXPECT_EQ(a, b) << t;
    }
}

TEST(HideTrack, NoKeyIsShownAndRefused) {
    KeyTrack track;
    // The 7 must be overwritten with 0 even though the call is refused.
    int32_t hidden = 7;
    EXPECT_EQ(track.EvalHide(3.0f, hidden), -1);
    EXPECT_EQ(hidden, 0);
}

TEST(MorphTrack, BetweenKeysBlendsFromOneTargetToTheNext) {
    auto track = MakeTrack({{0, 1}, {10, 2}, {20, 5}});
    MorphState m;
    // Frame 2.5 in the segment from 0 to 10 gives 2.5 / 10 = 0.25.
    ASSERT_EQ(track->EvalMorph(2.5f, m), 0);
    EXPECT_EQ(m.source, 1);
    EXPECT_EQ(m.target, 2);
    EXPECT_NEAR(m.fraction, 0.25f, 1e-6f);
    ASSERT_EQ(track->EvalMorph(15.0f, m), 0);
    EXPECT_EQ(m.source, 2);
    EXPECT_EQ(m.target, 5);
    EXPECT_NEAR(m.fraction, 0.5f, 1e-6f);
}

TEST(MorphTrack, PastTheLastKeyTheLastTargetIsReached) {
    auto track = MakeTrack({{0, 1}, {10, 2}});
    MorphState m;
    ASSERT_EQ(track->EvalMorph(30.0f, m), 0);
    EXPECT_EQ(m.source, 1);
    EXPECT_EQ(m.target, 2);
    EXPECT_EQ(m.fraction, 1.0f);

    // A single key has no second target to blend to, so it serves as both source and target.
    auto single = MakeTrack({{0, 4}});
    ASSERT_EQ(single->EvalMorph(3.0f, m), 0);
    EXPECT_EQ(m.source, 4);
    EXPECT_EQ(m.target, 4);
    EXPECT_EQ(m.fraction, 1.0f);
}

TEST(MorphTrack, BeforeTheFirstKeyIsRefused) {
    auto track = MakeTrack({{5, 1}, {10, 2}});
    MorphState m;
    EXPECT_EQ(track->EvalMorph(2.0f, m), -1);
}

TEST(MorphTrack, KeysOnOneFrameGiveAWholeStep) {
    auto track = MakeTrack({{5, 1}, {5, 2}});
    MorphState m;
    ASSERT_EQ(track->EvalMorph(5.0f, m), 0);
    EXPECT_EQ(m.fraction, 1.0f);
}

}  // namespace
