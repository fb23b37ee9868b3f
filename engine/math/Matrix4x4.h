#pragma once
// A 4x4 matrix stored column-major (m[col * 4 + row]), the layout OpenGL takes as it is.
// Transforms act on column vectors: M * v, so A * B applies B first.
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Identity, not C#'s all-zero default.
    constexpr Matrix4x4() noexcept = default;
    constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2,
                        const Vector4& column3) noexcept
        : m{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
            column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w} {}

    constexpr float& operator()(int row, int col) noexcept { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const noexcept { return m[col * 4 + row]; }
    constexpr const float* data() const noexcept { return m; }
    constexpr float* data() noexcept { return m; }

    static const Matrix4x4 identity, zero;

    // Translation * rotation * scale: scales first, then rotates, then moves.
    static constexpr Matrix4x4 TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) noexcept;
    static constexpr Matrix4x4 Translate(const Vector3& v) noexcept {
        return TRS(v, Quaternion::identity, Vector3::one);
    }
    static constexpr Matrix4x4 Rotate(const Quaternion& q) noexcept { return TRS(Vector3::zero, q, Vector3::one); }
    static constexpr Matrix4x4 Scale(const Vector3& s) noexcept { return TRS(Vector3::zero, Quaternion::identity, s); }
    // OpenGL clip matrices for a view space that looks down -z: the near plane maps to depth -1,
    // the far plane to +1.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar) noexcept;
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar) noexcept;
    // A TRS at from whose forward (+z) points at to; used to place cameras and lights.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up) noexcept;

    // The general inverse; the zero matrix when there is none.
    Matrix4x4 inverse() const noexcept;
    constexpr Matrix4x4 transpose() const noexcept;
    float determinant() const noexcept;
    static Matrix4x4 Inverse(const Matrix4x4& a) noexcept { return a.inverse(); }
    static constexpr Matrix4x4 Transpose(const Matrix4x4& a) noexcept { return a.transpose(); }
    static float Determinant(const Matrix4x4& a) noexcept { return a.determinant(); }

    constexpr Vector4 GetColumn(int i) const noexcept { return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]}; }
    constexpr Vector4 GetRow(int i) const noexcept { return {m[i], m[4 + i], m[8 + i], m[12 + i]}; }
    constexpr void SetColumn(int i, const Vector4& v) noexcept {
        m[i * 4] = v.x; m[i * 4 + 1] = v.y; m[i * 4 + 2] = v.z; m[i * 4 + 3] = v.w;
    }
    constexpr void SetRow(int i, const Vector4& v) noexcept {
        m[i] = v.x; m[4 + i] = v.y; m[8 + i] = v.z; m[12 + i] = v.w;
    }
    constexpr void SetTRS(const Vector3& pos, const Quaternion& q, const Vector3& s) noexcept {
        *this = TRS(pos, q, s);
    }

    constexpr Vector3 GetPosition() const noexcept { return {m[12], m[13], m[14]}; }
    // The rotation part of a TRS, scale divided out.
    Quaternion rotation() const noexcept;
    // Column lengths; x turns negative for a mirroring matrix, so TRS with scale (-1, 1, 1) reads back.
    Vector3 lossyScale() const noexcept;

    // Full projective transform of a point, divided by w.
    constexpr Vector3 MultiplyPoint(const Vector3& p) const noexcept;
    // Affine transform of a point (w taken as 1 and ignored): the fast path for TRS matrices.
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const noexcept {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // A direction: rotation and scale, no translation.
    constexpr Vector3 MultiplyVector(const Vector3& v) const noexcept {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    // Rows of five decimals separated by tabs, one row per line.
    std::string ToString() const;
};

constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) noexcept {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            r.m[col * 4 + row] = a.m[row] * b.m[col * 4] + a.m[4 + row] * b.m[col * 4 + 1] +
                                 a.m[8 + row] * b.m[col * 4 + 2] + a.m[12 + row] * b.m[col * 4 + 3];
    return r;
}

constexpr Vector4 operator*(const Matrix4x4& a, const Vector4& v) noexcept {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

// Column by column with Vector4's approximate equality.
constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) noexcept {
    return a.GetColumn(0) == b.GetColumn(0) && a.GetColumn(1) == b.GetColumn(1) && a.GetColumn(2) == b.GetColumn(2) &&
           a.GetColumn(3) == b.GetColumn(3);
}
constexpr bool operator!=(const Matrix4x4& a, const Matrix4x4& b) noexcept { return !(a == b); }

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{Vector4::zero, Vector4::zero, Vector4::zero, Vector4::zero};

constexpr Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) noexcept {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Matrix4x4{
        Vector4{(1.0f - (yy + zz)) * s.x, (xy + wz) * s.x, (xz - wy) * s.x, 0.0f},
        Vector4{(xy - wz) * s.y, (1.0f - (xx + zz)) * s.y, (yz + wx) * s.y, 0.0f},
        Vector4{(xz + wy) * s.z, (yz - wx) * s.z, (1.0f - (xx + yy)) * s.z, 0.0f},
        Vector4{pos.x, pos.y, pos.z, 1.0f},
    };
}

constexpr Matrix4x4 Matrix4x4::transpose() const noexcept {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) r.SetRow(i, GetColumn(i));
    return r;
}

constexpr Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const noexcept {
    Vector3 r = MultiplyPoint3x4(p);
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return r / w;
}

}  // namespace engine
