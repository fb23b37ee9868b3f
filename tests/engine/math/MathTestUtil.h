/*
 * Gives the maths tests assertion results for vectors, rotations and matrices, to be wrapped in
 * EXPECT_TRUE. Vectors and matrices are compared component by component with an absolute
 * tolerance, and rotations by the angle between them in degrees. In each check a NaN in the
 * compared values counts as a failure.
 */
#pragma once
// Tolerant comparisons for the maths tests, printing both values on failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/math/Math.h"

namespace engine::test {

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[256];
    // snprintf cuts the text at the buffer size, so huge components can shorten the message but
    // not change the verdict.
    std::snprintf(text, sizeof text, "(%.6f, %.6f, %.6f) vs expected (%.6f, %.6f, %.6f)", actual.x, actual.y,
                  actual.z, expected.x, expected.y, expected.z);
    return ::testing::AssertionFailure() << text;
}

inline ::testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance = 1e-4f) {
    return Near(Vector3(actual), Vector3(expected), tolerance);
}

// The same rotation (q or -q), within toleranceDeg.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDeg = 0.01f) {
    // In double, from the chord lengths: acos of a dot product near 1 is too coarse in float.
    Quaternion p = actual.normalized(), q = expected.normalized();
    // Flipping q into the same half as p makes q and -q compare as equal.
    double sign = Quaternion::Dot(p, q) < 0.0f ? -1.0 : 1.0;
    double diff = 0.0, sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        double a = p[i], b = sign * q[i];
        diff += (a - b) * (a - b);
        sum += (a + b) * (a + b);
    }
    // For unit quaternions the two chords are 2 sin and 2 cos of a quarter of the rotation angle,
    // hence the factor 4. Rotations 90 degrees apart give atan2 = 22.5 degrees, times 4 = 90.
    double angle = 4.0 * std::atan2(std::sqrt(diff), std::sqrt(sum)) * 180.0 / 3.14159265358979323846;
    if (angle <= toleranceDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " vs expected " << expected.ToString() << ", "
                                         << angle << " degrees apart";
}

inline ::testing::AssertionResult Near(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance = 1e-4f) {
    // The reported element is a storage index; with column-major storage, 12 is row 0 of column 3.
    // A tolerance of 0 demands equal values.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance))
            return ::testing::AssertionFailure() << "element " << i << " differs:\n"
                                                 << actual.ToString() << "vs expected\n"
                                                 << expected.ToString();
    return ::testing::AssertionSuccess();
}

}  // namespace engine::test
