/*
 * Checks the vector types against hand-worked values: the left-handed axes, angles and their
 * signs, stepping and smoothing towards a target, projections, conversions and text. Signed angles
 * are tied to the quaternion by turning one vector onto the other, so both must keep the same
 * handedness. Tiny and zero vectors get their own cases, because the functions draw the line
 * between short and zero at different lengths. The smoothing tests feed the velocity of one call
 * into the next; otherwise the tests stand alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "MathTestUtil.h"

namespace engine {
namespace {

using test::Near;

// Evaluated while compiling, so Cross, == and the constants must stay constexpr, and a wrong
// handedness stops the build before a test can run.
static_assert(Vector3::Cross(Vector3::right, Vector3::up) == Vector3::forward, "left-handed: x cross y is z");
static_assert(Vector3::up.y == 1.0f && Vector2::left.x == -1.0f, "constants usable at compile time");

TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up));
    // Swapping the operands flips the sign, so up cross right is back where right cross up is
    // forward.
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::right), Vector3::back));
}

TEST(Vector3, SignedAngleSignMatchesRotationAboutTheAxis) {
    struct Case {
        Vector3 from, to, axis;
        float expected;
    };
    // The axis decides the sign: forward to right is a positive turn about up, and the same pair
    // reversed is negative. Lengths do not count, as forward against three times forward gives 0.
    const Case cases[] = {
        {Vector3::forward, Vector3::right, Vector3::up, 90},
        {Vector3::forward, Vector3::left, Vector3::up, -90},
        {Vector3::right, Vector3::forward, Vector3::up, -90},
        {Vector3::forward, Vector3::up, Vector3::right, -90},  // pitching up is a negative x turn
        {Vector3::up, Vector3::left, Vector3::forward, 90},
        {Vector3(1, 0, 1), Vector3(-1, 0, 1), Vector3::up, -90},
        {Vector3::forward, Vector3::forward * 3.0f, Vector3::up, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "SignedAngle(" << c.from.ToString() << ", " << c.to.ToString() << ", "
                                        << c.axis.ToString() << ")");
        float angle = Vector3::SignedAngle(c.from, c.to, c.axis);
        EXPECT_NEAR(angle, c.expected, 1e-3f);
        // Turning from by that angle about the axis gives to's direction.
        EXPECT_TRUE(Near(Quaternion::AngleAxis(angle, c.axis) * c.from.normalized(), c.to.normalized()));
    }
}

TEST(Vector3, AngleIsUnsignedAndZeroForZeroVectors) {
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3(1, 1, 0), Vector3(5, 0, 0)), 45.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f, 1e-4f);
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::right), 0.0f);
    EXPECT_EQ(Vector3::Angle(Vector3(1e-16f, 0, 0), Vector3::up), 0.0f);
    // Angle has a much lower zero limit than normalized(), which turns this same 1e-6 length into
    // zero. Building Angle on normalized() would lose the 90 degrees expected here.
    EXPECT_NEAR(Vector3::Angle(Vector3(1e-6f, 0, 0), Vector3::up), 90.0f, 1e-3f);  // short but not zero
}

TEST(Vector3, NormalizedIsZeroBelowTheEpsilon) {
    EXPECT_TRUE(Near(Vector3(3, 4, 0).normalized(), Vector3(0.6f, 0.8f, 0), 1e-6f));
    EXPECT_TRUE(Near(Vector3(2e-5f, 0, 0).normalized(), Vector3::right, 1e-6f));
    // The cut-off lies between 1e-6 and 2e-5. normalized() returns a result and leaves tiny alone,
    // while Normalize() changes it in place.
    Vector3 tiny(1e-6f, 0, 0);
    EXPECT_EQ(tiny.normalized().x, 0.0f);
    tiny.Normalize();
    EXPECT_EQ(tiny.x, 0.0f);
}

TEST(Vector3, MoveTowardsStepsByAtMostTheDeltaAndLandsExactly) {
    Vector3 target(10, 0, 0);
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, target, 3), Vector3(3, 0, 0)));
    Vector3 p(0, 0, 0);
    int steps = 0;
    // Steps of 3 go 0, 3, 6, 9 and then 10, which makes four. The exact comparison ends the loop
    // only if the last step lands on the target itself; the limit of 10 stops it otherwise.
    while (p.x != target.x && steps < 10) {
        Vector3 next = Vector3::MoveTowards(p, target, 3);
        EXPECT_LE(Vector3::Distance(p, next), 3.0f + 1e-5f);
        EXPECT_LE(next.x, target.x);
        p = next;
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(p.x, 10.0f);
}

TEST(Vector3, ProjectionsAndReflection) {
    // The normal need not be unit length: the dot product is 2 * 5 = 10, and 10 / 25 * 5 gives
    // back y = 2.
    EXPECT_TRUE(Near(Vector3::Project(Vector3(1, 2, 3), Vector3::up * 5.0f), Vector3(0, 2, 0)));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3::up * 5.0f), Vector3(1, 0, 3)));
    EXPECT_TRUE(Near(Vector3::Project(Vector3(1, 2, 3), Vector3::zero), Vector3::zero));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3::zero), Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    // Length blends from 1 to 3 and reaches 2 while the direction turns 45 degrees. A straight
    // blend would give (1.5, 0, 0.5), which is only about 1.58 long.
    Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::right * 3.0f, 0.5f);
    EXPECT_NEAR(half.magnitude(), 2.0f, 1e-4f);
    EXPECT_TRUE(Near(half.normalized(), Vector3(1, 0, 1).normalized()));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, 2.0f), Vector3::right));  // clamped
    // Opposite directions leave the plane of the turn open, so the test asks just for unit length
    // and a right angle to forward.
    Vector3 across = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
    EXPECT_NEAR(across.magnitude(), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(across, Vector3::forward), 0.0f, 1e-4f);
}

TEST(Vector3, RotateTowardsTakesRadiansAndClampsLength) {
    // The step is in radians here, unlike the degrees of Quaternion::RotateTowards. The last
    // argument limits the change in length: with 1.0, a length of 1 heading for 3 stops at 2.
    Vector3 r = Vector3::RotateTowards(Vector3::forward, Vector3::right, Mathf::PI / 4.0f, 0.0f);
    EXPECT_TRUE(Near(r, Vector3(1, 0, 1).normalized()));
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward, Vector3::right, 10.0f, 0.0f), Vector3::right));
    EXPECT_TRUE(
        Near(Vector3::RotateTowards(Vector3::forward, Vector3::right * 3.0f, 10.0f, 1.0f), Vector3::right * 2.0f));
}

TEST(Vector3, SmoothDampReachesTheTarget) {
    Vector3 p(0, 0, 0), velocity;
    Vector3 target(3, -2, 8);
    for (int i = 0; i < 300; ++i) {
        // velocity is read and written by each call, so it must live outside the loop. The 300
        // steps of 0.02 cover 6 seconds, 24 times the smoothing time, and the distance check
        // inside the loop catches overshoot.
        p = Vector3::SmoothDamp(p, target, velocity, 0.25f, Mathf::Infinity, 0.02f);
        EXPECT_LE(Vector3::Distance(p, Vector3::zero), target.magnitude() + 1e-4f);
    }
    EXPECT_TRUE(Near(p, target, 1e-3f));
    EXPECT_LT(velocity.magnitude(), 1e-2f);
}

TEST(Vector3, OrthoNormalizeMakesAnOrthonormalPair) {
    Vector3 normal(0, 2, 0), tangent(1, 1, 0);
    // Both arguments change in place: normal shrinks to unit length, then the tangent (1, 1, 0)
    // loses its y part and becomes (1, 0, 0).
    Vector3::OrthoNormalize(normal, tangent);
    EXPECT_TRUE(Near(normal, Vector3::up));
    EXPECT_TRUE(Near(tangent, Vector3::right));

    // A tangent parallel to the normal has nothing left once that part is removed, so some
    // perpendicular unit vector must take its place.
    Vector3 n2(0, 0, 5), parallel(0, 0, 1);
    Vector3::OrthoNormalize(n2, parallel);
    EXPECT_NEAR(parallel.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(n2, parallel), 0.0f, 1e-5f);
}

TEST(Vector3, ClampMagnitudeOnlyShortens) {
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(3, 4, 0), 2), Vector3(1.2f, 1.6f, 0)));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0.3f, 0.4f, 0), 2), Vector3(0.3f, 0.4f, 0)));
}

TEST(Vector3, EqualityIsApproximate) {
    // A difference of about 1e-6 counts as equal and 1e-4 does not, so == cannot be used to prove
    // exact values.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0001f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.0001f));
}

TEST(Vector3, IndexerAndConversions) {
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v[0] + v[1] + v[2], 6.0f);
    // The indexer hands out a reference, so writing v[2] changes z; an index outside 0 to 2
    // throws.
    v[2] = 7;
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);

    // Widening fills the new components with 0, and narrowing drops the extra ones.
    EXPECT_TRUE(Near(Vector3(Vector2(1, 2)), Vector3(1, 2, 0)));
    EXPECT_TRUE(Near(Vector2(Vector3(1, 2, 3)), Vector2(1, 2)));
    Vector4 v4(Vector3(1, 2, 3));
    EXPECT_EQ(v4.w, 0.0f);
    EXPECT_TRUE(Near(Vector3(Vector4(4, 5, 6, 7)), Vector3(4, 5, 6)));
}

TEST(Vector3, ToStringUsesTwoDecimals) {
    EXPECT_EQ(Vector3(1, -2.5f, 0.126f).ToString(), "(1.00, -2.50, 0.13)");
    EXPECT_EQ(Vector2(0.5f, 3).ToString(), "(0.50, 3.00)");
    EXPECT_EQ(Vector4(1, 2, 3, 4).ToString(), "(1.00, 2.00, 3.00, 4.00)");
}

TEST(Vector2, SignedAngleIsCounterClockwisePositive) {
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
    // (1, 1) points at 45 degrees and (-1, 0) at 180, a counter-clockwise turn of 135.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2(1, 1), Vector2(-1, 0)), 135.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2(1, 1), Vector2(-1, 0)), 135.0f, 1e-4f);
    EXPECT_EQ(Vector2::Angle(Vector2::zero, Vector2::up), 0.0f);
}

TEST(Vector2, OperationsMatchTheirNames) {
    EXPECT_TRUE(Near(Vector2::Perpendicular(Vector2::right), Vector2::up));
    EXPECT_TRUE(Near(Vector2::Reflect(Vector2(1, -1), Vector2::up), Vector2(1, 1)));
    EXPECT_TRUE(Near(Vector2::MoveTowards(Vector2::zero, Vector2(0, 2), 5), Vector2(0, 2)));
    EXPECT_TRUE(Near(Vector2::MoveTowards(Vector2::zero, Vector2(0, 2), 0.5f), Vector2(0, 0.5f)));
    // Vector2 multiplies and divides component by component; this is not a dot product.
    EXPECT_TRUE(Near(Vector2(2, 3) * Vector2(4, 5), Vector2(8, 15)));
    EXPECT_TRUE(Near(Vector2(8, 15) / Vector2(4, 5), Vector2(2, 3)));
    EXPECT_TRUE(Near(Vector2::ClampMagnitude(Vector2(6, 8), 5), Vector2(3, 4)));
    EXPECT_TRUE(Near(Vector2::Lerp(Vector2::zero, Vector2(2, 2), 3.0f), Vector2(2, 2)));
    EXPECT_EQ(Vector2(1e-6f, 0).normalized().x, 0.0f);

    Vector2 p, velocity;
    for (int i = 0; i < 300; ++i) p = Vector2::SmoothDamp(p, Vector2(4, -1), velocity, 0.2f, Mathf::Infinity, 0.02f);
    EXPECT_TRUE(Near(p, Vector2(4, -1), 1e-3f));
}

}  // namespace
}  // namespace engine
