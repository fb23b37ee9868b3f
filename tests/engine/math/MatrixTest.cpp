/*
 * Checks 4x4 matrices by comparing them with the same result reached another way, such as a
 * quaternion and vector calculation or an inverse. A shared table of poses drives the tests on
 * composing, inverting and taking apart transforms, and it includes a mirrored one. Points are
 * column vectors multiplied from the right, and translation sits in the last column. The
 * projection tests use a camera looking down negative z and a depth range of -1 to 1.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace engine {
namespace {

using test::Near;
using test::SameRotation;

struct Pose {
    Vector3 position, euler, scale;
};

// Angles are in degrees. The fourth pose is close to a 90 degree pitch, where Euler angles become
// ambiguous, and also has very uneven scale.
const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 12}, {30, -45, 170}, {2, 0.5f, 3}},
    {{100, -20, 7}, {89.9f, 10, -60}, {0.01f, 4, 1}},
    {{0, 3, 0}, {-20, 200, 5}, {-1, 1, 1}},  // mirrored
};

TEST(Matrix4x4, StorageIsColumnMajor) {
    // An element sits at column * 4 + row, so the translation in column 3 occupies 12 to 14, and
    // (0, 3) reads the same slot as index 12.
    Matrix4x4 m = Matrix4x4::Translate(Vector3(7, 8, 9));
    EXPECT_EQ(m.data()[12], 7.0f);
    EXPECT_EQ(m.data()[13], 8.0f);
    EXPECT_EQ(m.data()[14], 9.0f);
    EXPECT_EQ(m(0, 3), 7.0f);
    EXPECT_EQ(m(3, 3), 1.0f);
    EXPECT_TRUE(Near(m.GetPosition(), Vector3(7, 8, 9)));
    EXPECT_EQ(m.GetColumn(3).x, 7.0f);
    EXPECT_EQ(m.GetRow(0).w, 7.0f);
    // Transposing moves the translation into the bottom row, so x is now at row 3, column 0.
    Matrix4x4 t = m.transpose();
    EXPECT_EQ(t(3, 0), 7.0f);
    t.SetColumn(1, Vector4(1, 2, 3, 4));
    EXPECT_EQ(t(2, 1), 3.0f);
    EXPECT_TRUE(Matrix4x4() == Matrix4x4::identity);
}

TEST(Matrix4x4, TrsTimesInverseIsIdentity) {
    for (const Pose& p : kPoses) {
        SCOPED_TRACE(p.euler.ToString());
        Matrix4x4 m = Matrix4x4::TRS(p.position, Quaternion::Euler(p.euler), p.scale);
        // Both orders are checked because the matrix must be undone from either side.
        EXPECT_TRUE(Near(m * m.inverse(), Matrix4x4::identity, 1e-3f));
        EXPECT_TRUE(Near(m.inverse() * m, Matrix4x4::identity, 1e-3f));
        // A rotation has determinant 1, so only the scales count: 2 * 0.5 * 3 = 3 for the third
        // pose, and -1 for the mirrored one.
        EXPECT_NEAR(m.determinant(), p.scale.x * p.scale.y * p.scale.z, 1e-3f);
    }
}

TEST(Matrix4x4, TrsScalesThenRotatesThenMoves) {
    const Vector3 points[] = {{1, 0, 0}, {0, 2, -1}, {-3, 0.5f, 4}};
    for (const Pose& p : kPoses) {
        Quaternion q = Quaternion::Euler(p.euler);
        Matrix4x4 m = Matrix4x4::TRS(p.position, q, p.scale);
        for (const Vector3& v : points) {
            SCOPED_TRACE(p.euler.ToString() + " " + v.ToString());
            // The expected point is built without a matrix, which fixes the order: scale, then
            // rotate, then move.
            Vector3 expected = p.position + q * Vector3::Scale(p.scale, v);
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), expected, 1e-3f));
            EXPECT_TRUE(Near(m.MultiplyPoint(v), expected, 1e-3f));
            // Directions ignore the translation, so the position is missing from the expected
            // value.
            EXPECT_TRUE(Near(m.MultiplyVector(v), q * Vector3::Scale(p.scale, v), 1e-3f));
            EXPECT_TRUE(Near(Matrix4x4::Rotate(q).MultiplyPoint(v), q * v, 1e-4f));
        }
    }
}

TEST(Matrix4x4, ProductAppliesTheRightMatrixFirst) {
    Matrix4x4 a = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3::one);
    Matrix4x4 b = Matrix4x4::TRS(Vector3(-4, 0, 1), Quaternion::Euler(30, 0, 10), Vector3(2, 2, 2));
    Vector3 v(0.5f, -1, 2);
    EXPECT_TRUE(Near((a * b).MultiplyPoint(v), a.MultiplyPoint(b.MultiplyPoint(v)), 1e-4f));
    // With w = 1 and no projection the result keeps w = 1, so dropping it needs no division.
    Vector4 h = (a * b) * Vector4(v, 1.0f);
    EXPECT_TRUE(Near(Vector3(h), a.MultiplyPoint(b.MultiplyPoint(v)), 1e-4f));
}

TEST(Matrix4x4, RotationAndLossyScaleReadATrsBack) {
    for (const Pose& p : kPoses) {
        SCOPED_TRACE(p.euler.ToString());
        Quaternion q = Quaternion::Euler(p.euler);
        Matrix4x4 m = Matrix4x4::TRS(p.position, q, p.scale);
        EXPECT_TRUE(SameRotation(m.rotation(), q, 0.05f));
        // A mirror can be described by a negative scale on different axes with different
        // rotations. The mirrored pose needs the minus sign to come back on x, or both this and
        // the rotation check fail.
        EXPECT_TRUE(Near(m.lossyScale(), p.scale, 1e-4f));
        EXPECT_TRUE(Near(Matrix4x4::TRS(m.GetPosition(), m.rotation(), m.lossyScale()), m, 1e-3f));
    }
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToMinusOneAndOne) {
    const float fov = 60, aspect = 16.0f / 9.0f, zNear = 0.3f, zFar = 1000;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // MultiplyPoint divides by w, so these are depths after the perspective divide.
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -zNear)).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -zFar)).z, 1.0f, 1e-4f);
    // Depth grows monotonically between them.
    EXPECT_LT(p.MultiplyPoint(Vector3(0, 0, -1)).z, p.MultiplyPoint(Vector3(0, 0, -2)).z);
    // The top edge of the field of view and the side edge scaled by the aspect map to 1.
    float halfHeight = 5.0f * std::tan(fov * 0.5f * Mathf::Deg2Rad);
    // At distance 5 the top edge is 5 * tan 30 = 2.887 high, and the side edge is that times the
    // aspect.
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, halfHeight, -5)).y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(halfHeight * aspect, 0, -5)).x, 1.0f, 1e-5f);
    // Clip w is the distance in front of the camera.
    EXPECT_NEAR((p * Vector4(0, 0, -5, 1)).w, 5.0f, 1e-5f);
    // The general inverse unprojects.
    Vector3 clip = p.MultiplyPoint(Vector3(1, -2, -10));
    // The divide by w already happened, but the inverse divides once more and cancels the lost
    // factor, so the original point returns.
    EXPECT_TRUE(Near(p.inverse().MultiplyPoint(clip), Vector3(1, -2, -10), 1e-3f));
}

TEST(Matrix4x4, OrthoMapsTheBoxOntoTheClipCube) {
    // In x the box is centred on 1 with half width 5, so 6 maps to (6 - 1) / 5 = 1 and -4 to -1.
    Matrix4x4 o = Matrix4x4::Ortho(-4, 6, -1, 3, 0.5f, 50);
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(-4, -1, -0.5f)), Vector3(-1, -1, -1), 1e-5f));
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(6, 3, -50)), Vector3(1, 1, 1), 1e-5f));
}

TEST(Matrix4x4, SingularMatricesInvertToZero) {
    // Flattening y makes the determinant 0 and leaves nothing to invert. The zero tolerance
    // requires a true zero matrix, not infinities or NaN.
    EXPECT_TRUE(Near(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero, 0.0f));
    EXPECT_EQ(Matrix4x4::zero.determinant(), 0.0f);
}

TEST(Matrix4x4, LookAtPointsForwardFromTheEyeAtTheTarget) {
    Vector3 from(2, 5, -3), to(-1, 0, 4);
    Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
    EXPECT_TRUE(Near(m.GetPosition(), from));
    // The matrix carries local axes into the world, placing an object at the eye; a view matrix
    // would be its inverse.
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), (to - from).normalized()));
    EXPECT_NEAR(m.MultiplyVector(Vector3::right).y, 0.0f, 1e-5f);  // no roll
    // A level right axis alone would also allow an upside-down result, so up must point upwards
    // too.
    EXPECT_GT(m.MultiplyVector(Vector3::up).y, 0.0f);
}

}  // namespace
}  // namespace engine
