/*
 * Checks keyframed curves against values worked out by hand: Hermite interpolation between keys,
 * held values outside them, key editing and the factory curves. A small fixture curve serves the
 * basic evaluation tests, while the others build curves to suit their case. Evaluation may depend
 * on a segment remembered from the previous call, and copies share keys until edited, so separate
 * tests check that neither shows in the results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/math/AnimationCurve.h"

namespace engine {
namespace {

// Keyframe takes time, value, in tangent and out tangent. A segment uses the out tangent of its
// left key and the in tangent of its right key: 2 and -1 for the first, 0 and 3 for the second.
class AnimationCurveTest : public testing::Test {
protected:
    // Segment 0..2 rises then eases in; segment 2..3 climbs steeply.
    AnimationCurve curve{Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 0), Keyframe(3, 4, 3, 0)};
};

TEST_F(AnimationCurveTest, PassesThroughEveryKey) {
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(3), 4);
}

TEST_F(AnimationCurveTest, BetweenKeysIsTheHermiteWithTangentsScaledBySegmentLength) {
    // s = 0.25 on a 2-long segment: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875;
    // 0.140625 * 2 * 2 + 0.15625 * 1 + -0.046875 * 2 * -1 = 0.8125.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.8125f);
    // s = 0.5 on a 1-long segment: 0.5 * 1 + 0.5 * 4 - 0.125 * 3 = 2.125.
    EXPECT_FLOAT_EQ(curve.Evaluate(2.5f), 2.125f);
}

TEST_F(AnimationCurveTest, HoldsTheEndValuesOutsideTheKeys) {
    EXPECT_FLOAT_EQ(curve.Evaluate(-5), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(-1e-6f), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(3.0001f), 4);
    EXPECT_FLOAT_EQ(curve.Evaluate(1e9f), 4);
    // NaN compares false with every key time, so ordinary range checks don't catch it; the
    // expected result is 0, also the first key's value here.
    EXPECT_FLOAT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
}

// The long-lived curve carries its remembered segment from call to call, while a fresh one has no
// history. Equality is exact because both should do the same arithmetic on the same segment.
TEST_F(AnimationCurveTest, RememberedSegmentNeverChangesTheAnswer) {
    AnimationCurve many;
    for (int i = 0; i < 20; ++i)
        many.AddKey(Keyframe(i * 0.5f, std::sin(i * 0.7f) * 3, std::cos(i * 1.3f), -std::cos(i * 0.4f)));
    // Keys run from 0 to 9.5 in steps of 0.5. These times stay within a segment, jump far both
    // ways, straddle the key at 5 and leave the range at both ends.
    const float times[] = {0.1f, 0.2f,  0.6f, 0.7f, 1.1f, 9.4f, 9.6f, 0.3f, 5.25f,
                           5.0f, 4.99f, -1,   12,   3.3f, 3.2f, 9.5f, 0};
    for (float t : times) {
        AnimationCurve fresh(many.keys());
        EXPECT_EQ(many.Evaluate(t), fresh.Evaluate(t)) << t;
    }
    // A slow sweep both ways, as a vehicle's rpm would move.
    for (float t = -0.5f; t < 10.0f; t += 0.013f) EXPECT_EQ(many.Evaluate(t), AnimationCurve(many.keys()).Evaluate(t));
    // Going down enters each segment from its right end, so the remembered one must also give way
    // to an earlier one.
    for (float t = 10.0f; t > -0.5f; t -= 0.029f) EXPECT_EQ(many.Evaluate(t), AnimationCurve(many.keys()).Evaluate(t));
}

TEST(AnimationCurve, EmptyIsZeroAndOneKeyIsConstant) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(3), 0.0f);
    EXPECT_EQ(empty.length(), 0);
    // The tangents of 5 must have no effect: extending the slope would give 502 at time 100, not
    // 7.
    AnimationCurve single{Keyframe(1, 7, 5, 5)};
    for (float t : {-10.0f, 1.0f, 1.5f, 100.0f}) EXPECT_EQ(single.Evaluate(t), 7.0f) << t;
}

// AddKey returns the index where the key lands, or -1 when its time is taken. Here 3 lands at 0, 1
// goes in front of it at 0, and 2 goes between them at 1.
TEST(AnimationCurve, KeysStaySortedWhateverOrderTheyArrive) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(3, 9), 0);
    EXPECT_EQ(c.AddKey(1, 1), 0);
    EXPECT_EQ(c.AddKey(2, 4), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c[0].time, 1.0f);
    EXPECT_EQ(c[1].time, 2.0f);
    EXPECT_EQ(c[2].time, 3.0f);
    // The added key's tangent averages the slopes to its neighbours (3 and 5).
    EXPECT_FLOAT_EQ(c[1].inTangent, 4.0f);
    EXPECT_FLOAT_EQ(c[1].outTangent, 4.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 4.0f);
    // A second key at the same time is refused.
    EXPECT_EQ(c.AddKey(2, 7), -1);
    EXPECT_EQ(c.AddKey(Keyframe(2, 7)), -1);
    EXPECT_EQ(c.length(), 3);

    AnimationCurve unsorted{Keyframe(5, 1), Keyframe(-1, 2), Keyframe(2, 3)};
    EXPECT_EQ(unsorted[0].time, -1.0f);
    EXPECT_EQ(unsorted.Evaluate(-3), 2.0f);
    unsorted.setKeys({Keyframe(9, 0), Keyframe(4, 8)});
    EXPECT_EQ(unsorted[0].time, 4.0f);
    EXPECT_EQ(unsorted.Evaluate(0), 8.0f);
    // Two keys remain after setKeys, so index 2 is one past the end.
    EXPECT_THROW(unsorted[2], std::out_of_range);
}

TEST(AnimationCurve, MoveAndRemoveKeys) {
    AnimationCurve c{Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 2)};
    // MoveKey returns the index after sorting: the key moved from time 0 to 5 passes those at 1
    // and 2 and ends at 2.
    EXPECT_EQ(c.MoveKey(0, Keyframe(5, 10)), 2);
    EXPECT_EQ(c[2].value, 10.0f);
    EXPECT_EQ(c.Evaluate(0), 1.0f);  // first key is now at 1
    // Moving onto another key's time keeps the old time.
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 3)), 0);
    EXPECT_EQ(c[0].time, 1.0f);
    EXPECT_EQ(c[0].value, 3.0f);
    EXPECT_EQ(c.MoveKey(7, Keyframe(0, 0)), -1);
    // Removes the key at time 2, leaving 1 and 5. The indices -1 and 9 name no key and are
    // ignored.
    c.RemoveKey(1);
    c.RemoveKey(-1);
    c.RemoveKey(9);
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c[1].time, 5.0f);
}

// Copies share their keys; an edit to one, by any of the editing calls, leaves the others as
// they were.
TEST(AnimationCurve, EditingACopyLeavesTheOriginalAlone) {
    const AnimationCurve original{Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 4)};
    // Each edit must really change the keys, or the inequality check below fails. SmoothTangents,
    // for instance, turns the middle key's tangents from 0 into the left slope, 1.
    const std::vector<std::function<void(AnimationCurve&)>> edits = {
        [](AnimationCurve& c) { c.AddKey(1.5f, 9.0f); },
        [](AnimationCurve& c) { c.AddKey(Keyframe(3, 9)); },
        [](AnimationCurve& c) { c.MoveKey(1, Keyframe(1, 9)); },
        [](AnimationCurve& c) { c.RemoveKey(1); },
        [](AnimationCurve& c) { c.SmoothTangents(1, 1.0f); },
        [](AnimationCurve& c) { c.setKeys({Keyframe(0, 9)}); },
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        // Copy construction and assignment are both covered. The second edit runs after the first
        // copy has changed, so it also shows that the assigned curve still had the original keys.
        AnimationCurve copy = original;
        AnimationCurve assigned;
        assigned = original;
        edits[i](copy);
        edits[i](assigned);
        EXPECT_NE(copy.keys(), original.keys()) << "edit " << i;
        EXPECT_EQ(copy.keys(), assigned.keys()) << "edit " << i;
        ASSERT_EQ(original.length(), 3) << "edit " << i;
        EXPECT_EQ(original[1].value, 1.0f) << "edit " << i;
        EXPECT_EQ(original[1].outTangent, 0.0f) << "edit " << i;
        EXPECT_EQ(original.Evaluate(2.0f), 4.0f) << "edit " << i;
    }
}

TEST(AnimationCurve, FactoryCurves) {
    AnimationCurve line = AnimationCurve::Linear(0, 1, 2, 5);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 2);
    EXPECT_FLOAT_EQ(line.Evaluate(1.0f), 3);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 4);
    // Equal start and end times leave no span to slope over, so a single key results.
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 9).length(), 1);

    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // With s = 0.25, 3s² - 2s³ = 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // smoothstep
    EXPECT_LT(ease.Evaluate(0.01f), 0.001f);        // flat at the start

    AnimationCurve flat = AnimationCurve::Constant(0, 1, 3);
    for (float t : {-1.0f, 0.3f, 0.9f, 4.0f}) EXPECT_FLOAT_EQ(flat.Evaluate(t), 3) << t;
}

TEST(AnimationCurve, InfiniteTangentsMakeASteppedSegment) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent holds the left key's value until the next key's time. Put into the
    // Hermite sum, it could give infinity or NaN. The middle key's infinite in tangent belongs to
    // the first segment only, so the second stays finite.
    AnimationCurve steps{Keyframe(0, 1, 0, inf), Keyframe(1, 5, inf, 0), Keyframe(2, 6)};
    EXPECT_EQ(steps.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(steps.Evaluate(1.0f), 5.0f);
    EXPECT_TRUE(std::isfinite(steps.Evaluate(1.5f)));
}

TEST(AnimationCurve, DuplicateTimesFromSetKeysDoNotDivideByZero) {
    AnimationCurve c;
    // Unlike AddKey, setKeys keeps both keys at time 1, leaving a segment of zero length between
    // them.
    c.setKeys({Keyframe(0, 0), Keyframe(1, 2), Keyframe(1, 3), Keyframe(2, 4)});
    for (float t : {0.5f, 1.0f, 1.5f}) EXPECT_TRUE(std::isfinite(c.Evaluate(t))) << t;
    EXPECT_EQ(c.Evaluate(1.0f), 3.0f);  // the later key starts the next segment
}

TEST(AnimationCurve, SmoothTangentsWeightsTheNeighbouringSlopes) {
    AnimationCurve c{Keyframe(0, 0), Keyframe(1, 2), Keyframe(3, 2)};
    // Weight 0 averages both slopes, (2 + 0) / 2 = 1, while weight 1 takes the left slope alone,
    // 2.
    c.SmoothTangents(1, 0);
    EXPECT_FLOAT_EQ(c[1].outTangent, 1.0f);  // average of 2 and 0
    c.SmoothTangents(1, 1);
    EXPECT_FLOAT_EQ(c[1].inTangent, 2.0f);
    // The first key has no left neighbour, so it takes the slope to its right, 2.
    c.SmoothTangents(0, 0);
    EXPECT_FLOAT_EQ(c[0].outTangent, 2.0f);
}

}  // namespace
}  // namespace engine
