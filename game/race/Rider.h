#pragma once
// The rider on a bike: BikeAnimation keeps it seated with hands on the grips and feet on the
// pegs, CharacterWalk walks an object along world x beside the finishing rider, and
// PlayerMeterialHAndler dresses it by the selected rider index.
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace game {

// IK targets of BikeAnimation (transforms on the bike; any may be empty).
struct BikeAnimationIKPoints {
    engine::Ref<engine::Transform> rightHand, leftHand, rightFoot, leftFoot;
};

// Sits on the rider's root, beside its animator.
// Each frame: run the ragdoll timer down; pin the root to its seat pose; once the timer is out,
// switch the animator on and the ragdoll off (and pin again); feed "speed", "right", "grounded".
// In the animator's IK pass: hands (once handAninm) and feet onto IKPoints; with ikActive off
// only the right hand is let go.
class BikeAnimation : public engine::Component {
public:
    using IKPointsClass = BikeAnimationIKPoints;

    engine::Ref<engine::Animator> animator;  // the rider's animator, taken from `player` at creation
    bool ikActive = true;
    IKPointsClass IKPoints;
    engine::Ref<engine::Transform> player;   // the rider's root; its children carry the ragdoll
    engine::Vector3 myPosition;              // seat pose (local), captured at creation
    engine::Quaternion myRotation;
    float timer = 0.0f;                      // s of ragdoll time left
    float steer = 0.0f;                      // fed to the parameter "right"
    float speed = 2.0f;                      // fed to the parameter "speed"
    bool grounded = true;                    // fed to the parameter "grounded"
    bool handAninm = false;                  // hand IK on (set at first activation)

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnAnimatorIK(int layerIndex) override;

    // active: ragdoll physics on (bodies dynamic, colliders on); false: off, and the bones the
    // ragdoll moved take back the lengths the rig gives them (a hard fall stretches the joints).
    void DisableRagdoll(bool active);

private:
    struct BoneRest {
        engine::Ref<engine::Transform> bone;
        engine::Vector3 localPosition;
    };
    engine::Routine EnableHandsLater();
    void Seat();
    engine::Animator* PlayerAnimator() const;

    // The ragdoll's bodies and colliders below `player`, gathered at creation (the rider's
    // skeleton does not change), so switching the ragdoll each frame walks no hierarchy; and
    // where the rig has the bodies' bones.
    std::vector<engine::Ref<engine::Rigidbody>> ragdollBodies_;
    std::vector<engine::Ref<engine::Collider>> ragdollColliders_;
    engine::Ref<engine::Animator> playerAnimator_;
    std::vector<BoneRest> bones_;
    bool ragdollOn_ = false;
};

// Each frame while onWalk: this object goes to the finishing rider's position with x advanced by
// movementSpeed x 1.5 x frame time.
class CharacterWalk : public engine::Component {
public:
    float movementSpeed = 0.3f;  // m/s before the 1.5 factor
    bool onWalk = false;

    void Update() override;
    void Walk() { onWalk = true; }
    void OffWalk() { onWalk = false; }
};

// At creation: dresses the rider for the stored "Unlockedcharacter" c: the body takes entry c of
// playerBodyMat, the helmet entry HelmetIndex(c) of playerHelmetMat (colour and main texture).
class PlayerMeterialHAndler : public engine::Component {
public:
    engine::Ref<engine::Renderer> playerskin;  // the body
    engine::Ref<engine::Renderer> helmet;
    std::vector<std::shared_ptr<engine::Material>> playerBodyMat;    // one per rider index
    std::vector<std::shared_ptr<engine::Material>> playerHelmetMat;  // at least five, shared by riders 0-4 and 5-9

    bool WantsUpdates() const override { return false; }
    void Awake() override;

    static int HelmetIndex(int character);
};

}  // namespace game
