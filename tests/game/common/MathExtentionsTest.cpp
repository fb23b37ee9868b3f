// The numeric helpers as tables: wrap-around both ways and far out, rounding ties, byte packing.
#include "game/common/MathExtentions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace game {
namespace {

// Checks pure functions against fixed input and output pairs, with no engine or shared state, so
// the tests can run in any order. Exact comparison is used where the result has to be exact, and a
// tolerance where float wrapping or repeated addition brings in rounding. The tables lean on range
// ends, NaN and values too large for the result type, since those are where a simpler formula
// would go wrong.
TEST(MathExtentions, ClampsAndAbsoluteClamps) {
    struct Case {
        float v, expected;
    };
    for (Case c : {Case{-0.5f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}}) EXPECT_EQ(MathExtentions::Clamp(c.v), c.expected) << c.v;
    EXPECT_EQ(MathExtentions::Clamp(7.0f, 2.0f, 5.0f), 5.0f);
    EXPECT_EQ(MathExtentions::Clamp(-7.0f, 2.0f, 5.0f), 2.0f);

    // AbsClamp folds negatives over before clamping.
    for (Case c : {Case{-0.4f, 0.4f}, {0.4f, 0.4f}, {-3.0f, 1.0f}, {2.0f, 1.0f}, {0.0f, 0.0f}}) {
        EXPECT_EQ(MathExtentions::AbsClamp(c.v), c.expected) << c.v;
    }
    // The sign is dropped first: -0.1 becomes 0.1, which is below the lower bound and is raised to
    // 0.2. Clamping first would turn all three inputs into 0.2.
    EXPECT_EQ(MathExtentions::AbsClamp(-0.1f, 0.2f, 0.8f), 0.2f);
    EXPECT_EQ(MathExtentions::AbsClamp(-0.5f, 0.2f, 0.8f), 0.5f);
    EXPECT_EQ(MathExtentions::AbsClamp(-9.0f, 0.2f, 0.8f), 0.8f);

    EXPECT_EQ(MathExtentions::Abs(-2.5f), 2.5f);
    EXPECT_EQ(MathExtentions::Abs(-3), 3);
    EXPECT_EQ(MathExtentions::Abs(INT_MIN), INT_MAX);  // saturates instead of overflowing
}

TEST(MathExtentions, IntRepeatWrapsIntoTheInclusiveRange) {
    struct Case {
        int v, min, max, expected;
    };
    // Both ends belong to the range, so the period is max - min + 1: in 0..3 it is 4, and -5 + 8
    // gives 3. The range INT_MIN..INT_MAX holds 2^32 values, a width that doesn't fit in an int.
    const Case cases[] = {
        {2, 0, 3, 2},       {3, 0, 3, 3},           {4, 0, 3, 0},          {-1, 0, 3, 3},
        {-4, 0, 3, 0},      {-5, 0, 3, 3},          {5, 1, 4, 1},          {0, 1, 4, 4},
        {-7, -2, 2, -2},    {1000003, 0, 9, 3},     {-1000003, 0, 9, 7},   {7, 5, 5, 5},
        {INT_MAX, 0, 9, 7}, {INT_MIN, 0, 9, 2},     {0, INT_MIN, INT_MAX, 0},
        {3, 5, 1, 5},  // inverted range: min, not an endless loop
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathExtentions::Repeat(c.v, c.min, c.max), c.expected) << c.v << " in " << c.min << ".." << c.max;
    }
}

TEST(MathExtentions, FloatRepeatWrapsIntoTheHalfOpenRange) {
    struct Case {
        float v, min, max, expected;
    };
    // Here max is outside the range and maps to min, so the period is max - min: 190 in [-180,
    // 180) becomes -170, and 180 becomes -180. An empty range gives min.
    const Case cases[] = {
        {10.0f, 0.0f, 360.0f, 10.0f},    {370.0f, 0.0f, 360.0f, 10.0f},  {360.0f, 0.0f, 360.0f, 0.0f},
        {-10.0f, 0.0f, 360.0f, 350.0f},  {-360.0f, 0.0f, 360.0f, 0.0f},  {3610.0f, 0.0f, 360.0f, 10.0f},
        {-3610.0f, 0.0f, 360.0f, 350.0f}, {190.0f, -180.0f, 180.0f, -170.0f}, {-190.0f, -180.0f, 180.0f, 170.0f},
        {180.0f, -180.0f, 180.0f, -180.0f}, {2.5f, 1.0f, 2.0f, 1.5f},    {4.0f, 3.0f, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathExtentions::Repeat(c.v, c.min, c.max), c.expected, 1e-3f) << c.v << " in [" << c.min << ", " << c.max << ")";
    }
    // Far out the result still lands inside the range, never on max.
    for (float v : {1e7f + 0.5f, -1e7f - 0.5f, -1e-7f, 359.99997f}) {
        // Adding 360 to -1e-7 in float rounds to exactly 360, so a plain shift by one period would
        // return the excluded end.
        const float r = MathExtentions::Repeat(v, 0.0f, 360.0f);
        EXPECT_GE(r, 0.0f) << v;
        EXPECT_LT(r, 360.0f) << v;
    }
}

TEST(MathExtentions, ToIntRoundsHalvesToEven) {
    struct Case {
        float v;
        int expected;
    };
    // 0.49999997 is the largest float below a half. Adding 0.5 and rounding down would give 1,
    // because the sum itself rounds up. Values beyond int saturate and NaN gives 0.
    const Case cases[] = {
        {0.5f, 0},  {1.5f, 2},   {2.5f, 2},   {3.5f, 4},  {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
        {2.4f, 2},  {2.6f, 3},   {-2.6f, -3}, {7.0f, 7},  {0.49999997f, 0},
        {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {NAN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MathExtentions::ToInt(c.v), c.expected) << c.v;
}

TEST(MathExtentions, BytePackingOfMinusOneToOne) {
    struct Case {
        float v;
        int expected;
    };
    // The values fit round((v + 1) * 128): 0.3 gives 166.4 and so 166. NaN lands on 128, the code
    // for zero.
    const Case cases[] = {
        {-2.0f, 0}, {-1.0f, 0}, {-0.5f, 64}, {0.0f, 128}, {0.5f, 192},
        {1.0f, 255},  // 256 does not fit a byte: saturated, not wrapped round to 0
        {2.0f, 255}, {0.3f, 166}, {NAN, 128},
    };
    for (const Case& c : cases) EXPECT_EQ(static_cast<int>(MathExtentions::ToByte01(c.v)), c.expected) << c.v;

    EXPECT_EQ(MathExtentions::ToFloat01(0), -1.0f);
    EXPECT_EQ(MathExtentions::ToFloat01(64), -0.5f);
    EXPECT_EQ(MathExtentions::ToFloat01(128), 0.0f);
    EXPECT_EQ(MathExtentions::ToFloat01(192), 0.5f);
    // Unpacking is b / 128 - 1, so the top code gives 127 / 128 and a packed 1.0 doesn't come back
    // as 1.0.
    EXPECT_EQ(MathExtentions::ToFloat01(255), 0.9921875f);
    // Packing then unpacking is off by at most one step.
    for (float v = -1.0f; v <= 1.0f; v += 0.05f) {
        // The full step of 1/128 is needed near 1, where packing saturates. The small extra covers
        // float error, including what the loop's repeated additions build up.
        EXPECT_NEAR(MathExtentions::ToFloat01(MathExtentions::ToByte01(v)), v, 1.0f / 128.0f + 1e-6f) << v;
    }
}

}  // namespace
}  // namespace game
