/*
 * Does arithmetic on triples of floats, with the small functions inline here and the rotating,
 * damping and orthogonalising ones defined in Vector3.cpp. Products of components are the base:
 * Dot and sqrMagnitude feed the lengths, angles and projections, and Cross supplies rotation axes
 * and the sign of SignedAngle. Most functions return a fresh vector, but OrthoNormalize rewrites
 * its arguments and SmoothDamp updates the caller's velocity. It includes Vector2.h and completes
 * the conversion that header only declares. Angles are in degrees except for the step of
 * RotateTowards.
 */
#pragma once
// A 3D vector in the left-handed world (x right, y up, z forward) with Vector3's operations.
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

// The name alone is enough for a reference parameter; code that calls the converting constructor
// needs Vector4.h.
struct Vector4;

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Serves as a length limit in normalized, == and OrthoNormalize, and also as a margin on the
    // cosine in Slerp and RotateTowards, so changing it shifts all of these.
    static constexpr float kEpsilon = 0.00001f;
    // Compared with the product of two lengths in Angle: two vectors of length 1e-8 give 1e-16,
    // which counts as zero.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector3() noexcept = default;
    constexpr Vector3(float x_, float y_, float z_) noexcept : x(x_), y(y_), z(z_) {}
    // Not explicit, so a braced pair such as {1, 2} converts to a Vector3 with z = 0.
    constexpr Vector3(float x_, float y_) noexcept : x(x_), y(y_), z(0.0f) {}
    // z = 0.
    explicit constexpr Vector3(Vector2 v) noexcept : x(v.x), y(v.y), z(0.0f) {}
    // Drops w. Defined in Vector4.h.
    explicit constexpr Vector3(const Vector4& v) noexcept;

    // Throws std::out_of_range for an index outside 0..2, as the indexer does in C#.
    float& operator[](int index);
    // Returns a copy of the component, so a const vector can be read but not assigned through the
    // index.
    float operator[](int index) const;

    constexpr Vector3& operator+=(const Vector3& v) noexcept { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& v) noexcept { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr Vector3& operator*=(float d) noexcept { x *= d; y *= d; z *= d; return *this; }
    constexpr Vector3& operator/=(float d) noexcept { x /= d; y /= d; z /= d; return *this; }
    // The argument may be the vector itself: each component is read and written on its own, so v
    // *= v squares it.
    constexpr Vector3& operator*=(const Vector3& v) noexcept { x *= v.x; y *= v.y; z *= v.z; return *this; }
    constexpr Vector3& operator/=(const Vector3& v) noexcept { x /= v.x; y /= v.y; z /= v.z; return *this; }

    // Prefer this for comparisons, with the limit squared as well. Components beyond about 1.8e19
    // overflow to infinity.
    constexpr float sqrMagnitude() const noexcept { return x * x + y * y + z * z; }
    float magnitude() const noexcept { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors shorter than kEpsilon.
    Vector3 normalized() const noexcept;
    // A vector too short to have a direction becomes zero, so the result is not always unit
    // length.
    void Normalize() noexcept { *this = normalized(); }
    constexpr void Set(float newX, float newY, float newZ) noexcept { x = newX; y = newY; z = newZ; }

    // Declared here and defined after the struct, because a constexpr member of the type itself
    // would need the type to be complete.
    static const Vector3 zero, one, up, down, left, right, forward, back, positiveInfinity, negativeInfinity;

    static constexpr float Dot(const Vector3& a, const Vector3& b) noexcept {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // The usual determinant formula, so Cross(right, up) == forward in this left-handed frame.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) noexcept;
    static float Distance(const Vector3& a, const Vector3& b) noexcept;
    static float Magnitude(const Vector3& v) noexcept { return v.magnitude(); }
    static constexpr float SqrMagnitude(const Vector3& v) noexcept { return v.sqrMagnitude(); }
    static Vector3 Normalize(const Vector3& v) noexcept { return v.normalized(); }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) noexcept;
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) noexcept;
    // Rotates direction and interpolates length.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t) noexcept;
    // Without the clamp, t beyond 0..1 keeps turning past b and extrapolates the length too.
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t) noexcept;
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) noexcept;
    // The angle step is in radians, not degrees: a quirk kept from Vector3.RotateTowards.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta) noexcept;
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    static float Angle(const Vector3& from, const Vector3& to) noexcept;
    // Angle(from, to) signed by Dot(axis, Cross(from, to)); SignedAngle(forward, right, up) == +90.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) noexcept;
    // onNormal may have any length except near zero, because the result is divided by its squared
    // length.
    static constexpr Vector3 Project(const Vector3& v, const Vector3& onNormal) noexcept;
    static constexpr Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) noexcept;
    // Unlike Project, this does not divide by the normal's length, so inNormal must be a unit
    // vector.
    static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) noexcept;
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) noexcept {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    // Shortens only; a vector already within maxLength comes back unchanged.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) noexcept;
    // Picks per component, so (1, 5, 0) and (3, 2, 4) give (1, 2, 0), which is neither input.
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) noexcept {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) noexcept {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // target is taken by value because the function overwrites it with a speed-limited one. The
    // caller keeps currentVelocity between steps, one variable per motion.
    static Vector3 SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime) noexcept;
    // Makes normal unit length and tangent unit length and perpendicular to it.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent) noexcept;
    // Settles normal and tangent first, then removes both from binormal. The three arguments must
    // be separate objects, as each is rewritten from the others.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) noexcept;
    // Some unit vector perpendicular to the unit vector n.
    static Vector3 OrthoNormalVector(const Vector3& n) noexcept;

    // "(x.xx, y.yy, z.zz)"
    std::string ToString() const;
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) noexcept { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) noexcept { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& v) noexcept { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(const Vector3& v, float d) noexcept { return {v.x * d, v.y * d, v.z * d}; }
constexpr Vector3 operator*(float d, const Vector3& v) noexcept { return {v.x * d, v.y * d, v.z * d}; }
constexpr Vector3 operator/(const Vector3& v, float d) noexcept { return {v.x / d, v.y / d, v.z / d}; }
// Component by component, not a dot or cross product.
constexpr Vector3 operator*(const Vector3& a, const Vector3& b) noexcept { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr Vector3 operator/(const Vector3& a, const Vector3& b) noexcept { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
// Approximate: equal when closer than 1e-5.
constexpr bool operator==(const Vector3& a, const Vector3& b) noexcept {
    // Compares squares to avoid the root. A NaN component makes the test false, so such a vector
    // is unequal even to itself.
    return (a - b).sqrMagnitude() < Vector3::kEpsilon * Vector3::kEpsilon;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) noexcept { return !(a == b); }

// inline gives one shared object however many sources include this header, and constexpr lets
// functions such as Project return zero at compile time.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

// Stands here because reading v.x needs the complete Vector3, which Vector2.h does not have.
constexpr Vector2::Vector2(const Vector3& v) noexcept : x(v.x), y(v.y) {}

constexpr Vector3 Vector3::Cross(const Vector3& a, const Vector3& b) noexcept {
    // Swapping a and b negates the result, and parallel vectors give zero, so callers that need an
    // axis must handle that case.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) noexcept {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
constexpr Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) noexcept {
    // At t = 1 this computes a + (b - a), which rounding can leave slightly off b.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// A normal shorter than the smallest denormal projects to zero.
constexpr Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) noexcept {
    float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return zero;
    // (3, 4, 0) onto (2, 0, 0) has dot 6 and squared length 4, so the factor is 1.5 and the result
    // (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrMag);
}
constexpr Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) noexcept {
    float sqrMag = Dot(planeNormal, planeNormal);
    // A zero normal defines no plane, so v is returned whole, matching Project's zero: the two
    // results add up to v.
    if (sqrMag < Mathf::Epsilon) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sqrMag);
}
constexpr Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) noexcept {
    // Direction (1, -1, 0) on normal (0, 1, 0) has dot -1, so twice the normal is added and the
    // result is (1, 1, 0).
    return -2.0f * Dot(inNormal, inDirection) * inNormal + inDirection;
}

inline Vector3 Vector3::normalized() const noexcept {
    float mag = magnitude();
    // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). The test avoids dividing by zero.
    return mag > kEpsilon ? *this / mag : zero;
}
inline float Vector3::Distance(const Vector3& a, const Vector3& b) noexcept { return (a - b).magnitude(); }
inline Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) noexcept {
    Vector3 toTarget = target - current;
    float sqDist = toTarget.sqrMagnitude();
    // Within reach, target is returned exactly, so repeated steps settle on it instead of hovering
    // nearby. The zero test also guards the division below, and a negative delta moves away from
    // target.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + toTarget / std::sqrt(sqDist) * maxDistanceDelta;
}
inline float Vector3::Angle(const Vector3& from, const Vector3& to) noexcept {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding may leave the cosine slightly outside -1..1, and acos would then return NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}
inline float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) noexcept {
    // Only the sign of the dot product counts, so axis need not be unit length. Swapping from and
    // to reverses the cross product and with it the sign.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}
inline Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) noexcept {
    float sqrMag = v.sqrMagnitude();
    // The strict comparison lets a zero vector through untouched even when maxLength is 0, so the
    // root is never zero here. Only the square of maxLength is tested, so pass a non-negative
    // limit.
    if (sqrMag > maxLength * maxLength) return v / std::sqrt(sqrMag) * maxLength;
    return v;
}

}  // namespace engine
