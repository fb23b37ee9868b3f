/*
 * Implements the bike wheel's view and three helper components that act on a rigid body. The two
 * force components find their vehicle in Start and push its body on each physics step, scaled by
 * its motion. The centre-of-mass helper works once, on the body of its own object.
 */
#include "game/vehicle/BikeKit.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/VehicleController.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void BikeWheel::UpdateVisual() {
    if (!WheelCollider()) return;
    // The pose is stored in Position and Rotation, but only the accumulated spin is written to the
    // view.
    WheelCollider()->GetWorldPose(Position, Rotation);
    CurrentRotateAngle += RPM() * engine::Time::deltaTime() * 6.28f;
    if (WheelView) WheelView->setLocalRotation(Quaternion::AngleAxis(CurrentRotateAngle, Vector3::right));
}

void BikeWheel::MoveObject(const Vector3& damageVelocity) {
    Wheel::MoveObject(damageVelocity);
    // The view takes the same displacement, added to its local position, since UpdateVisual never
    // writes that position.
    if (WheelView) WheelView->setLocalPosition(WheelView->localPosition() + damageVelocity);
}

void AerodynamicForce::Start() {
    Vehicle = GetComponentInParent<VehicleController>(true);
    if (!Vehicle) {
        engine::Debug::LogError("VehicleController not found");
        setEnabled(false);
        engine::Object::Destroy(this);
    }
}

void AerodynamicForce::FixedUpdate() {
    if (!Vehicle || !Vehicle->RB()) return;
    // A MaxSpeed of zero or less makes the next statement ignore this quotient and apply the full
    // force. Otherwise 50 m/s against a MaxSpeed of 100 gives 0.5, so a MaxUpForce of -1000 pushes
    // with -500 N.
    const float scale = Vehicle->CurrentSpeed() / MaxSpeed;
    const Vector3 force = transform().TransformDirection(Vector3(0.0f, MaxUpForce, MaxForvardForce)) *
                          engine::Mathf::Clamp01(MaxSpeed > 0.0f ? scale : 1.0f);
    Vehicle->RB()->AddForceAtPosition(force, transform().position(), engine::ForceMode::Force);
}

void AirDrag::Start() {
    Vehicle = GetComponentInParent<VehicleController>(true);
    if (!Vehicle) {
        engine::Debug::LogError("VehicleController not found");
        setEnabled(false);
        engine::Object::Destroy(this);
    }
}

void AirDrag::FixedUpdate() {
    engine::Rigidbody* body = Vehicle ? Vehicle->RB() : nullptr;
    if (!body || body->isKinematic()) return;
    const Vector3 v = body->velocity();
    // Multiplying the velocity by its own length gives the square law and keeps the direction: at
    // 20 m/s with a coefficient of 0.3 the drag is 0.3 x 20 x 20 = 120 N backwards. At rest it is
    // zero, with no division to guard.
    body->AddForce(v * (-DragCoefficient * v.magnitude()), engine::ForceMode::Force);
}

void SetCOMRB::Start() {
    if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
        body->setCenterOfMass(ComPos);
        return;
    }
    engine::Debug::LogError(engine::Format("[{0}.SetCOMRB] Without Rigidbody", gameObject().name()));
    setEnabled(false);
    engine::Object::Destroy(this);
}

SKY_COMPONENT(BikeWheel, game::Wheel) {}

SKY_COMPONENT(AerodynamicForce, engine::Component) {
    t.Field("MaxForvardForce", &AerodynamicForce::MaxForvardForce);
    t.Field("MaxUpForce", &AerodynamicForce::MaxUpForce);
    t.Field("MaxSpeed", &AerodynamicForce::MaxSpeed);
}

SKY_COMPONENT(AirDrag, engine::Component) { t.Field("DragCoefficient", &AirDrag::DragCoefficient); }

SKY_COMPONENT(SetCOMRB, engine::Component) { t.Field("ComPos", &SetCOMRB::ComPos); }

}  // namespace game
