#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kTiny = 1e-6f;
}

Vector3 CurrentBendDirection(const Vector3& root, const Vector3& mid, const Vector3& end) {
    const Vector3 axis = end - root;
    const Vector3 toMid = mid - root;
    const float len2 = axis.sqrMagnitude();
    if (len2 < kTiny) return Vector3::zero;
    const Vector3 off = toMid - axis * (Vector3::Dot(toMid, axis) / len2);
    return off.sqrMagnitude() < 1e-8f * std::max(1.0f, toMid.sqrMagnitude()) ? Vector3::zero : off;
}

TwoBoneIKResult SolveTwoBoneIK(const Vector3& a, const Vector3& b, const Vector3& c, const Quaternion& upper,
                               const Quaternion& lower, const Vector3& target, const Vector3& bendDirection) {
    TwoBoneIKResult r;
    const float l1 = Vector3::Distance(a, b);
    const float l2 = Vector3::Distance(b, c);
    Vector3 toTarget = target - a;
    float d = toTarget.magnitude();
    Vector3 dir = d > kTiny ? toTarget / d : (c - a).normalized();
    if (dir.sqrMagnitude() < 0.5f) dir = Vector3::forward;

    // Reach: between fully folded and straight. A target closer than the fold keeps the fold.
    const float maxReach = l1 + l2;
    const float minReach = std::fabs(l1 - l2);
    r.reached = d <= maxReach + 1e-5f && d >= minReach - 1e-5f;
    d = std::clamp(d, minReach, maxReach);

    // The bend plane: the hint's part across the root-target line.
    Vector3 pole = bendDirection - dir * Vector3::Dot(bendDirection, dir);
    if (pole.sqrMagnitude() < kTiny) pole = CurrentBendDirection(a, b, c);
    if (pole.sqrMagnitude() < kTiny) pole = Vector3::OrthoNormalVector(dir);
    pole = pole - dir * Vector3::Dot(pole, dir);
    pole = pole.normalized();

    float cosA = l1 > kTiny && d > kTiny ? (l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d) : 1.0f;
    cosA = std::clamp(cosA, -1.0f, 1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const Vector3 newMid = a + (dir * cosA + pole * sinA) * l1;
    const Vector3 newEnd = a + dir * d;

    // Upper bone: carry the old bone direction and bend plane onto the new ones, so the joint
    // keeps its hinge; a straight limb has no plane and takes the shortest turn.
    const Vector3 oldUpper = b - a, newUpper = newMid - a;
    const Vector3 oldNormal = Vector3::Cross(oldUpper, c - b);
    const Vector3 newNormal = Vector3::Cross(newUpper, newEnd - newMid);
    Quaternion turnUpper;
    if (oldNormal.sqrMagnitude() > kTiny * l1 * l2 && newNormal.sqrMagnitude() > kTiny * l1 * l2) {
        turnUpper = Quaternion::LookRotation(newUpper, newNormal) * Quaternion::Inverse(Quaternion::LookRotation(oldUpper, oldNormal));
    } else {
        turnUpper = Quaternion::FromToRotation(oldUpper, newUpper);
    }
    turnUpper = Quaternion::Normalize(turnUpper);

    // Lower bone: after the upper turn it hangs from the new middle joint; swing it onto the end.
    const Vector3 carriedLower = turnUpper * (c - b);
    const Quaternion turnLower = Quaternion::FromToRotation(carriedLower, newEnd - newMid);

    r.upperRotation = Quaternion::Normalize(turnUpper * upper);
    r.lowerRotation = Quaternion::Normalize(turnLower * turnUpper * lower);
    r.midPosition = newMid;
    r.endPosition = newEnd;
    return r;
}

}  // namespace engine
