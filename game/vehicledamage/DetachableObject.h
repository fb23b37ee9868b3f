#pragma once
// DetachableObject: a body part (a fairing panel, a mirror, a number plate) that comes loose and
// falls off. Fixed, it is an ordinary child of the vehicle. Loose, it has a rigid body of its own
// and dangles on a hinge drawn from its presets; the damageable parts mounted on it are destroyed,
// and its contacts count as the vehicle's. Detached, it is a free object in the scene.
//
// Blows (SetDamageForce, from the damage controller) wear LooseHealth down, or must each reach
// LooseForce when they do not add up. Per frame while loose, in order:
//   1. the first time, Kill the mounted damageable parts;
//   2. stretched: the hinge has drifted more than 0.5 m from where it was made;
//   3. with a speed-dependent preset: the spring stiffens with speed toward springForceMaxSpeed
//      and aims at springTargetPositionMaxSpeed while the airflow pushes (driving carDirection),
//      and the part tears off after DetachTime above maxDetachSpeed;
//   4. a stretched hinge lets go.
// A part with no presets falls off in the frame after it comes loose; a hinge that the physics
// engine breaks at BreakForce lets go too. RestoreObject puts the part back, fixed.
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "game/damage/DamageableObject.h"

namespace game {

class VehicleController;
class VehicleDamageController;

// One hinge preset of a detachable part.
struct PartJoint {
    engine::Vector3 hingeAnchor = engine::Vector3::zero;  // m, the part's local space
    engine::Vector3 hingeAxis = engine::Vector3::right;   // the part's local space
    bool useLimits = false;
    float minLimit = 0.0f;                  // degrees
    float maxLimit = 0.0f;                  // degrees
    float bounciness = 0.0f;                // 0 .. 1 at the limits
    bool useSpring = false;
    float springTargetPosition = 0.0f;      // degrees
    float springForce = 0.0f;               // N m/rad
    float springDamper = 0.0f;              // N m s/rad
    bool UseDetachSpeed = false;            // speed-dependent spring, torn off at speed
    float springTargetPositionMaxSpeed = 0.0f;  // degrees, while the airflow pushes
    float springForceMaxSpeed = 0.0f;       // N m/rad at maxDetachSpeed
    float maxDetachSpeed = 0.0f;            // m/s; above it the tear-off timer runs
    int carDirection = 1;                   // 1 forward, -1 backward: the driving direction the airflow acts in
    float DetachTime = 0.0f;                // s above maxDetachSpeed before the part tears off
};

class DetachableObject : public engine::Component, public engine::JointBreakListener {
public:
    // --- tuning (scene data) ---
    float Mass = 0.1f;          // kg of the part's own body when loose
    float Drag = 0.0f;          // 1/s
    float AngularDrag = 0.05f;  // 1/s
    float LooseForce = 1.0f;    // how hard it must be hit to come loose; 0 loose from the start; < 0 never by blows
    float BreakForce = 25.0f;   // N at which the hinge breaks
    std::vector<PartJoint> Joints;  // hinge presets; empty: falls off as soon as it comes loose
    std::vector<engine::Vector3> DamageCheckPoints{engine::Vector3::zero};  // part-local points where blows are measured
    bool UseLoseHealth = true;  // blows add up (true) or one blow must reach LooseForce (false)
    bool DisableCollidersBeetwenLoseAndDetach = false;  // colliders off while it dangles

    bool IsLoose() const { return isLoose_; }
    bool IsDetached() const { return isDetached_; }
    engine::HingeJoint* Hinge() const { return Hinge_.get(); }
    const engine::Vector3& InitialPos() const { return InitialPos_; }
    float LooseHealth() const { return LooseHealth_; }
    float DetachTimer() const { return DetachTimer_; }
    const PartJoint& ChosenJoint() const { return chosenJoint; }

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnJointBreak(float breakForce) override;

    // A blow measured at one check point.
    void SetDamageForce(float force);
    void SetAsLoose();
    // Back to fixed: parent, pose, colliders and loose health as at start.
    void RestoreObject();

private:
    void Detach();
    bool Stretched() const;
    void SpeedStep(bool stretched, bool& ended);

    bool ChildsIsDestroyed = false;
    std::vector<engine::Ref<DamageableObject>> DestroyableChilds;
    std::vector<std::pair<engine::Ref<engine::Collider>, bool>> CollidersWithState;
    engine::Ref<engine::Transform> TR;
    engine::Ref<engine::Rigidbody> RB;
    engine::Ref<engine::Rigidbody> ParentBody;
    engine::Ref<game::VehicleDamageController> VehicleDamageController;
    engine::Ref<VehicleController> Vehicle;
    engine::Vector3 OnStartJointPos = engine::Vector3::zero;
    float LooseHealth_ = 0.0f;
    bool isLoose_ = false;
    bool isDetached_ = false;
    engine::Ref<engine::HingeJoint> Hinge_;
    engine::Vector3 InitialPos_ = engine::Vector3::zero;
    PartJoint chosenJoint;
    float DetachTimer_ = 0.0f;
    engine::Quaternion InitialRot;
    engine::Ref<engine::Transform> InitialParent;
    bool started_ = false;
};

}  // namespace game
