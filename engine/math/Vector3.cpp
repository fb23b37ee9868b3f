/*
 * Carries out the Vector3 operations that turn, damp or orthogonalise vectors. Slerp and
 * RotateTowards split a vector into direction and length, turn the direction with RotateAbout,
 * change the length separately and multiply the two at the end. Where two directions give no
 * usable rotation axis, they fall back to a straight-line move or to a perpendicular from
 * OrthoNormalVector. OrthoNormalize uses the same helper when its tangent collapses.
 */
#include "engine/math/Vector3.h"

#include <cstdio>
#include <stdexcept>

namespace engine {

namespace {

// Rotates v by angle radians about the unit axis k (Rodrigues).
Vector3 RotateAbout(const Vector3& v, const Vector3& k, float angle) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    // With k along Cross(a, b), a positive angle turns a towards b. The last term restores the
    // part of v along k, which the rotation must leave alone.
    return v * c + Vector3::Cross(k, v) * s + k * (Vector3::Dot(k, v) * (1.0f - c));
}

// Moves a length towards another by at most maxDelta.
float ClampedMove(float from, float to, float maxDelta) {
    // From 5 to 2 with maxDelta 1, delta is -3 and the result is 5 - 1 = 4.
    float delta = to - from;
    if (delta > 0.0f) return from + Mathf::Min(delta, maxDelta);
    return from - Mathf::Min(-delta, maxDelta);
}

}  // namespace

float& Vector3::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Invalid Vector3 index!");
    }
}

float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

Vector3 Vector3::OrthoNormalVector(const Vector3& n) noexcept {
    // The split keeps both roots away from zero: above it y² + z² exceeds 0.5, otherwise x² + y²
    // is at least 0.5 for a unit n. So (0, 0, 1) gives (0, -1, 0).
    constexpr float kOneOverSqrt2 = 0.70710678f;
    if (Mathf::Abs(n.z) > kOneOverSqrt2) {
        // Pick a vector in the y-z plane.
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return {0.0f, -n.z * k, n.y * k};
    }
    // Pick a vector in the x-y plane.
    float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return {-n.y * k, n.x * k, 0.0f};
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) noexcept {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) noexcept {
    float aMag = a.magnitude();
    float bMag = b.magnitude();
    // A near-zero vector has no direction to turn, and dividing by its length would blow up.
    if (aMag < kEpsilon || bMag < kEpsilon) return LerpUnclamped(a, b, t);

    // From (2, 0, 0) to (0, 4, 0) at t = 0.5 the length is 3 and the turn 45 degrees, giving about
    // (2.12, 2.12, 0).
    float length = Mathf::LerpUnclamped(aMag, bMag, t);
    float dot = Dot(a, b) / (aMag * bMag);
    // Almost parallel vectors have a cross product near zero, so no reliable axis; this also keeps
    // a dot rounded above 1 out of acos.
    if (dot > 1.0f - kEpsilon) return LerpUnclamped(a, b, t);
    Vector3 aDir = a / aMag;
    if (dot < -1.0f + kEpsilon) {
        // Opposite directions: any perpendicular axis will do.
        return RotateAbout(aDir, OrthoNormalVector(aDir), Mathf::PI * t) * length;
    }
    Vector3 axis = Cross(a, b).normalized();
    return RotateAbout(aDir, axis, std::acos(dot) * t) * length;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) noexcept {
    float curMag = current.magnitude();
    float tarMag = target.magnitude();
    if (curMag <= kEpsilon || tarMag <= kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3 curDir = current / curMag;
    Vector3 tarDir = target / tarMag;
    float dot = Dot(curDir, tarDir);
    // Directions this close are treated as aligned, so only maxMagnitudeDelta limits the step.
    if (dot > 1.0f - kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
    float length = ClampedMove(curMag, tarMag, maxMagnitudeDelta);
    if (dot < -1.0f + kEpsilon) return RotateAbout(curDir, OrthoNormalVector(curDir), maxRadiansDelta) * length;
    float angle = std::acos(dot);
    // Directions that reach this line are at least about 0.25 degrees apart, so the cross product
    // is long enough to normalise.
    Vector3 axis = Cross(curDir, tarDir).normalized();
    // The smaller angle wins, so the turn stops at the target direction.
    return RotateAbout(curDir, axis, Mathf::Min(maxRadiansDelta, angle)) * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) noexcept {
    // The scalar spring on all axes at once, with the speed limit on the vector's length.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without calling exp: x = 1 gives 1 / 2.715 = 0.3683, against 0.3679.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector3 change = current - target;
    // Kept because target is about to be replaced by the speed-limited one, while the overshoot
    // test needs the real goal.
    Vector3 originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    float sqDist = change.sqrMagnitude();
    if (sqDist > maxChange * maxChange) change = change / std::sqrt(sqDist) * maxChange;
    target = current - change;

    // Must read the old velocity, so it comes before the update. From 0 to 10 at rest, with omega
    // 2 and deltaTime 0.5, temp is -10, the new velocity 7.37 and the output 2.63.
    Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector3 output = target + (change + temp) * exp;

    // Never step past the target.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) noexcept {
    float mag = normal.magnitude();
    normal = mag > kEpsilon ? normal / mag : right;
    // Removes the part of tangent along normal, which must already be unit length. Normal (0, 2,
    // 0) and tangent (1, 1, 0) become (0, 1, 0) and (1, 0, 0).
    tangent -= normal * Dot(normal, tangent);
    mag = tangent.magnitude();
    tangent = mag < kEpsilon ? OrthoNormalVector(normal) : tangent / mag;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) noexcept {
    OrthoNormalize(normal, tangent);
    binormal -= normal * Dot(normal, binormal);
    // Keeps the side the given binormal lies on; only a collapsed one is rebuilt from the cross
    // product.
    binormal -= tangent * Dot(tangent, binormal);
    float mag = binormal.magnitude();
    binormal = mag < kEpsilon ? Cross(normal, tangent) : binormal / mag;
}

std::string Vector3::ToString() const {
    // Fits the longest floats: 43 characters each with sign and decimals, plus 6 for punctuation.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    return buffer;
}

}  // namespace engine
