/*
 * Runs the scalar maths helpers through tables of inputs and expected results, and through
 * simulated frames for the functions that move a value over time. Each table loop names its inputs
 * with SCOPED_TRACE, so a failure shows which row broke. The smoothing functions keep their state
 * in a velocity passed by reference, and the loops must hand the same variable back on every step.
 * Exact comparisons are used where a result has to land on a given value, tolerances where
 * rounding is expected.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
namespace {

// Row for functions of two arguments. The rounding test also uses it, with b as an unused filler.
struct Case2 {
    float a, b, expected;
};
struct Case3 {
    float a, b, c, expected;
};

TEST(Mathf, DeltaAngleIsTheShortestSignedTurn) {
    // The difference is brought into -180 (excluded) to 180 (included): 350 to 10 is -340 + 360 =
    // 20. An exact half turn therefore gives +180 in both directions.
    const Case2 cases[] = {
        {0, 90, 90},   {90, 0, -90},  {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
        {180, 0, 180}, {0, 540, 180}, {0, -190, 170}, {720, 0, 0},   {-45, 45, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DeltaAngle(" << c.a << ", " << c.b << ")");
        EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-4f);
    }
}

TEST(Mathf, RepeatAndPingPongWrapNegativeValuesToo) {
    // Whole lengths are taken off with floor, not truncation, so -0.5 with length 2 becomes -0.5 +
    // 2 = 1.5. The length itself maps to 0.
    const Case2 repeat[] = {{5.5f, 2, 1.5f}, {-0.5f, 2, 1.5f}, {4, 2, 0}, {-2, 2, 0}, {0, 360, 0}, {725, 360, 5}};
    for (const auto& c : repeat) {
        SCOPED_TRACE(testing::Message() << "Repeat(" << c.a << ", " << c.b << ")");
        EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f);
    }
    // The value rises to the length and falls back over a period of twice the length: 2.5 gives 4
    // - 2.5 = 1.5, and -1 is the same as 3, which gives 1.
    const Case2 pingPong[] = {{0, 2, 0}, {1, 2, 1}, {2.5f, 2, 1.5f}, {3, 2, 1}, {4, 2, 0}, {-1, 2, 1}};
    for (const auto& c : pingPong) {
        SCOPED_TRACE(testing::Message() << "PingPong(" << c.a << ", " << c.b << ")");
        EXPECT_NEAR(Mathf::PingPong(c.a, c.b), c.expected, 1e-5f);
    }
}

TEST(Mathf, InverseLerpClampsAndIsZeroForAnEmptyRange) {
    // The range may run downwards: (2.5 - 10) / (0 - 10) = 0.75. Equal ends would divide by zero,
    // so the answer there is 0 whatever the value.
    const Case3 cases[] = {{0, 10, 5, 0.5f}, {10, 0, 2.5f, 0.75f}, {0, 10, -5, 0},
                           {0, 10, 15, 1},   {3, 3, 3, 0},         {3, 3, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "InverseLerp(" << c.a << ", " << c.b << ", " << c.c << ")");
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.c), c.expected);
    }
}

TEST(Mathf, LerpClampsTAndLerpUnclampedExtrapolates) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, -1.0f), 0.0f);
    // Across 0/360 the short way, landing on 360 rather than 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    // The short way is -20 degrees, and half of it takes 10 to 0. The result is start plus turn,
    // not wrapped afterwards.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.5f), 0.0f);
}

TEST(Mathf, ApproximatelyUsesARelativeToleranceWithADenormalFloor) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The allowed gap grows with the inputs: 0.5 passes at a million, while 0.00001 is too much at
    // 1. Next to zero a relative gap vanishes, so a tiny fixed floor still accepts 1e-45 but not
    // 1e-30.
    const Case cases[] = {
        {1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.00001f, false}, {0.0f, 0.0f, true},     {0.0f, 1e-45f, true},
        {0.0f, 1e-30f, false},      {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2.0f, false}, {-1.0f, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Approximately(" << c.a << ", " << c.b << ")");
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected);
    }
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    // The last row shows that a negative step moves away from the target: from 0 with target 1 and
    // step -2 it reaches -2.
    const Case3 cases[] = {{0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7}, {5, 5, 1, 5}, {0, 1, -2, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "MoveTowards(" << c.a << ", " << c.b << ", " << c.c << ")");
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.a, c.b, c.c), c.expected);
    }
    // Three steps reach about 0.9 and the fourth would pass 1, so the target itself must be
    // returned; the remaining steps stay there. That is why the final check can be exact.
    float v = 0.0f;
    for (int i = 0; i < 10; ++i) {
        float next = Mathf::MoveTowards(v, 1.0f, 0.3f);
        EXPECT_GE(next, v);
        EXPECT_LE(next, 1.0f);
        v = next;
    }
    EXPECT_EQ(v, 1.0f);
}

TEST(Mathf, MoveTowardsAngleGoesTheShortWayAndLandsOnTheTarget) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // The remaining turn of 20 is less than the step, so the result is the target as given, 10 and
    // not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10, 350, 5), 5);
}

TEST(Mathf, RoundingTiesGoToEven) {
    // Ties go to the even neighbour: 2.5 to 2 but 3.5 to 4. Rounding halves upwards would break
    // the first row.
    const Case2 cases[] = {{2.5f, 0, 2}, {3.5f, 0, 4}, {-2.5f, 0, -2}, {0.5f, 0, 0}, {1.4f, 0, 1}, {1.6f, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Round(" << c.a << ")");
        EXPECT_EQ(Mathf::Round(c.a), c.expected);
        EXPECT_EQ(Mathf::RoundToInt(c.a), static_cast<int>(c.expected));
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(Mathf, SignOfZeroIsOne) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so its sign bit must not decide the result.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
}

TEST(Mathf, MixedIntAndFloatArgumentsPickTheFloatOverload) {
    // These are checked at compile time. If an int overload won for mixed arguments, 0.75 clamped
    // to 0..1 would be cut to 0.
    static_assert(std::is_same_v<decltype(Mathf::Clamp(5, 0.0f, 1.0f)), float>);
    static_assert(std::is_same_v<decltype(Mathf::Clamp(5, 0, 3)), int>);
    static_assert(std::is_same_v<decltype(Mathf::Max(0, 0.5f)), float>);
    EXPECT_EQ(Mathf::Clamp(0.75f, 0, 1), 0.75f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Max(0, 0.5f), 0.5f);
    EXPECT_EQ(Mathf::Min(2.0, 1), 1.0f);
}

TEST(Mathf, MinAndMaxOfLists) {
    EXPECT_EQ(Mathf::Max({1.0f, 5.0f, 3.0f}), 5.0f);
    EXPECT_EQ(Mathf::Min({4.0f, -2.0f}), -2.0f);
    // An empty list has no first element to start from, so 0 is the defined answer.
    EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
}

TEST(Mathf, PowersOfTwo) {
    // A tie goes up: 3 lies midway between 2 and 4 and gives 4, and 6 gives 8. For 90 the gaps are
    // 26 and 38, so 64 wins.
    const int closest[][2] = {{0, 0}, {1, 1}, {3, 4}, {5, 4}, {6, 8}, {7, 8}, {90, 64}, {100, 128}};
    for (const auto& c : closest) EXPECT_EQ(Mathf::ClosestPowerOfTwo(c[0]), c[1]) << c[0];
    EXPECT_TRUE(Mathf::IsPowerOfTwo(0));  // by the bit test
    EXPECT_TRUE(Mathf::IsPowerOfTwo(1));
    EXPECT_TRUE(Mathf::IsPowerOfTwo(1024));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(3));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(1023));
}

TEST(Mathf, EpsilonIsTheSmallestDenormal) {
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    // Half of the smallest positive float cannot be stored and rounds to zero.
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);
    EXPECT_LT(Mathf::Epsilon, 1e-44f);
}

TEST(Mathf, GammaAndLinearSpacesAreInverse) {
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
    EXPECT_NEAR(Mathf::LinearToGammaSpace(0.5f), 0.735357f, 1e-5f);
    // The sRGB curve is a straight line near black and a power above it; 0.02 tests the line and
    // the larger values the power part.
    for (float v : {0.0f, 0.02f, 0.2f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f) << v;
    // The power applies to the size and the sign is put back: 0.25 to the power 0.5 is 0.5, giving
    // -0.5. Beyond the maximum of 1 the input comes back unchanged.
    EXPECT_FLOAT_EQ(Mathf::Gamma(-0.25f, 1.0f, 0.5f), -0.5f);
    EXPECT_FLOAT_EQ(Mathf::Gamma(3.0f, 1.0f, 0.5f), 3.0f);
}

TEST(Mathf, SmoothDampReachesTheTargetWithoutOvershoot) {
    const float dt = 0.02f;
    for (float target : {10.0f, -4.0f}) {
        float value = 0.0f, velocity = 0.0f;
        // 200 steps of 0.02 make 4 seconds, many times the smoothing time of 0.3.
        for (int i = 0; i < 200; ++i) {
            value = Mathf::SmoothDamp(value, target, velocity, 0.3f, Mathf::Infinity, dt);
            // Dividing by the target lets one check cover both signs: -3 / -4 = 0.75 is still
            // short of the target.
            EXPECT_LE(value / target, 1.0f);
        }
        EXPECT_NEAR(value, target, 1e-3f);
        EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    }
}

TEST(Mathf, SmoothDampStopsAtTheTargetWhenArrivingFast) {
    // Already rushing towards the target: the spring alone would carry it past.
    float velocity = 80.0f;
    // At 80 units a second one step could cover 1.6, past the target at 1. The value must then
    // stop exactly there with zero velocity, or the next step would carry it on.
    float value = Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(velocity, 0.0f);
    Vector3 v3velocity(0, 0, -80);
    Vector3 v3 = Vector3::SmoothDamp(Vector3::zero, Vector3::back, v3velocity, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_TRUE(v3 == Vector3::back);
    EXPECT_EQ(v3velocity.sqrMagnitude(), 0.0f);
    Vector2 v2velocity(80, 0);
    Vector2 v2 = Vector2::SmoothDamp(Vector2::zero, Vector2::right, v2velocity, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_TRUE(v2 == Vector2::right);
}

TEST(Mathf, SmoothDampRespectsMaxSpeed) {
    float value = 0.0f, velocity = 0.0f;
    for (int i = 0; i < 100; ++i) {
        float before = value;
        value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.5f, 5.0f, 0.02f);
        // One percent of slack absorbs rounding in the measured speed.
        EXPECT_LE((value - before) / 0.02f, 5.0f * 1.01f);
    }
    // Two seconds at speed 5 would cover 10; the start-up phase is allowed to cost a fifth of
    // that.
    EXPECT_GT(value, 5.0f * 2.0f * 0.8f);  // close to full speed for most of the two seconds
}

TEST(Mathf, SmoothDampAngleTurnsThroughZero) {
    float angle = 350.0f, velocity = 0.0f;
    for (int i = 0; i < 300; ++i) {
        angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Mathf::Infinity, 0.02f);
        // The angle runs on past 360 towards 370 and is not wrapped, so it must not drop below its
        // start. DeltaAngle then treats 370 and 10 as equal.
        EXPECT_GE(angle, 350.0f);
    }
    EXPECT_NEAR(Mathf::DeltaAngle(angle, 10.0f), 0.0f, 1e-3f);
}

TEST(Mathf, PerlinNoiseIsDeterministicSmoothAndInZeroToOne) {
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 300; ++i) {
        for (int j = 0; j < 300; ++j) {
            // The uneven steps sample many positions within the cells, and x starts negative to
            // cover cells below zero.
            float x = -37.0f + i * 0.173f, y = 11.0f + j * 0.219f;
            float n = Mathf::PerlinNoise(x, y);
            // Strictly inside: the noise itself spans 0..1, nothing is clipped to get there.
            ASSERT_GT(n, 0.0f);
            ASSERT_LT(n, 1.0f);
            ASSERT_EQ(n, Mathf::PerlinNoise(x, y));
            // Smooth: a small step moves the value a little.
            ASSERT_LT(std::fabs(Mathf::PerlinNoise(x + 1e-3f, y) - n), 0.01f);
            lo = std::fmin(lo, n);
            hi = std::fmax(hi, n);
        }
    }
    // Uses most of the range, centred on 0.5.
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3.0f, 7.0f), 0.5f);  // lattice points are zero crossings
    // Neighbouring cells differ: not one pattern tiled every unit.
    double mean = 0, meanSq = 0;
    // Sampling the same spot in 100 cells would give one repeated value if the pattern were tiled.
    // The spread is the square root of the mean square minus the squared mean.
    for (int i = 0; i < 100; ++i) {
        double n = Mathf::PerlinNoise(i + 0.37f, 0.61f);
        mean += n / 100;
        meanSq += n * n / 100;
    }
    EXPECT_GT(std::sqrt(meanSq - mean * mean), 0.05);
    // -3e9 is beyond the 32-bit int range, so this covers cell lookup for coordinates that do not
    // fit an int.
    float far = Mathf::PerlinNoise(1e9f, -3e9f);
    EXPECT_GE(far, 0.0f);
    EXPECT_LE(far, 1.0f);
}

}  // namespace
}  // namespace engine
