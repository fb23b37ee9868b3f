// The animator's IK pass: goals set from OnAnimatorIK, then look-at, feet and hands.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Casting can produce values outside the enum, so they are pulled to the nearest end: 7 becomes 3
// and -1 becomes 0. The arrays are then indexed within 0 to 3.
int GoalIndex(AvatarIKGoal g) { return std::clamp(static_cast<int>(g), 0, 3); }
int HintIndex(AvatarIKHint h) { return std::clamp(static_cast<int>(h), 0, 3); }

// Goals and hints share their order (left foot / knee, right foot / knee, left hand / elbow, ...).
struct LimbBones {
    HumanBodyBones upper, lower, end;
};
// Rows must stay in goal order, because SolveLimb uses one index for the goal, the hint and the
// row. It also takes rows 0 and 1 to be legs when choosing a default bend.
constexpr LimbBones kLimbs[4] = {
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand},
};

}  // namespace

// Only stores the goal; bones move later, in SolveLimb. Positions and rotations outlast the pass,
// whereas RunIK zeroes the weights before calling the listeners, so a weight has to be set from
// OnAnimatorIK to count.
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) { goals_[GoalIndex(goal)].position = position; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) { goals_[GoalIndex(goal)].rotation = rotation; }
// Clamped here because SolveLimb blends with an unclamped lerp, which would overshoot the goal for
// a weight above 1.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[GoalIndex(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[GoalIndex(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}
// Gives back the stored goal, not where the foot or hand is now.
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const { return goals_[GoalIndex(goal)].position; }
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const { return goals_[GoalIndex(goal)].rotation; }
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[GoalIndex(goal)].positionWeight; }
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[GoalIndex(goal)].rotationWeight; }
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vector3& position) { hints_[HintIndex(hint)].position = position; }
// A hint steers only the bend of a limb whose goal has a position weight; alone it moves nothing.
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    hints_[HintIndex(hint)].weight = std::clamp(weight, 0.0f, 1.0f);
}
Vector3 Animator::GetIKHintPosition(AvatarIKHint hint) const { return hints_[HintIndex(hint)].position; }
float Animator::GetIKHintPositionWeight(AvatarIKHint hint) const { return hints_[HintIndex(hint)].weight; }
void Animator::SetLookAtPosition(const Vector3& position) { lookAt_.position = position; }
// The overall weight multiplies the body and head shares, so zeroing it alone, as RunIK does,
// switches the look-at off while the other values stay set.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    lookAt_.weight = std::clamp(weight, 0.0f, 1.0f);
    lookAt_.body = std::clamp(bodyWeight, 0.0f, 1.0f);
    lookAt_.head = std::clamp(headWeight, 0.0f, 1.0f);
    lookAt_.eyes = std::clamp(eyesWeight, 0.0f, 1.0f);
    lookAt_.clamp = std::clamp(clampWeight, 0.0f, 1.0f);
}

// Runs after the animated pose has been written to the bones: clear the weights, let the
// components on this object set goals, then solve on top of that pose.
void Animator::RunIK() {
    // Weights hold for one pass: whoever wants a limb placed says so every frame.
    for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0.0f;
    for (Hint& h : hints_) h.weight = 0.0f;
    lookAt_.weight = 0.0f;

    // A snapshot (a listener may add components), kept between passes so a frame allocates nothing.
    std::vector<Component*> listeners = std::move(ikListeners_);
    // The buffer still holds last pass's pointers, which may be gone by now; clearing drops them
    // but keeps the capacity.
    listeners.clear();
    for (const auto& c : gameObject().components()) listeners.push_back(c.get());
    for (Component* c : listeners) {
        // The animator is itself in the component list, so it leaves itself out.
        if (c == this || c->IsPendingDestroy() || !c->isActiveAndEnabled()) continue;
        c->OnAnimatorIK(0);
        // A listener may have disabled or unbound the animator, and the bones must not be touched
        // after that. The buffer is handed back first so its capacity is kept.
        if (!isActiveAndEnabled() || !bound_) {
            ikListeners_ = std::move(listeners);
            return;
        }
    }
    ikListeners_ = std::move(listeners);
    // Look-at comes first because turning the chest carries the arms along and would pull hands
    // off goals that were already solved.
    SolveLookAt();
    for (int g = 0; g < 4; ++g) SolveLimb(g);
}

void Animator::SolveLookAt() {
    if (lookAt_.weight <= 0.0f) return;
    Transform* head = bones_[static_cast<int>(HumanBodyBones::Head)];
    if (!head) return;
    // A clamp of 0 leaves the full 180 degrees, 0.5 allows 90, and 1 allows no turn at all.
    const float maxAngle = 180.0f * (1.0f - lookAt_.clamp);
    // The rotation that turns the face toward the target, within the clamp.
    auto turnToward = [&](Transform& bone, int boneIndex, float weight) {
        // Undoing the bone's rest rotation gives the root's forward in the bone's own axes, and
        // the current rotation takes that into the world. The result is where the bone faces now,
        // however the rig's axes are laid out.
        const Vector3 face = bone.rotation() * (Quaternion::Inverse(boneRestInRoot_[boneIndex]) * Vector3::forward);
        Vector3 want = lookAt_.position - head->position();
        // A target practically at the head has no direction to normalize.
        if (want.sqrMagnitude() < 1e-8f || weight <= 0.0f) return;
        want = want.normalized();
        const float angle = Vector3::Angle(face, want);
        // Stops at the limit on the way to the target: with 90 allowed and the target 120 degrees
        // off, the fraction is 0.75.
        if (angle > maxAngle && angle > 0.0f) want = Vector3::Slerp(face, want, maxAngle / angle);
        const Quaternion turn = Quaternion::FromToRotation(face, want);
        // The turn is in world space, so it multiplies from the left; the weight takes only part
        // of it.
        bone.setRotation(Quaternion::Slerp(Quaternion::identity, turn, weight) * bone.rotation());
    };
    const int chestIndex = static_cast<int>(HumanBodyBones::Chest);
    if (Transform* chest = bones_[chestIndex]; chest && lookAt_.body > 0.0f) {
        // The chest takes at most half the turn: weight 1 with body 0.4 gives 0.2. It goes before
        // the head, whose position and facing are then read afresh, so the head turns only through
        // what remains.
        turnToward(*chest, chestIndex, lookAt_.weight * lookAt_.body * 0.5f);
    }
    turnToward(*head, static_cast<int>(HumanBodyBones::Head), lookAt_.weight * lookAt_.head);
}

void Animator::SolveLimb(int g) {
    const Goal& goal = goals_[g];
    if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) return;
    const LimbBones& limb = kLimbs[g];
    Transform* upper = bones_[static_cast<int>(limb.upper)];
    Transform* lower = bones_[static_cast<int>(limb.lower)];
    Transform* end = bones_[static_cast<int>(limb.end)];
    // A rig that lacks one of the three bones keeps the animated limb.
    if (!upper || !lower || !end) return;

    if (goal.positionWeight > 0.0f) {
        const Vector3 a = upper->position(), b = lower->position(), c = end->position();
        // The weight moves the target, not the joint angles: at 0.5 the end bone aims halfway
        // between its animated place and the goal.
        const Vector3 target = Vector3::LerpUnclamped(c, goal.position, goal.positionWeight);
        // Bend as the animation bends the limb; a straight limb bends knees forward, elbows back.
        Vector3 bend = CurrentBendDirection(a, b, c);
        if (bend.sqrMagnitude() < 1e-10f) bend = transform().forward() * (g < 2 ? 1.0f : -1.0f);
        if (hints_[g].weight > 0.0f) {
            const Vector3 toHint = hints_[g].position - a;
            // Both directions are normalized so that the hint's distance does not add to its
            // weight.
            bend = Vector3::LerpUnclamped(bend.normalized(), toHint.normalized(), hints_[g].weight);
        }
        const TwoBoneIKResult r = SolveTwoBoneIK(a, b, c, upper->rotation(), lower->rotation(), target, bend);
        // Upper before lower: these are world rotations, and turning the upper bone carries the
        // lower one with it.
        upper->setRotation(r.upperRotation);
        lower->setRotation(r.lowerRotation);
    }
    if (goal.rotationWeight > 0.0f) {
        // Multiplying by the rest rotation lets goals ignore the rig's bone axes: a goal equal to
        // the root's rotation puts the foot or hand in its rest orientation. This follows the
        // position step, which turns the end bone along with the limb.
        const Quaternion want = goal.rotation * boneRestInRoot_[static_cast<int>(limb.end)];
        end->setRotation(Quaternion::Slerp(end->rotation(), want, goal.rotationWeight));
    }
}

}  // namespace engine
