/*
 * Four floats with component-wise arithmetic, nearly all of it constexpr. The compound operators
 * change the object in place, while the free operators and static helpers return new values.
 * Length, distance and equality all rest on sqrMagnitude, and only magnitude takes the square
 * root, so the functions built on it are not constexpr. Several members are only declared inside
 * the struct and defined further down, where Vector4 is complete and the operators they use are
 * known.
 */
#pragma once
// A 4D vector: homogeneous points, matrix columns, colours as plain numbers.
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Color;

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // A length, not a squared length: normalized() compares it with magnitude() directly, while
    // operator== has to square it first.
    static constexpr float kEpsilon = 0.00001f;

    constexpr Vector4() noexcept = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) noexcept : x(x_), y(y_), z(z_), w(w_) {}
    // Leaves w at 0, so a homogeneous point, which needs w = 1, must use the four-argument form.
    constexpr Vector4(float x_, float y_, float z_) noexcept : x(x_), y(y_), z(z_), w(0.0f) {}
    // w = 0 (a direction), as the implicit Vector3 -> Vector4 conversion does.
    explicit constexpr Vector4(const Vector3& v) noexcept : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    explicit constexpr Vector4(const Vector3& v, float w_) noexcept : x(v.x), y(v.y), z(v.z), w(w_) {}
    explicit constexpr Vector4(Vector2 v) noexcept : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
    // (r, g, b, a). Defined in Color.h.
    explicit constexpr Vector4(const Color& c) noexcept;

    // Throws std::out_of_range for an index outside 0..3.
    float& operator[](int index);
    float operator[](int index) const;

    constexpr Vector4& operator+=(const Vector4& v) noexcept { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    constexpr Vector4& operator-=(const Vector4& v) noexcept { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    constexpr Vector4& operator*=(float d) noexcept { x *= d; y *= d; z *= d; w *= d; return *this; }
    // d is passed by value, so v /= v.x divides all four components by the original x. It is not
    // checked for 0.
    constexpr Vector4& operator/=(float d) noexcept { x /= d; y /= d; z /= d; w /= d; return *this; }

    // Enough for comparing lengths without a square root, as long as the other side is squared
    // too. Components beyond about 1.8e19 overflow the square to infinity.
    constexpr float sqrMagnitude() const noexcept { return x * x + y * y + z * z + w * w; }
    float magnitude() const noexcept { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors shorter than kEpsilon.
    Vector4 normalized() const noexcept;
    void Normalize() noexcept { *this = normalized(); }

    // The type is still incomplete here, so these can only be declared; their constexpr
    // definitions follow the struct.
    static const Vector4 zero, one, positiveInfinity, negativeInfinity;

    static constexpr float Dot(const Vector4& a, const Vector4& b) noexcept {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) noexcept;
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) noexcept;
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) noexcept;
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) noexcept {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    // Works on each component separately, so the result may equal neither input: x and y of (1, 5)
    // and (3, 2) give (1, 2).
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) noexcept {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) noexcept {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }

    // "(x.xx, y.yy, z.zz, w.ww)"
    std::string ToString() const;
};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) noexcept {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) noexcept {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& v) noexcept { return {-v.x, -v.y, -v.z, -v.w}; }
constexpr Vector4 operator*(const Vector4& v, float d) noexcept { return {v.x * d, v.y * d, v.z * d, v.w * d}; }
constexpr Vector4 operator*(float d, const Vector4& v) noexcept { return {v.x * d, v.y * d, v.z * d, v.w * d}; }
constexpr Vector4 operator/(const Vector4& v, float d) noexcept { return {v.x / d, v.y / d, v.z / d, v.w / d}; }
// Approximate: equal when closer than 1e-5.
constexpr bool operator==(const Vector4& a, const Vector4& b) noexcept {
    // The tolerance applies to the length of the whole difference, not to each component: being
    // off by 0.000008 in both x and y gives 1.28e-10, above the limit of 1e-10, so the vectors
    // differ. Such equality is not transitive, which makes it unfit for keys or hashing.
    return (a - b).sqrMagnitude() < Vector4::kEpsilon * Vector4::kEpsilon;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b) noexcept { return !(a == b); }

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

// Defined here because it needs the complete Vector4. It drops w without dividing by it: (2, 4, 6,
// 2) becomes (2, 4, 6), not (1, 2, 3).
constexpr Vector3::Vector3(const Vector4& v) noexcept : x(v.x), y(v.y), z(v.z) {}

constexpr Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) noexcept {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
constexpr Vector4 Vector4::LerpUnclamped(const Vector4& a, const Vector4& b, float t) noexcept {
    // t outside 0..1 extrapolates: from 2 to 6, t = 0.25 gives 3 and t = 1.5 gives 8, where Lerp
    // would stop at 6.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}
inline Vector4 Vector4::normalized() const noexcept {
    float mag = magnitude();
    // The test keeps the division away from zero and tiny lengths. (0, 3, 0, 4) has length 5 and
    // becomes (0, 0.6, 0, 0.8).
    return mag > kEpsilon ? *this / mag : zero;
}
inline float Vector4::Distance(const Vector4& a, const Vector4& b) noexcept { return (a - b).magnitude(); }

}  // namespace engine
