// ZeroHeight and the target-chasing lerp: hand-computed values, convergence, and the t = 0 guard.
#include "game/common/VectorExtentions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using engine::Vector3;

TEST(VectorExtentions, ZeroHeightDropsOnlyY) {
    const Vector3 v = VectorExtentions::ZeroHeight(Vector3(1.5f, -7.0f, 3.0f));
    EXPECT_EQ(v, Vector3(1.5f, 0.0f, 3.0f));
}

TEST(VectorExtentions, SuperSmoothLerpMatchesHandComputedValues) {
    struct Case {
        float current, targetOld, targetNow, time, speed, expected;
    };
    const float e1 = std::exp(-1.0f);
    const Case cases[] = {
        // t = 1, f = 10: 10 - 10 + (0 - 0 + 10) e^-1
        {0.0f, 0.0f, 10.0f, 1.0f, 1.0f, 10.0f * e1},
        // t = 1, f = 2: 3 - 2 + (2 - 1 + 2) e^-1
        {2.0f, 1.0f, 3.0f, 0.5f, 2.0f, 1.0f + 3.0f * e1},
        // Still target, t = 2: 5 + (1 - 5) e^-2
        {1.0f, 5.0f, 5.0f, 0.5f, 4.0f, 5.0f - 4.0f * std::exp(-2.0f)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(VectorExtentions::SuperSmoothLerp(c.current, c.targetOld, c.targetNow, c.time, c.speed), c.expected, 1e-5f)
            << c.current << " " << c.targetOld << " " << c.targetNow;
    }
    // The vector form is the same formula per component.
    const Vector3 v = VectorExtentions::SuperSmoothLerp(Vector3(0, 2, 1), Vector3(0, 1, 5), Vector3(10, 3, 5), 1.0f, 1.0f);
    EXPECT_NEAR(v.x, 10.0f * e1, 1e-5f);
    EXPECT_NEAR(v.y, 3.0f - 2.0f + 3.0f * e1, 1e-5f);
    EXPECT_NEAR(v.z, 5.0f - 4.0f * e1, 1e-5f);
}

TEST(VectorExtentions, SuperSmoothLerpReachesItsTarget) {
    // A target that stopped is reached step by step.
    float current = 0.0f;
    for (int i = 0; i < 300; ++i) current = VectorExtentions::SuperSmoothLerp(current, 8.0f, 8.0f, 0.02f, 3.0f);
    EXPECT_NEAR(current, 8.0f, 1e-3f);

    // A long step lands on the target even when it moved.
    EXPECT_NEAR(VectorExtentions::SuperSmoothLerp(0.0f, 4.0f, 8.0f, 100.0f, 1.0f), 8.0f, 0.05f);

    // A target moving steadily is followed at a constant lag of velocity / speed.
    float target = 0.0f;
    current = 0.0f;
    const float velocity = 6.0f, speed = 3.0f, dt = 0.02f;
    for (int i = 0; i < 500; ++i) {
        const float old = target;
        target += velocity * dt;
        current = VectorExtentions::SuperSmoothLerp(current, old, target, dt, speed);
    }
    EXPECT_NEAR(target - current, velocity / speed, 1e-2f);
}

TEST(VectorExtentions, SuperSmoothLerpWithNoTimeStaysPut) {
    // t = 0 would divide by zero in the textbook form; no time passed, so nothing moves.
    EXPECT_EQ(VectorExtentions::SuperSmoothLerp(2.0f, 1.0f, 9.0f, 0.0f, 5.0f), 2.0f);
    EXPECT_EQ(VectorExtentions::SuperSmoothLerp(2.0f, 1.0f, 9.0f, 0.3f, 0.0f), 2.0f);
    EXPECT_EQ(VectorExtentions::SuperSmoothLerp(Vector3(1, 2, 3), Vector3::zero, Vector3::one, 0.0f, 1.0f), Vector3(1, 2, 3));
    // Tiny steps stay finite and continuous instead of cancelling huge terms.
    const float tiny = VectorExtentions::SuperSmoothLerp(2.0f, 1.0f, 9.0f, 1e-6f, 1e-3f);
    EXPECT_TRUE(std::isfinite(tiny));
    EXPECT_NEAR(tiny, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace game
