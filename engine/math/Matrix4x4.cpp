/*
 * Supplies the heavier matrix operations: inversion, decomposition into rotation and scale,
 * projection and placement matrices, and text output. Determinant and inverse share one set of 2x2
 * minors, so the inverse gets its determinant without repeating that work. Rotation and placement
 * both rely on the quaternion look rotation, which treats +z as forward, whereas the projections
 * expect a view looking down -z.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// The 2x2 minors of the top two and bottom two rows; the Laplace expansion of the inverse and
// the determinant reuses them.
struct Minors {
    float s[6];
    float c[6];
};

// Both arrays list column pairs in the order 01, 02, 03, 12, 13, 23. Thus s[i] and c[5 - i] cover
// complementary columns, which is how DeterminantFrom pairs them.
Minors ComputeMinors(const Matrix4x4& a) {
    auto e = [&a](int r, int c) { return a(r, c); };
    Minors n{};
    n.s[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    n.s[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    n.s[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    n.s[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    n.s[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    n.s[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    n.c[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    n.c[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    n.c[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    n.c[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    n.c[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    n.c[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return n;
}

float DeterminantFrom(const Minors& n) {
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
           n.s[5] * n.c[0];
}

}  // namespace

float Matrix4x4::determinant() const noexcept { return DeterminantFrom(ComputeMinors(*this)); }

Matrix4x4 Matrix4x4::inverse() const noexcept {
    const Matrix4x4& a = *this;
    Minors n = ComputeMinors(a);
    float det = DeterminantFrom(n);
    // Only an exact zero counts as singular, so a nearly singular matrix still gets a very large
    // inverse. The finite check catches NaN and overflow.
    if (det == 0.0f || !std::isfinite(det)) return zero;
    float k = 1.0f / det;
    const float* s = n.s;
    const float* c = n.c;
    Matrix4x4 b;
    // Each entry is a signed cofactor from the transposed position, divided by the determinant.
    // For a uniform scale of 2, c[5] = 2 and det = 8, so this entry is 2 * 2 / 8 = 0.5.
    b(0, 0) = (a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]) * k;
    b(0, 1) = (-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]) * k;
    b(0, 2) = (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]) * k;
    b(0, 3) = (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * k;
    b(1, 0) = (-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]) * k;
    b(1, 1) = (a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]) * k;
    b(1, 2) = (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]) * k;
    b(1, 3) = (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * k;
    b(2, 0) = (a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]) * k;
    b(2, 1) = (-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]) * k;
    b(2, 2) = (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]) * k;
    b(2, 3) = (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * k;
    b(3, 0) = (-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]) * k;
    b(3, 1) = (a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]) * k;
    b(3, 2) = (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]) * k;
    b(3, 3) = (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * k;
    return b;
}

// LookRotation normalises its inputs, which removes scale. The x column is not read, so a mirrored
// matrix still yields a proper rotation, and lossyScale puts the flip on x to match.
Quaternion Matrix4x4::rotation() const noexcept {
    Vector4 zAxis = GetColumn(2);
    Vector4 yAxis = GetColumn(1);
    return Quaternion::LookRotation(Vector3(zAxis), Vector3(yAxis));
}

Vector3 Matrix4x4::lossyScale() const noexcept {
    Vector3 xAxis(GetColumn(0)), yAxis(GetColumn(1)), zAxis(GetColumn(2));
    // The triple product has the sign of the upper 3x3 determinant; it shows that a mirror exists
    // but not which axis was flipped.
    float mirror = Vector3::Dot(Vector3::Cross(xAxis, yAxis), zAxis) < 0.0f ? -1.0f : 1.0f;
    return {xAxis.magnitude() * mirror, yAxis.magnitude(), zAxis.magnitude()};
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) noexcept {
    // fovDeg is the vertical angle, since only the x scale is divided by aspect. At 90 degrees the
    // cotangent is 1.
    float cotangent = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    float deltaZ = zNear - zFar;
    Matrix4x4 r = zero;
    r(0, 0) = cotangent / aspect;
    r(1, 1) = cotangent;
    // With near 1 and far 3 this is -2 and the next entry -3. A point at z = -1 gets depth (2 - 3)
    // / 1 = -1, and one at z = -3 gets (6 - 3) / 3 = 1.
    r(2, 2) = (zFar + zNear) / deltaZ;
    r(2, 3) = 2.0f * zNear * zFar / deltaZ;
    // Copies -z into w, so the later divide shrinks distant points.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) noexcept {
    Matrix4x4 r = identity;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    // Centres the range: with left 0 and right 800, x = 200 maps to 0.5 - 1 = -0.5.
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) noexcept {
    // This maps local space to world space; a view matrix needs the opposite direction. If from
    // equals to, the rotation is identity.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

std::string Matrix4x4::ToString() const {
    std::string out;
    // Large enough for any finite row: a float takes at most 46 characters at five decimals, so
    // four with separators need 188.
    char line[256];
    for (int row = 0; row < 4; ++row) {
        std::snprintf(line, sizeof line, "%.5f\t%.5f\t%.5f\t%.5f\n", static_cast<double>((*this)(row, 0)),
                      static_cast<double>((*this)(row, 1)), static_cast<double>((*this)(row, 2)),
                      static_cast<double>((*this)(row, 3)));
        out += line;
    }
    return out;
}

}  // namespace engine
