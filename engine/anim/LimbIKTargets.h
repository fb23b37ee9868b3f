#pragma once
// LimbIKTargets: puts a humanoid's hands and feet on target transforms (and turns its head
// toward one) in the animator's IK pass. Sits on the animator's object; empty targets are left
// to the animation.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class LimbIKTargets : public Component {
public:
    Ref<Transform> leftHand, rightHand, leftFoot, rightFoot;
    Ref<Transform> leftElbowHint, rightElbowHint, leftKneeHint, rightKneeHint;
    Ref<Transform> lookAt;
    float positionWeight = 1.0f;
    float rotationWeight = 1.0f;
    float hintWeight = 1.0f;
    float lookAtWeight = 1.0f;

    bool WantsUpdates() const override { return false; }
    void OnAnimatorIK(int layerIndex) override;
};

}  // namespace engine
