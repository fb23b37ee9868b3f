/*
 * Hitches a towed vehicle to a car with a configurable joint and keeps that link, the support leg
 * and the wheels in step with each other. ConnectVehicle records the car, builds the joint and
 * chains the lamps; the physics step then does the gradual work: moving the leg, holding the
 * trailer, closing the joint's linear limit. Unhitching only clears the car reference, and the
 * next physics step destroys the leftover joint. The car reference, the joint and AfterJointCreate
 * together form the shared state that tells whether the trailer is parked, closing up or towed.
 */
#include "game/vehicle/TrailerController.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarLighting.h"
#include "game/vehicle/Wheel.h"

namespace game {

using engine::Vector3;

// A missing support leg is only logged and start-up still succeeds, because MoveSupport returns
// early without one. A failure in the base class ends start-up before any of the trailer's own
// state is set.
bool TrailerController::AwakeVehicle() {
    if (!VehicleController::AwakeVehicle()) return false;
    if (!TrailerSupportObject) {
        engine::Debug::LogError(engine::Format("[{0}] trailer without TrailerSupportObject", gameObject().name()));
    }
    // Only the target is set here; MoveSupport brings the leg to it over the following physics
    // steps.
    SupportTargetPos = DisconnectedSupportPosition;
    if (!CarLighting) CarLighting = GetComponent<game::CarLighting>();
    return true;
}

// Passing null leaves the joint in place: FixedUpdateVehicle removes it once it finds a joint
// without a car. Passing a second car replaces the first, whose lamp chain is undone before the
// new one is made.
void TrailerController::ConnectVehicle(CarController* car) {
    CarController* previous = connectedToCar_.get();
    connectedToCar_ = car;
    if (previous) {
        if (auto* lights = previous->GetComponent<game::CarLighting>()) {
            // The old car's chain is cleared only if it still points at this trailer's lamps, so
            // another trailer's link survives.
            if (lights->AdditionalLighting() == CarLighting.get()) lights->setAdditionalLighting(nullptr);
        }
        // The old car no longer drives these lamps, so whatever was lit is switched off here.
        if (CarLighting) CarLighting->SwithOffAllLights();
    }
    if (car) {
        CreateJoint(*car);
        if (auto* lights = car->GetComponent<game::CarLighting>()) lights->setAdditionalLighting(CarLighting.get());
    }
    SupportTargetPos = car ? ConnectedSupportPosition : DisconnectedSupportPosition;
}

// If a hitch point or the car's body is missing, joint_ ends up null while connectedToCar_ stays
// set; the next physics step treats that like a broken joint and unhitches.
void TrailerController::CreateJoint(CarController& car) {
    // A hitch made again (another car, or the same one twice) replaces the old joint.
    if (joint_) engine::Object::Destroy(joint_.get());
    engine::Transform& t = transform();
    engine::Transform* carHitch = car.TrailerConnectorPosition.get();
    engine::Transform* ownHitch = TrailerConnectorPosition.get();
    if (!carHitch || !ownHitch || !car.RB()) {
        engine::Debug::LogError(engine::Format("[{0}] cannot hitch to {1}: a hitch point or the car's body is missing",
                                               gameObject().name(), car.gameObject().name()));
        joint_ = nullptr;
        return;
    }
    // The joint's zero angle is taken with the trailer turned as the car is, so the limits
    // measure the trailer's swing from straight behind the car.
    const engine::Quaternion rotation = t.rotation();
    t.setRotation(car.transform().rotation());
    auto* joint = gameObject().AddComponent<engine::ConfigurableJoint>();
    joint->setAutoConfigureConnectedAnchor(false);
    joint->setConnectedBody(car.RB());
    // Each anchor is stored in its own body's local space, the car's here and the trailer's on the
    // next line.
    joint->setConnectedAnchor(car.transform().InverseTransformPoint(carHitch->position()));
    joint->setAnchor(t.InverseTransformPoint(ownHitch->position()));
    joint->setAxis(JointConfig.Axis);
    joint->xMotion = JointConfig.XMotion;
    joint->yMotion = JointConfig.YMotion;
    joint->zMotion = JointConfig.ZMotion;
    joint->angularXMotion = JointConfig.AngularXMotion;
    joint->angularYMotion = JointConfig.AngularYMotion;
    joint->angularZMotion = JointConfig.AngularZMotion;
    joint->lowAngularXLimit.limit = JointConfig.LowAngularXLimit;
    joint->highAngularXLimit.limit = JointConfig.HighAngularXLimit;
    joint->angularYLimit.limit = JointConfig.AngularYLimit;
    joint->angularZLimit.limit = JointConfig.AngularZLimit;
    // The real rotation must be back before the distance below is measured, since turning the
    // trailer also moves its hitch point.
    t.setRotation(rotation);

    // Starting the limit at the present gap means the joint is not stretched when created. Hitch
    // points 0.5 m apart give a limit of 0.5, which DriveWheels then shrinks.
    joint->linearLimit.limit = Vector3::Distance(carHitch->position(), ownHitch->position());
    joint->linearLimitSpring.spring = kLimitSpring;
    joint->linearLimitSpring.damper = kLimitDamper;
    joint->setBreakForce(JointConfig.BrakeForce);
    joint->setBreakTorque(JointConfig.BreakTorque);
    joint->setEnableCollision(false);
    joint->Apply();
    joint_ = joint;
    AfterJointCreate = true;
}

// Joint and car are reconciled before the wheels are driven, so DriveWheels sees the state that
// holds after a break or an unhitch in this same step.
void TrailerController::FixedUpdateVehicle() {
    VehicleController::FixedUpdateVehicle();
    const float dt = engine::Time::deltaTime();
    MoveSupport(dt);

    // A broken joint is destroyed at the end of its step; it is lost from the moment it broke.
    if (joint_ && joint_->IsPendingDestroy()) joint_ = nullptr;
    // A car without a joint means the joint broke or CreateJoint gave up.
    CarController* car = connectedToCar_.get();
    if (car && !joint_) {
        // Unhitch through the car, so it forgets the trailer and tells its listeners; a trailer
        // hitched behind the car's back is let go directly.
        if (car->ConnectedTrailer() == this) {
            car->TryConnectDisconnectTrailer();
        } else {
            ConnectVehicle(nullptr);
        }
        // Read again because the unhitching above can have changed the reference, and the checks
        // below depend on it.
        car = connectedToCar_.get();
    }
    if (!car && joint_) {
        engine::Object::Destroy(joint_.get());
        joint_ = nullptr;
        AfterJointCreate = false;
    }
    // Zeroing both velocities each step keeps the stiff limit spring from building up speed while
    // it draws the trailer in. The threshold is a squared distance: 0.05 m x 0.05 m = 0.0025.
    if (AfterJointCreate && joint_ && car && RB()) {
        RB()->setVelocity(Vector3::zero);
        RB()->setAngularVelocity(Vector3::zero);
        if (TrailerConnectorPosition && car->TrailerConnectorPosition &&
            (car->TrailerConnectorPosition->position() - TrailerConnectorPosition->position()).sqrMagnitude() < 0.0025f) {
            AfterJointCreate = false;
        }
    }
    DriveWheels(dt);
}

void TrailerController::MoveSupport(float dt) {
    if (!TrailerSupportObject) return;
    engine::Transform& leg = TrailerSupportObject->transform();
    const Vector3 local = leg.localPosition();
    // Within about 0.00001 m (1e-10 squared) the leg counts as arrived and its transform is no
    // longer written.
    if ((local - SupportTargetPos).sqrMagnitude() <= 1e-10f) return;
    leg.setLocalPosition(Vector3::MoveTowards(local, SupportTargetPos, kSupportSpeed * dt));
}

// Full brake and no torque are the starting values, kept when there is neither a closing joint nor
// a car.
void TrailerController::DriveWheels(float dt) {
    float torque = 0.0f;
    float brake = 1.0f;
    CarController* car = connectedToCar_.get();
    if (joint_ && joint_->linearLimit.limit > 0.0f) {
        float limit = joint_->linearLimit.limit;
        // Shrinking by a fraction alone would never reach zero, hence the cut below 0.01. With
        // ConnectSpeed 2 and a 0.02 s step, 0.5 becomes 0.5 - 0.5 x 0.04 = 0.48. Once it is 0,
        // later steps take the car branch.
        limit = limit < 0.01f ? 0.0f : limit - limit * engine::Mathf::Clamp01(dt * ConnectSpeed);
        joint_->setLinearLimit(engine::SoftJointLimit{limit, joint_->linearLimit.bounciness});
        torque = kRollingTorque;
        brake = 0.0f;
    } else if (car) {
        torque = car->CurrentGear() == 0 ? 0.0f : kRollingTorque;
        brake = car->CurrentBrake();
    }
    for (const auto& wheel : Wheels) {
        if (!wheel) continue;
        wheel->SetMotorTorque(torque, true);
        wheel->SetBrakeTorque(brake);
    }
}

SKY_RECORD(ConfigurableJointConfig) {
    t.Field("Axis", &ConfigurableJointConfig::Axis);
    t.Field("XMotion", &ConfigurableJointConfig::XMotion);
    t.Field("YMotion", &ConfigurableJointConfig::YMotion);
    t.Field("ZMotion", &ConfigurableJointConfig::ZMotion);
    t.Field("AngularXMotion", &ConfigurableJointConfig::AngularXMotion);
    t.Field("AngularYMotion", &ConfigurableJointConfig::AngularYMotion);
    t.Field("AngularZMotion", &ConfigurableJointConfig::AngularZMotion);
    t.Field("HighAngularXLimit", &ConfigurableJointConfig::HighAngularXLimit);
    t.Field("LowAngularXLimit", &ConfigurableJointConfig::LowAngularXLimit);
    t.Field("AngularYLimit", &ConfigurableJointConfig::AngularYLimit);
    t.Field("AngularZLimit", &ConfigurableJointConfig::AngularZLimit);
    t.Field("BrakeForce", &ConfigurableJointConfig::BrakeForce);
    t.Field("BreakTorque", &ConfigurableJointConfig::BreakTorque);
}

// SupportTargetPos and AfterJointCreate are not registered, being run-time state that the hitching
// code sets itself.
SKY_COMPONENT(TrailerController, game::VehicleController) {
    t.Field("TrailerConnectorPosition", &TrailerController::TrailerConnectorPosition);
    t.Field("TrailerSupportObject", &TrailerController::TrailerSupportObject);
    t.Field("ConnectedSupportPosition", &TrailerController::ConnectedSupportPosition);
    t.Field("DisconnectedSupportPosition", &TrailerController::DisconnectedSupportPosition);
    t.Field("ConnectSpeed", &TrailerController::ConnectSpeed);
    t.Field("JointConfig", &TrailerController::JointConfig);
    t.Field("CarLighting", &TrailerController::CarLighting);
}

}  // namespace game
