/*
 * Feeds target transforms to the Animator on the same object each time its IK callback runs. A
 * small table pairs every limb's target and elbow or knee hint with the animator's ids, and one
 * loop pushes weights and poses from it; the head's look-at follows separately. Nothing is kept
 * between calls.
 */
#include "engine/anim/LimbIKTargets.h"

#include "engine/anim/Animator.h"
#include "engine/data/Reflect.h"

namespace engine {

void LimbIKTargets::OnAnimatorIK(int /*layerIndex*/) {
    Animator* animator = GetComponent<Animator>();
    if (!animator) return;
    // Rebuilt on each call, so targets assigned or cleared at run time count from the next pass.
    const struct {
        Transform* target;
        AvatarIKGoal goal;
        Transform* hint;
        AvatarIKHint hintId;
    } limbs[] = {
        {leftHand, AvatarIKGoal::LeftHand, leftElbowHint, AvatarIKHint::LeftElbow},
        {rightHand, AvatarIKGoal::RightHand, rightElbowHint, AvatarIKHint::RightElbow},
        {leftFoot, AvatarIKGoal::LeftFoot, leftKneeHint, AvatarIKHint::LeftKnee},
        {rightFoot, AvatarIKGoal::RightFoot, rightKneeHint, AvatarIKHint::RightKnee},
    };
    for (const auto& l : limbs) {
        // Skipping also leaves the limb's weights unset, and its hint is ignored: an elbow hint
        // without a hand target does nothing.
        if (!l.target) continue;
        animator->SetIKPositionWeight(l.goal, positionWeight);
        animator->SetIKRotationWeight(l.goal, rotationWeight);
        animator->SetIKPosition(l.goal, l.target->position());
        animator->SetIKRotation(l.goal, l.target->rotation());
        if (l.hint) {
            animator->SetIKHintPosition(l.hintId, l.hint->position());
            animator->SetIKHintPositionWeight(l.hintId, hintWeight);
        }
    }
    if (lookAt) {
        animator->SetLookAtPosition(lookAt->position());
        // Only the first argument comes from a field; the other four are fixed for every
        // character.
        animator->SetLookAtWeight(lookAtWeight, 0.3f, 1.0f, 0.0f, 0.5f);
    }
}

SKY_COMPONENT(LimbIKTargets, Component) {
    t.Field("leftHand", &LimbIKTargets::leftHand);
    t.Field("rightHand", &LimbIKTargets::rightHand);
    t.Field("leftFoot", &LimbIKTargets::leftFoot);
    t.Field("rightFoot", &LimbIKTargets::rightFoot);
    t.Field("leftElbowHint", &LimbIKTargets::leftElbowHint);
    t.Field("rightElbowHint", &LimbIKTargets::rightElbowHint);
    t.Field("leftKneeHint", &LimbIKTargets::leftKneeHint);
    t.Field("rightKneeHint", &LimbIKTargets::rightKneeHint);
    t.Field("lookAt", &LimbIKTargets::lookAt);
    t.Field("positionWeight", &LimbIKTargets::positionWeight);
    t.Field("rotationWeight", &LimbIKTargets::rotationWeight);
    t.Field("hintWeight", &LimbIKTargets::hintWeight);
    t.Field("lookAtWeight", &LimbIKTargets::lookAtWeight);
}

}  // namespace engine
