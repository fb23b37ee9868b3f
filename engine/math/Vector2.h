/*
 * Does arithmetic on pairs of floats, mostly inline and largely constexpr, so much of it can run
 * at compile time. The length functions build on one another: magnitude takes the root of
 * sqrMagnitude, normalized divides by magnitude, and Distance measures a difference. The static
 * functions and free operators return new values, while the compound assignments, Set and
 * Normalize change the vector in place. Near-zero vectors are caught by small thresholds in
 * normalized and Angle, which then answer zero.
 */
#pragma once
// A 2D vector (screen positions, UI, noise coordinates) with Vector2's operations.
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"

namespace engine {

// Declared by name alone because Vector3.h includes this header, and including it back would form
// a cycle. Code that calls the converting constructor below must include Vector3.h.
struct Vector3;

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    static constexpr float kEpsilon = 0.00001f;
    // Lower limit for the product of two lengths in Angle, not for a single length.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector2() noexcept = default;
    constexpr Vector2(float x_, float y_) noexcept : x(x_), y(y_) {}
    // Drops z. Defined in Vector3.h.
    explicit constexpr Vector2(const Vector3& v) noexcept;

    // Throws std::out_of_range for an index other than 0 or 1, as the indexer does in C#.
    float& operator[](int index);
    float operator[](int index) const;

    constexpr Vector2& operator+=(Vector2 v) noexcept { x += v.x; y += v.y; return *this; }
    constexpr Vector2& operator-=(Vector2 v) noexcept { x -= v.x; y -= v.y; return *this; }
    constexpr Vector2& operator*=(float d) noexcept { x *= d; y *= d; return *this; }
    constexpr Vector2& operator/=(float d) noexcept { x /= d; y /= d; return *this; }
    constexpr Vector2& operator*=(Vector2 v) noexcept { x *= v.x; y *= v.y; return *this; }
    // Zero divisors are not checked: by float rules they yield infinity or NaN.
    constexpr Vector2& operator/=(Vector2 v) noexcept { x /= v.x; y /= v.y; return *this; }

    // Saves the root when only comparing, provided the limit is squared too. Components beyond
    // about 1.8e19 overflow it to infinity.
    constexpr float sqrMagnitude() const noexcept { return x * x + y * y; }
    float magnitude() const noexcept { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors shorter than kEpsilon.
    Vector2 normalized() const noexcept;
    void Normalize() noexcept { *this = normalized(); }
    constexpr void Set(float newX, float newY) noexcept { x = newX; y = newY; }

    // Only declared here, since the type is still incomplete inside its own body; the inline
    // constexpr definitions follow the struct.
    static const Vector2 zero, one, up, down, left, right, positiveInfinity, negativeInfinity;

    static constexpr float Dot(Vector2 a, Vector2 b) noexcept { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) noexcept;
    static constexpr float SqrMagnitude(Vector2 v) noexcept { return v.sqrMagnitude(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) noexcept;
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) noexcept;
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) noexcept;
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    static float Angle(Vector2 from, Vector2 to) noexcept;
    // Counter-clockwise is positive; parallel vectors give +0 or +180 (Sign(0) is 1).
    static float SignedAngle(Vector2 from, Vector2 to) noexcept;
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) noexcept;
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) noexcept { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(Vector2 a, Vector2 b) noexcept {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) noexcept {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 v) noexcept { return {-v.y, v.x}; }
    static constexpr Vector2 Reflect(Vector2 inDirection, Vector2 inNormal) noexcept;
    // currentVelocity is the spring's memory: keep one variable per motion and pass it back on
    // each call.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime) noexcept;

    // "(x.xx, y.yy)"
    std::string ToString() const;
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) noexcept { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) noexcept { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 v) noexcept { return {-v.x, -v.y}; }
constexpr Vector2 operator*(Vector2 v, float d) noexcept { return {v.x * d, v.y * d}; }
constexpr Vector2 operator*(float d, Vector2 v) noexcept { return {v.x * d, v.y * d}; }
constexpr Vector2 operator/(Vector2 v, float d) noexcept { return {v.x / d, v.y / d}; }
constexpr Vector2 operator*(Vector2 a, Vector2 b) noexcept { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 operator/(Vector2 a, Vector2 b) noexcept { return {a.x / b.x, a.y / b.y}; }
// Approximate: equal when closer than 1e-5.
constexpr bool operator==(Vector2 a, Vector2 b) noexcept {
    // Both sides are squared, which avoids a root. Closeness does not chain: a == b and b == c do
    // not ensure a == c.
    return (a - b).sqrMagnitude() < Vector2::kEpsilon * Vector2::kEpsilon;
}
constexpr bool operator!=(Vector2 a, Vector2 b) noexcept { return !(a == b); }

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

constexpr Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) noexcept {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
// A t outside 0..1 extrapolates: from 2 to 6 with t = 1.5 gives 8.
constexpr Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) noexcept {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
constexpr Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) noexcept {
    // inNormal must have unit length. Direction (1, -1) on normal (0, 1) has dot -1, so factor is
    // 2 and the result is (1, 1).
    float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
}

inline Vector2 Vector2::normalized() const noexcept {
    float mag = magnitude();
    return mag > kEpsilon ? *this / mag : zero;
}
inline float Vector2::Distance(Vector2 a, Vector2 b) noexcept { return (a - b).magnitude(); }

inline Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) noexcept {
    Vector2 toTarget = target - current;
    float sqDist = toTarget.sqrMagnitude();
    // Returning target itself makes arrival exact, and the zero test keeps the division below from
    // being 0 / 0. A negative delta skips the arrival test and moves away from target.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + toTarget / std::sqrt(sqDist) * maxDistanceDelta;
}
inline float Vector2::Angle(Vector2 from, Vector2 to) noexcept {
    // One root serves for both lengths, as the product of the squares is the square of the
    // product.
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}
inline float Vector2::SignedAngle(Vector2 from, Vector2 to) noexcept {
    // The sign comes from the 2D cross product: (1, 0) to (0, 1) gives 1 * 1 - 0 * 0 = 1, hence
    // +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}
inline Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) noexcept {
    float sqrMag = v.sqrMagnitude();
    // (6, 8) limited to 5 has 100 > 25, so it becomes (6, 8) / 10 * 5 = (3, 4).
    if (sqrMag > maxLength * maxLength) return v / std::sqrt(sqrMag) * maxLength;
    return v;
}

}  // namespace engine
