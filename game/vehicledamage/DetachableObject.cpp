/*
 * Carries a vehicle part from fixed to dangling to free and back again. Start gathers the
 * references and the home pose that the other methods rely on, so the public ones run it
 * themselves when called early. SetDamageForce turns blows into a call to SetAsLoose, which gives
 * the part a body and, where there is a preset and a body to hang from, a hinge. Update, SpeedStep
 * and OnJointBreak then decide when Detach ends that stage. The flags isLoose_ and isDetached_
 * keep the steps from running twice, and RestoreObject clears both.
 */
#include "game/vehicledamage/DetachableObject.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicledamage/VehicleDamageController.h"

namespace game {

using engine::Vector3;

void DetachableObject::Start() {
    if (started_) return;
    // Set before the work below: with LooseForce 0 the last line calls SetAsLoose, which calls
    // Start while started_ is false, and the two would recurse.
    started_ = true;
    TR = &transform();
    DestroyableChilds.clear();
    for (DamageableObject* part : GetComponentsInChildren<DamageableObject>(false)) DestroyableChilds.emplace_back(part);
    CollidersWithState.clear();
    // The enabled state is stored beside each collider because SetAsLoose may switch them off and
    // Detach switches them all on; RestoreObject goes back to these values.
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) CollidersWithState.emplace_back(c, c->enabled());
    ParentBody = nullptr;
    // The walk does not stop at the first body found, so the outermost one wins: under a door with
    // its own body on a car with a body, the part hangs from the car's.
    for (engine::Transform* t = TR->parent(); t; t = t->parent()) {
        if (auto* body = t->gameObject().GetComponent<engine::Rigidbody>()) ParentBody = body;
    }
    VehicleDamageController = GetComponentInParent<game::VehicleDamageController>(true);
    Vehicle = VehicleDamageController ? VehicleDamageController->GetComponent<VehicleController>() : nullptr;
    InitialPos_ = TR->localPosition();
    InitialRot = TR->localRotation();
    InitialParent = TR->parent();
    LooseHealth_ = LooseForce;
    if (LooseForce == 0.0f) SetAsLoose();
}

void DetachableObject::SetDamageForce(float force) {
    if (!started_) Start();
    if (isLoose_) return;
    if (LooseForce <= 0.0f) return;
    // With LooseForce 1, blows of 0.4, 0.4 and 0.3 leave 0.6, 0.2 and -0.1, so the third loosens
    // the part. In the other mode none of them reaches 1 and nothing is remembered between blows.
    if (UseLoseHealth) {
        LooseHealth_ -= force;
        if (LooseHealth_ <= 0.0f) SetAsLoose();
    } else if (force >= LooseForce) {
        SetAsLoose();
    }
}

void DetachableObject::SetAsLoose() {
    if (!started_) Start();
    if (isLoose_) return;
    isLoose_ = true;
    engine::Rigidbody* rb = GetComponent<engine::Rigidbody>();
    if (!rb) rb = gameObject().AddComponent<engine::Rigidbody>();
    RB = rb;
    rb->setMass(Mass);
    rb->setDrag(Drag);
    rb->setAngularDrag(AngularDrag);
    if (DisableCollidersBeetwenLoseAndDetach) {
        for (auto& [collider, state] : CollidersWithState) {
            if (collider) collider->setEnabled(false);
        }
    }
    // Without a body above there is nothing to hang from. The part leaves its parent here, and the
    // next Update finds no hinge, counts that as stretched and calls Detach.
    if (!ParentBody) {
        TR->SetParent(nullptr, true);
        return;
    }
    ParentBody->setMass(ParentBody->mass() - Mass);
    // The part takes the speed of the body at its own position, which includes the share from the
    // body's rotation, so it moves along with the vehicle when it comes loose.
    rb->setVelocity(ParentBody->GetPointVelocity(TR->position()));
    rb->setAngularVelocity(ParentBody->angularVelocity());
    if (Joints.empty()) return;  // the next frame lets it go

    // One preset is drawn and copied; Update and Stretched keep reading this copy. The empty check
    // above has to come first, or there would be no valid index.
    chosenJoint = Joints[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Joints.size())))];
    auto* hinge = gameObject().AddComponent<engine::HingeJoint>();
    Hinge_ = hinge;
    hinge->setAutoConfigureConnectedAnchor(false);
    hinge->setConnectedBody(ParentBody);
    hinge->setAnchor(chosenJoint.hingeAnchor);
    hinge->setAxis(chosenJoint.hingeAxis);
    // Where the anchor is now, seen from the connected body: the part does not jump when the
    // hinge takes hold, whatever its parent and rotation.
    hinge->setConnectedAnchor(ParentBody->transform().InverseTransformPoint(TR->TransformPoint(chosenJoint.hingeAnchor)));
    hinge->setEnableCollision(false);
    hinge->setUseLimits(chosenJoint.useLimits);
    if (chosenJoint.useLimits) hinge->setLimits({chosenJoint.minLimit, chosenJoint.maxLimit, chosenJoint.bounciness});
    hinge->setUseSpring(chosenJoint.useSpring);
    if (chosenJoint.useSpring) {
        hinge->setSpring({chosenJoint.springForce, chosenJoint.springDamper, chosenJoint.springTargetPosition});
    }
    hinge->setBreakForce(BreakForce);
    // With no torque limit, only BreakForce can break the hinge.
    hinge->setBreakTorque(std::numeric_limits<float>::infinity());
    // The anchor is remembered in the parent's space, so driving does not count as drift in
    // Stretched; only movement of the part against its parent does.
    if (engine::Transform* parent = TR->parent()) {
        OnStartJointPos = parent->InverseTransformPoint(TR->TransformPoint(chosenJoint.hingeAnchor));
    }
}

bool DetachableObject::Stretched() const {
    // No hinge counts as stretched, which is how a part without presets gets from SetAsLoose to
    // Detach. The distance is compared squared: 0.25 stands for 0.5.
    if (!Hinge_) return true;
    engine::Transform* parent = TR->parent();
    if (!parent) return false;
    const Vector3 made = parent->TransformPoint(OnStartJointPos);
    const Vector3 now = TR->TransformPoint(chosenJoint.hingeAnchor);
    return (made - now).sqrMagnitude() > 0.25f;
}

void DetachableObject::Update() {
    if (!isLoose_ || isDetached_) return;
    if (!ChildsIsDestroyed) {
        for (const auto& part : DestroyableChilds) {
            if (part) part->Kill();
        }
        ChildsIsDestroyed = true;
    }
    const bool stretched = Stretched();
    if (Hinge_ && chosenJoint.UseDetachSpeed && Vehicle) {
        bool ended = false;
        SpeedStep(stretched, ended);
        if (ended) return;
    }
    if (stretched) Detach();
}

// Sets the spring for the current speed and runs the tear-off timer. Above the limit it settles
// the frame alone, including a stretched hinge, and sets ended so that Update does not call Detach
// a second time.
void DetachableObject::SpeedStep(bool stretched, bool& ended) {
    const PartJoint& j = chosenJoint;
    const float speed = Vehicle->CurrentSpeed();
    // With maxDetachSpeed 20, springForce 10 and springForceMaxSpeed 50, a speed of 5 gives a =
    // 0.25 and a spring of 20. A limit of 0 would divide by zero, so it gives a = 0.
    const float a = j.maxDetachSpeed == 0.0f ? 0.0f : engine::Mathf::Clamp01(speed / j.maxDetachSpeed);
    // Negative only when the vehicle moves against carDirection; a product of 0 counts as pushing
    // too.
    const int d = j.carDirection * Vehicle->VehicleDirection();
    engine::JointSpring spring = Hinge_->spring();
    spring.spring = j.springForce + a * (j.springForceMaxSpeed - j.springForce);
    spring.targetPosition = d >= 0 ? j.springTargetPositionMaxSpeed : j.springTargetPosition;
    Hinge_->setSpring(spring);
    Hinge_->setUseSpring(true);
    if (speed > j.maxDetachSpeed && d >= 0) {
        DetachTimer_ += engine::Time::deltaTime();
        if (DetachTimer_ >= j.DetachTime || stretched) Detach();
        ended = true;
        return;
    }
    // Time above the limit must be unbroken: slowing down or changing direction for one frame
    // starts the count from zero.
    DetachTimer_ = 0.0f;
}

void DetachableObject::OnJointBreak(float) {
    // The physics engine removes the broken joint itself.
    Hinge_ = nullptr;
    // Hinge_ is already cleared, so Detach skips its hinge branch and the part keeps its full
    // velocity.
    if (isLoose_ && !isDetached_) Detach();
}

void DetachableObject::Detach() {
    setEnabled(false);
    isDetached_ = true;
    if (Hinge_) {
        engine::Object::Destroy(Hinge_.get());
        Hinge_ = nullptr;
        if (RB) RB->setVelocity(RB->velocity() * 0.5f);
    }
    // All colliders go on, even those that were off at Start, unlike in RestoreObject.
    for (auto& [collider, state] : CollidersWithState) {
        if (collider) collider->setEnabled(true);
    }
    TR->SetParent(nullptr, true);
}

void DetachableObject::OnCollisionEnter(const engine::Collision& collision) {
    // Fixed, the part's contacts are the vehicle's own already; detached, it is no longer part of it.
    if (!isLoose_ || isDetached_) return;
    if (VehicleDamageController) VehicleDamageController->OnCollision(collision, false);
    if (Vehicle) Vehicle->OnCollisionEnter(collision);
}

void DetachableObject::RestoreObject() {
    if (!started_) Start();
    // At once, not at the end of the frame: a physics step in between would pose the refitted
    // part from its old body.
    if (Hinge_) engine::Object::DestroyImmediate(Hinge_.get());
    Hinge_ = nullptr;
    // A part with LooseForce 0 keeps its body, since the last line makes it loose again and
    // SetAsLoose reuses the body it finds.
    if (RB && LooseForce > 0.0f) {
        engine::Object::DestroyImmediate(RB.get());
        RB = nullptr;
    }
    setEnabled(true);
    isLoose_ = false;
    ChildsIsDestroyed = false;
    DetachTimer_ = 0.0f;
    // The parent comes before the pose, because InitialPos_ and InitialRot are relative to it.
    TR->SetParent(InitialParent, false);
    isDetached_ = false;
    for (auto& [collider, state] : CollidersWithState) {
        if (collider) collider->setEnabled(state);
    }
    TR->SetLocalPositionAndRotation(InitialPos_, InitialRot);
    LooseHealth_ = LooseForce;
    if (LooseForce == 0.0f) SetAsLoose();
}

SKY_RECORD(PartJoint) {
    t.Field("hingeAnchor", &PartJoint::hingeAnchor);
    t.Field("hingeAxis", &PartJoint::hingeAxis);
    t.Field("useLimits", &PartJoint::useLimits);
    t.Field("minLimit", &PartJoint::minLimit);
    t.Field("maxLimit", &PartJoint::maxLimit);
    t.Field("bounciness", &PartJoint::bounciness);
    t.Field("useSpring", &PartJoint::useSpring);
    t.Field("springTargetPosition", &PartJoint::springTargetPosition);
    t.Field("springForce", &PartJoint::springForce);
    t.Field("springDamper", &PartJoint::springDamper);
    t.Field("UseDetachSpeed", &PartJoint::UseDetachSpeed);
    t.Field("springTargetPositionMaxSpeed", &PartJoint::springTargetPositionMaxSpeed);
    t.Field("springForceMaxSpeed", &PartJoint::springForceMaxSpeed);
    t.Field("maxDetachSpeed", &PartJoint::maxDetachSpeed);
    t.Field("carDirection", &PartJoint::carDirection);
    t.Field("DetachTime", &PartJoint::DetachTime);
}

// Only tuning is listed. Running state such as LooseHealth_ is left out, as Start and
// RestoreObject derive it from these values.
SKY_COMPONENT(DetachableObject, engine::Component) {
    t.Field("Mass", &DetachableObject::Mass);
    t.Field("Drag", &DetachableObject::Drag);
    t.Field("AngularDrag", &DetachableObject::AngularDrag);
    t.Field("LooseForce", &DetachableObject::LooseForce);
    t.Field("BreakForce", &DetachableObject::BreakForce);
    t.Field("Joints", &DetachableObject::Joints);
    t.Field("DamageCheckPoints", &DetachableObject::DamageCheckPoints);
    t.Field("UseLoseHealth", &DetachableObject::UseLoseHealth);
    t.Field("DisableCollidersBeetwenLoseAndDetach", &DetachableObject::DisableCollidersBeetwenLoseAndDetach);
    t.Op("SetAsLoose", &DetachableObject::SetAsLoose);
    t.Op("RestoreObject", &DetachableObject::RestoreObject);
}

}  // namespace game
