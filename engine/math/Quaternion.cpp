#include "engine/math/Quaternion.h"

#include <cstdio>
#include <stdexcept>

namespace engine {

namespace {

// Degrees into [0, 360), with -0 and values that round up to 360 landing on 0.
float MakePositive(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a = 0.0f;
    return a + 0.0f;
}

// The rotation whose matrix has the orthonormal columns x, y, z.
Quaternion FromBasis(const Vector3& x, const Vector3& y, const Vector3& z) {
    float m00 = x.x, m10 = x.y, m20 = x.z;
    float m01 = y.x, m11 = y.y, m21 = y.z;
    float m02 = z.x, m12 = z.y, m22 = z.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;  // 4x
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;  // 4y
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;  // 4z
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

}  // namespace

float& Quaternion::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index!");
    }
}

float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

Vector3 Quaternion::eulerAngles() const noexcept {
    // With half angles (hx, hy, hz) of Euler(x, y, z) multiplied out:
    //   w + x = (cos hx + sin hx) cos((y - z) / 2)    y - z = (cos hx + sin hx) sin((y - z) / 2)
    //   w - x = (cos hx - sin hx) cos((y + z) / 2)    y + z = (cos hx - sin hx) sin((y + z) / 2)
    // Reading the angles from these pairs stays accurate right up to pitch +-90; near there only the
    // sum (or difference) of yaw and roll matters, and that is the part kept exact.
    Quaternion q = Normalize(*this);
    float a = std::hypot(q.w + q.x, q.y - q.z);  // cos hx + sin hx
    float b = std::hypot(q.w - q.x, q.y + q.z);  // cos hx - sin hx
    float pitch = 2.0f * std::atan2(a - b, a + b);
    float yawPlusRoll = 2.0f * std::atan2(q.y + q.z, q.w - q.x);
    float yawMinusRoll = 2.0f * std::atan2(q.y - q.z, q.w + q.x);

    constexpr float kLocked = 1e-6f;
    float yaw, roll;
    if (b < kLocked) {
        // Pitch +90: only yaw - roll is defined; put it all in yaw.
        yaw = yawMinusRoll;
        roll = 0.0f;
    } else if (a < kLocked) {
        // Pitch -90: only yaw + roll is defined.
        yaw = yawPlusRoll;
        roll = 0.0f;
    } else {
        yaw = 0.5f * (yawPlusRoll + yawMinusRoll);
        roll = 0.5f * (yawPlusRoll - yawMinusRoll);
    }
    return {MakePositive(pitch * Mathf::Rad2Deg), MakePositive(yaw * Mathf::Rad2Deg),
            MakePositive(roll * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const noexcept {
    Quaternion q = Normalize(*this);
    float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    angleDeg = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
    if (s < 1e-6f) {
        axis = Vector3::right;
        return;
    }
    axis = {q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) noexcept {
    float mag = forward.magnitude();
    if (mag < Vector3::kEpsilon) return identity;
    Vector3 z = forward / mag;
    Vector3 x = Vector3::Cross(upwards, z);
    float xMag = x.magnitude();
    if (xMag < Vector3::kEpsilon) {
        // No usable up: forward along upwards (or upwards zero). Turn +z straight onto forward.
        return FromToRotation(Vector3::forward, z);
    }
    x /= xMag;
    return FromBasis(x, Vector3::Cross(z, x), z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) noexcept {
    Vector3 f = from.normalized();
    Vector3 t = to.normalized();
    if (f == Vector3::zero || t == Vector3::zero) return identity;
    float d = Vector3::Dot(f, t);
    if (d < -1.0f + 1e-6f) {
        // Opposite: half a turn about an axis perpendicular to from, built from the world axis
        // least aligned with it (the best-conditioned cross product).
        Vector3 ax{Mathf::Abs(f.x), Mathf::Abs(f.y), Mathf::Abs(f.z)};
        Vector3 pick = ax.x < ax.y ? (ax.x < ax.z ? Vector3::right : Vector3::forward)
                                   : (ax.y < ax.z ? Vector3::up : Vector3::forward);
        Vector3 axis = Vector3::Cross(pick, f).normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(f, t);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) noexcept {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) noexcept {
    float dot = Dot(a, b);
    Quaternion near = b;
    if (dot < 0.0f) {
        // b and -b are the same rotation; take the shorter arc.
        dot = -dot;
        near = {-b.x, -b.y, -b.z, -b.w};
    }
    // Close rotations: sin(angle) is too small to divide by; the normalised lerp is as good.
    if (dot >= 0.95f) return LerpUnclamped(a, near, t);
    float angle = std::acos(dot);
    float inv = 1.0f / std::sin(angle);
    float wa = std::sin(angle * (1.0f - t)) * inv;
    float wb = std::sin(angle * t) * inv;
    return Normalize({a.x * wa + near.x * wb, a.y * wa + near.y * wb, a.z * wa + near.z * wb, a.w * wa + near.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) noexcept {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::string Quaternion::ToString() const {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "(%.5f, %.5f, %.5f, %.5f)", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z), static_cast<double>(w));
    return buffer;
}

}  // namespace engine
