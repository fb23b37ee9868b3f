// The analytic two-bone solver on its own: reach, stretch, bone lengths and the bend side.
#include <gtest/gtest.h>

#include "engine/anim/TwoBoneIK.h"

using namespace engine;

namespace {

// A limb hanging down from the origin, bent slightly forward at the middle joint.
struct Limb {
    Vector3 a{0, 0, 0}, b{0, -0.3f, 0.05f}, c{0, -0.58f, 0};
    float l1() const { return Vector3::Distance(a, b); }
    float l2() const { return Vector3::Distance(b, c); }
};

TEST(TwoBoneIK, ReachableTargetsAreReachedWithBoneLengthsKept) {
    const Limb limb;
    const Vector3 targets[] = {{0, -0.4f, 0.1f}, {0.3f, -0.2f, 0.1f}, {0, 0.2f, 0.3f}, {-0.1f, -0.1f, -0.2f}, {0, -0.57f, 0}};
    for (const Vector3& t : targets) {
        const auto r = SolveTwoBoneIK(limb.a, limb.b, limb.c, Quaternion::identity, Quaternion::identity, t, Vector3::forward);
        EXPECT_TRUE(r.reached);
        EXPECT_LT(Vector3::Distance(r.endPosition, t), 1e-3f) << t.ToString();
        EXPECT_NEAR(Vector3::Distance(limb.a, r.midPosition), limb.l1(), 1e-4f);
        EXPECT_NEAR(Vector3::Distance(r.midPosition, r.endPosition), limb.l2(), 1e-4f);
        // The rotations carry the bones onto the solved joints.
        EXPECT_LT(Vector3::Distance(limb.a + r.upperRotation * (limb.b - limb.a), r.midPosition), 1e-4f);
        const Vector3 lowerLocal = limb.c - limb.b;  // both bones start with identity rotations
        EXPECT_LT(Vector3::Distance(r.midPosition + r.lowerRotation * lowerLocal, r.endPosition), 1e-4f);
    }
}

TEST(TwoBoneIK, UnreachableTargetStretchesTheLimbStraightTowardIt) {
    const Limb limb;
    const Vector3 target{0.5f, -1.5f, 0.8f};
    const auto r = SolveTwoBoneIK(limb.a, limb.b, limb.c, Quaternion::identity, Quaternion::identity, target, Vector3::forward);
    EXPECT_FALSE(r.reached);
    const Vector3 dir = (target - limb.a).normalized();
    EXPECT_LT(Vector3::Distance(r.endPosition, limb.a + dir * (limb.l1() + limb.l2())), 1e-4f);
    EXPECT_NEAR(Vector3::Distance(limb.a, r.midPosition), limb.l1(), 1e-4f);
    EXPECT_NEAR(Vector3::Distance(r.midPosition, r.endPosition), limb.l2(), 1e-4f);
    EXPECT_LT(Vector3::Angle(r.midPosition - limb.a, dir), 0.05f);  // straight
}

TEST(TwoBoneIK, TheMiddleJointBendsTowardTheHint) {
    const Limb limb;
    const Vector3 target{0, -0.3f, 0.1f};
    for (const Vector3& hint : {Vector3::forward, Vector3::back, Vector3::right}) {
        const auto r = SolveTwoBoneIK(limb.a, limb.b, limb.c, Quaternion::identity, Quaternion::identity, target, hint);
        const Vector3 bend = CurrentBendDirection(limb.a, r.midPosition, r.endPosition);
        EXPECT_GT(Vector3::Dot(bend.normalized(), hint), 0.9f) << hint.ToString();
    }
    // A hint along the root-target line says nothing: the current bend is kept.
    const auto r = SolveTwoBoneIK(limb.a, limb.b, limb.c, Quaternion::identity, Quaternion::identity, target, target);
    EXPECT_GT(CurrentBendDirection(limb.a, r.midPosition, r.endPosition).z, 0.0f);
}

}  // namespace
