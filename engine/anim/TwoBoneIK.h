#pragma once
// Analytic two-bone IK (upper arm + forearm, thigh + shin). The limb bends in the plane through
// its root, the target and a bend direction (where the elbow or knee should point), keeps both
// bone lengths, and stretches straight toward a target it cannot reach. Rotations are world
// space; the caller writes them to the two bones, upper first.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

struct TwoBoneIKResult {
    Quaternion upperRotation;
    Quaternion lowerRotation;
    Vector3 midPosition;  // where the elbow or knee ends up
    Vector3 endPosition;  // where the hand or foot ends up
    bool reached = false; // the target was within reach
};

// root, mid, end: current joint positions; upper, lower: current world rotations of the two
// bones; bendDirection: any vector pointing to where the middle joint should go (only its part
// across the root-target line matters).
TwoBoneIKResult SolveTwoBoneIK(const Vector3& root, const Vector3& mid, const Vector3& end, const Quaternion& upper,
                               const Quaternion& lower, const Vector3& target, const Vector3& bendDirection);

// The direction a limb bends now: the middle joint's offset from the root-end line; zero when
// the limb is straight.
Vector3 CurrentBendDirection(const Vector3& root, const Vector3& mid, const Vector3& end);

}  // namespace engine
