#pragma once
// A rotation as a unit quaternion. a * b applies b first; Euler(x, y, z) rotates about z, then x,
// then y; angles are degrees.
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr float kEpsilon = 0.000001f;

    // Identity, not C#'s all-zero default, which is no rotation at all.
    constexpr Quaternion() noexcept = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) noexcept : x(x_), y(y_), z(z_), w(w_) {}

    // Throws std::out_of_range for an index outside 0..3.
    float& operator[](int index);
    float operator[](int index) const;

    static const Quaternion identity;

    constexpr void Set(float newX, float newY, float newZ, float newW) noexcept {
        x = newX; y = newY; z = newZ; w = newW;
    }

    // The rotation as Euler angles in degrees, each in [0, 360); Euler(q.eulerAngles()) == q.
    // At pitch +-90 (gimbal lock) z is 0 and y carries the whole turn.
    Vector3 eulerAngles() const noexcept;
    void setEulerAngles(const Vector3& euler) noexcept { *this = Euler(euler); }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg) noexcept;
    static Quaternion Euler(const Vector3& euler) noexcept { return Euler(euler.x, euler.y, euler.z); }
    // Identity for a (nearly) zero axis.
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis) noexcept;
    // Angle in degrees, 0..360; axis (1, 0, 0) when there is no rotation.
    void ToAngleAxis(float& angleDeg, Vector3& axis) const noexcept;
    // Rotation whose forward (+z) is along forward and whose up is as close to upwards as it can be.
    // Identity for a zero forward; forward parallel to upwards turns forward straight onto it.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up) noexcept;
    void SetLookRotation(const Vector3& view, const Vector3& up = Vector3::up) noexcept {
        *this = LookRotation(view, up);
    }
    // The shortest rotation taking from to to; opposite vectors turn 180 degrees about a perpendicular.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to) noexcept;
    void SetFromToRotation(const Vector3& from, const Vector3& to) noexcept { *this = FromToRotation(from, to); }

    // The conjugate: exact only for unit quaternions.
    static constexpr Quaternion Inverse(const Quaternion& q) noexcept { return {-q.x, -q.y, -q.z, q.w}; }
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) noexcept {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees between two rotations, 0..180.
    static float Angle(const Quaternion& a, const Quaternion& b) noexcept;
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) noexcept;
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) noexcept;
    // Normalised linear interpolation along the shorter arc.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) noexcept;
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) noexcept;
    // Steps from towards to by at most maxDegreesDelta (degrees, unlike Vector3::RotateTowards).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) noexcept;
    // Identity for a zero quaternion.
    static Quaternion Normalize(const Quaternion& q) noexcept;
    Quaternion normalized() const noexcept { return Normalize(*this); }
    void Normalize() noexcept { *this = Normalize(*this); }

    // The rotated axes: q * Vector3::forward and so on.
    Vector3 forward() const noexcept;
    Vector3 up() const noexcept;
    Vector3 right() const noexcept;

    // "(x.xxxxx, y.yyyyy, z.zzzzz, w.wwwww)"
    std::string ToString() const;
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) noexcept {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) noexcept {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

// Equal when the dot product is within 1e-6 of 1: q and -q (the same rotation) compare unequal.
constexpr bool operator==(const Quaternion& a, const Quaternion& b) noexcept {
    return Quaternion::Dot(a, b) > 1.0f - Quaternion::kEpsilon;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) noexcept { return !(a == b); }

inline Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) noexcept {
    // AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward), multiplied out.
    float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f, hz = zDeg * Mathf::Deg2Rad * 0.5f;
    float sx = std::sin(hx), cx = std::cos(hx);
    float sy = std::sin(hy), cy = std::cos(hy);
    float sz = std::sin(hz), cz = std::cos(hz);
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

inline Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) noexcept {
    float mag = axis.magnitude();
    if (mag <= 0.000001f) return identity;
    float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half) / mag;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

inline Quaternion Quaternion::Normalize(const Quaternion& q) noexcept {
    float mag = std::sqrt(Dot(q, q));
    if (mag < Mathf::Epsilon) return identity;
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

inline float Quaternion::Angle(const Quaternion& a, const Quaternion& b) noexcept {
    float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    return dot > 1.0f - kEpsilon ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

inline Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) noexcept {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

inline Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) noexcept {
    // b and -b are the same rotation; blend towards whichever is nearer.
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Normalize({a.x + t * (sign * b.x - a.x), a.y + t * (sign * b.y - a.y), a.z + t * (sign * b.z - a.z),
                      a.w + t * (sign * b.w - a.w)});
}

inline Vector3 Quaternion::forward() const noexcept { return *this * Vector3::forward; }
inline Vector3 Quaternion::up() const noexcept { return *this * Vector3::up; }
inline Vector3 Quaternion::right() const noexcept { return *this * Vector3::right; }

}  // namespace engine
