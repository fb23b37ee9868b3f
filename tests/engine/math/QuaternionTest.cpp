/*
 * Pins the conventions that users of the quaternion depend on: degrees, left-handed axes, products
 * that apply the right operand first, and Euler turns about z, then x, then y. Results are checked
 * as turned vectors through Near or as whole rotations through SameRotation, because q and -q
 * describe one turn with different components. Much of the input is degenerate, such as gimbal
 * lock, zero vectors and opposite directions, where a definite answer is still expected. The tests
 * share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace engine {
namespace {

using test::Near;
using test::SameRotation;

TEST(Quaternion, PositiveTurnsFollowTheLeftHandedAxes) {
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::right) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::forward) * Vector3::up, Vector3::left));
    Quaternion yaw = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(Near(yaw.forward(), Vector3::right));
    EXPECT_TRUE(Near(yaw.right(), Vector3::back));
    EXPECT_TRUE(Near(yaw.up(), Vector3::up));
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst) {
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up);
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right);
    // Pitch first sends forward down, and yawing a downward vector leaves it down.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
    // Yaw first sends forward right, and pitching about x leaves it right.
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
    // An axis vector is left alone by a turn about itself and can hide a wrong operand order, so
    // uneven vectors repeat the check against two separate turns.
    for (const Vector3& v : {Vector3(1, 2, 3), Vector3(-4, 0.5f, 2), Vector3::up}) {
        EXPECT_TRUE(Near((yaw * pitch) * v, yaw * (pitch * v)));
        EXPECT_TRUE(Near((pitch * yaw) * v, pitch * (yaw * v)));
    }
}

TEST(Quaternion, EulerRotatesAboutZThenXThenY) {
    const Vector3 angles[] = {{30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {-70, 200, 15}, {90, 30, 40}};
    for (const Vector3& e : angles) {
        SCOPED_TRACE(e.ToString());
        // Reads from right to left: the z turn acts first on a vector, then x, then y.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) * Quaternion::AngleAxis(e.x, Vector3::right) *
                              Quaternion::AngleAxis(e.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed, 1e-3f));
    }
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, expected;
    };
    // Angles wrap into 0 up to 360, so -10 reads back as 350 and 400 as 40. In gimbal lock, pitch
    // 90 gives a yaw of 30 - 40 = -10, wrapped to 350, and pitch -90 gives 30 + 40 = 70.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{0, -10, 0}, {0, 350, 0}},
        {{300, 359, 1}, {300, 359, 1}},
        {{-45, 400, -30}, {315, 40, 330}},
        {{89.9f, 30, 40}, {89.9f, 30, 40}},
        {{-89.9f, 200, 10}, {270.1f, 200, 10}},
        {{100, 0, 0}, {80, 180, 180}},  // pitch past vertical comes back as yaw and roll 180
        // Gimbal lock: roll goes to 0, yaw keeps yaw - roll (pitch +90) or yaw + roll (pitch -90).
        {{90, 30, 40}, {90, 350, 0}},
        {{-90, 30, 40}, {270, 70, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.ToString());
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.eulerAngles();
        EXPECT_TRUE(Near(e, c.expected, 0.02f)) << e.ToString();
        // Several angle triples can describe one rotation, as (100, 0, 0) and (80, 180, 180) do,
        // so the returned angles must also rebuild q.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.01f));
    }
}

TEST(Quaternion, EulerAnglesRoundTripAcrossTheWholeRangeIncludingGimbalLock) {
    const float pitches[] = {-90, -89.999f, -89.99f, -89.9f, -60, -1e-5f, 0, 1e-5f, 45, 89.9f, 89.99f, 89.999f, 90,
                             90.001f, 135, 180, 269.999f, 270};
    for (float x : pitches) {
        // Steps of 37 and 41 keep yaw and roll off multiples of 90 after their first values, so
        // the sweep meets uneven combinations.
        for (float y = -180; y <= 360; y += 37) {
            for (float z = -90; z <= 360; z += 41) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.eulerAngles();
                SCOPED_TRACE(testing::Message() << "Euler(" << x << ", " << y << ", " << z << ") -> " << e.ToString());
                for (int i = 0; i < 3; ++i) {
                    ASSERT_GE(e[i], 0.0f);
                    ASSERT_LT(e[i], 360.0f);
                }
                ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.01f));
                // Operator == tells q from -q, so the rebuilt quaternion may match with either
                // sign.
                ASSERT_TRUE(Quaternion::Euler(e) == q || Quaternion::Euler(e) == Quaternion(-q.x, -q.y, -q.z, -q.w));
            }
        }
    }
}

TEST(Quaternion, SetEulerAnglesAndTinyNegativeAngles) {
    Quaternion q;
    q.setEulerAngles(Vector3(0, 90, 0));
    EXPECT_TRUE(SameRotation(q, Quaternion::AngleAxis(90, Vector3::up)));
    // Adding 360 to -1e-5 gives 359.99999, which a float rounds to 360.0 because its neighbours
    // there are about 3e-5 apart. The range excludes 360, so a plain wrap is not enough.
    Vector3 e = Quaternion::Euler(0, -1e-5f, 0).eulerAngles();
    EXPECT_GE(e.y, 0.0f);
    EXPECT_LT(e.y, 360.0f);
}

TEST(Quaternion, LookRotationFacesForwardWithUpAsCloseAsPossible) {
    struct Case {
        Vector3 forward, up;
        Quaternion expected;
    };
    // Forward and up need neither unit length nor a right angle between them. With forward
    // unchanged and up set to right, the answer is a roll of -90, because a positive roll carries
    // up to left.
    const Case cases[] = {
        {Vector3::forward, Vector3::up, Quaternion::identity},
        {Vector3::right, Vector3::up, Quaternion::Euler(0, 90, 0)},
        {Vector3::back, Vector3::up, Quaternion::Euler(0, 180, 0)},
        {Vector3::left * 4.0f, Vector3::up, Quaternion::Euler(0, 270, 0)},
        {Vector3::forward, Vector3::right, Quaternion::Euler(0, 0, -90)},
        {Vector3::up, Vector3::back, Quaternion::Euler(-90, 0, 0)},
        {Vector3(1, 0, 1), Vector3::up * 0.1f, Quaternion::Euler(0, 45, 0)},
        {Vector3(0, -1, 1), Vector3::up, Quaternion::Euler(45, 0, 0)},
        // Forward along up: no roll can be chosen, so +z turns straight onto forward.
        {Vector3::down, Vector3::up, Quaternion::Euler(90, 0, 0)},
        {Vector3::up * 2.0f, Vector3::up, Quaternion::Euler(-90, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "LookRotation(" << c.forward.ToString() << ", " << c.up.ToString() << ")");
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(SameRotation(q, c.expected));
        EXPECT_TRUE(Near(q * Vector3::forward, c.forward.normalized()));
    }
}

TEST(Quaternion, LookRotationKeepsUpInThePlaneOfForwardAndUp) {
    const Vector3 pairs[][2] = {
        {{3, -2, 5}, {0.2f, 1, 0.1f}}, {{-1, 0.3f, -0.2f}, {0, 1, 0}}, {{0, 5, 0.01f}, {0, 1, 0}}};
    for (const auto& p : pairs) {
        Quaternion q = Quaternion::LookRotation(p[0], p[1]);
        SCOPED_TRACE(q.ToString());
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q.forward(), p[0].normalized()));
        // A right() perpendicular to the hint puts the hint in the plane of forward and up. The
        // upside-down answer would pass this too, so the next check asks for a positive dot
        // product.
        EXPECT_NEAR(Vector3::Dot(q.right(), p[1]), 0.0f, 1e-4f);
        EXPECT_GT(Vector3::Dot(q.up(), p[1]), 0.0f);
    }
}

TEST(Quaternion, LookRotationOfZeroIsIdentity) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));
    // A zero up gives no roll to aim for, but forward must still be met; the roll is left
    // unchecked.
    Quaternion q = Quaternion::LookRotation(Vector3::right, Vector3::zero);
    EXPECT_TRUE(Near(q.forward(), Vector3::right));
}

// Lengths are ignored, so (2, 0, 0) to (3, 0, 0) is no turn. For forward (0, 0, 1) the x and y
// axes are equally unaligned, and the last check pins that tie to x.
TEST(Quaternion, FromToRotationTurnsFromOntoToIncludingOpposites) {
    const Vector3 pairs[][2] = {
        {Vector3::forward, Vector3::right}, {Vector3::up, {1, 1, 0}},        {{1, 2, 3}, {-3, 1, 0.5f}},
        {Vector3::forward, Vector3::back},  {Vector3::up, Vector3::down * 2}, {{1, 1, 1}, {-1, -1, -1}},
        {{2, 0, 0}, {3, 0, 0}},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << p[0].ToString() << " -> " << p[1].ToString());
        Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        EXPECT_TRUE(Near(q * p[0].normalized(), p[1].normalized()));
        // Matching the angle between the vectors makes this the shortest turn, with no extra twist
        // about the target.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(p[0], p[1]), 0.01f);
    }
    // Opposite vectors turn about the world axis least aligned with from.
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::forward, Vector3::back),
                             Quaternion::AngleAxis(180, Vector3::right)));
}

TEST(Quaternion, InverseUndoesTheRotation) {
    Quaternion q = Quaternion::Euler(20, -130, 75);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
    Vector3 v(1, -2, 3);
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
}

TEST(Quaternion, EqualityUsesTheDotProduct) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_TRUE(q == Quaternion::Euler(10, 20, 30.01f));
    EXPECT_FALSE(q == Quaternion::Euler(10, 20, 31));
    EXPECT_FALSE(q == negated);  // the same rotation, but not equal
    EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
}

TEST(Quaternion, AngleSlerpLerpAndRotateTowards) {
    Quaternion a = Quaternion::identity;
    Quaternion b = Quaternion::Euler(0, 90, 0);
    // Blending towards this copy without flipping its sign would go the long way round and reach
    // -135 degrees at the halfway point instead of 45.
    Quaternion bNegated(-b.x, -b.y, -b.z, -b.w);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, bNegated, 0.5f), Quaternion::Euler(0, 45, 0)));  // short way
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 3.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, Quaternion::Euler(0, 10, 0), 0.5f), Quaternion::Euler(0, 5, 0)));
    // Lerp agrees with Slerp here because the factor is 0.5: the middle of the chord points the
    // same way as the middle of the arc.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, bNegated, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 30, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 200), b));
}

TEST(Quaternion, ToAngleAxisInvertsAngleAxis) {
    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(70, Vector3(1, 2, 3)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3(1, 2, 3).normalized()));
    // Identity has no axis of its own, so right is the agreed answer. Both outputs must be
    // written, as they still hold the first call's values.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(Near(axis, Vector3::right));
}

TEST(Quaternion, DefaultsAndNormalisation) {
    Quaternion q;
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_TRUE(SameRotation(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity));
    // The length is sqrt(4 + 4), about 2.828, so y becomes 2 / 2.828 = 0.7071.
    Quaternion n = Quaternion(0, 2, 0, 2).normalized();
    EXPECT_NEAR(n.y, 0.70710678f, 1e-6f);
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity));
    EXPECT_EQ(Quaternion::identity.ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
}

}  // namespace
}  // namespace engine
