// The brake and steering stages of CarController, with the drift and yaw-rate help, and the
// steering-wheel visual.
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void CarController::SetupSteering() {
    SteeringWheels.clear();
    for (const auto& w : Wheels) {
        if (w && w->IsSteeringWheel()) SteeringWheels.push_back(w);
    }
    // The tilt is read once at setup, because SteerWheelVisual later overwrites the whole local
    // rotation.
    if (SteerWheel) SteerWheelStartXAngle = SteerWheel->localEulerAngles().x;
}

float CarController::HorizontalControl() const {
    ICarControl* driver = CarControl();
    return !driver || BlockControl ? 0.0f : driver->Horizontal();
}

bool CarController::InBurnout() const {
    return currentAcceleration_ > 0.0f && currentBrake_ > 0.0f && CurrentSpeed() < 5.0f;
}

bool CarController::InHandBrake() const {
    ICarControl* driver = CarControl();
    return driver && driver->HandBrake() && !BlockControl;
}

// One mode applies per step, in this order: hand brake, burnout, ABS, plain braking. While the
// hand brake is held, the foot brake torque is not passed to the wheels here. absIsActive_ is
// cleared first, so it is true only after a step that released a wheel.
void CarController::BrakeStage() {
    absIsActive_ = false;
    if (InHandBrake()) {
        for (const auto& w : Wheels) {
            if (w) w->SetHandBrake(true);
        }
        return;
    }
    if (InBurnout()) {
        // Burnout: the drive wheels spin free while the others hold.
        for (const auto& w : Wheels) {
            if (w) w->SetBrakeTorque(w->DriveWheel ? 0.0f : currentBrake_);
        }
        return;
    }
    // A lower ABS setting tolerates more slip: 1 releases a wheel above 1.6, 0.5 above 2.2.
    // Release is complete and decided per wheel each step, so braking returns as soon as the slip
    // drops.
    if (Steer.ABS > 0.0f && currentBrake_ > 0.0f) {
        // Worked in double so ABS 1 gives exactly 1.6 (in float 2.8 - 1.2 rounds below it).
        const float threshold = static_cast<float>(2.8 - 1.2 * static_cast<double>(Steer.ABS));
        for (const auto& w : Wheels) {
            if (!w) continue;
            if (w->ForwardSlipNormalized() > threshold) {
                w->SetBrakeTorque(0.0f);
                absIsActive_ = true;
            } else {
                w->SetBrakeTorque(currentBrake_);
            }
        }
        return;
    }
    for (const auto& w : Wheels) {
        if (w) w->SetBrakeTorque(currentBrake_);
    }
}

// Builds a target angle from counter-steer and input, moves the present angle towards it at a rate
// taken from a curve, then adds a correction for the turning velocity. The result is held within
// MaxSteerAngle before it reaches the wheels.
void CarController::SteeringStage(float dt) {
    const float angle = VelocityAngle();
    const float absAngle = std::fabs(angle);
    const float maxSteer = Steer.MaxSteerAngle;
    const bool driftHelp = absAngle > 0.001f && absAngle < Steer.MaxVelocityAngleForHelp &&
                           CurrentSpeed() > Steer.MinSpeedForHelp && currentGear_ > 0;
    float counterSteer = 0.0f;
    if (driftHelp) {
        bool steeringGrounded = false;
        for (const auto& w : SteeringWheels) steeringGrounded = steeringGrounded || (w && w->IsGrounded());
        if (steeringGrounded) HelpAngularVelocity(dt);
        // Steers into the slide: a velocity angle of 20 at intensity 0.5 asks for 10 degrees
        // before any input is added.
        counterSteer = Mathf::Clamp(angle * Steer.HelpDriftIntensity, -maxSteer, maxSteer);
    } else if (CurrentSpeed() < Steer.MinSpeedForHelp && currentAcceleration_ > 0.0f && currentBrake_ > 0.0f) {
        // Burnout at a standstill: turn on the spot, at the curve's rate for the present yaw rate,
        // scaled by the steering (none without it, whatever the curve gives at 0).
        if (engine::Rigidbody* rb = RB()) {
            Vector3 w = rb->angularVelocity();
            w.y += dt * Steer.HandBrakeAngularHelpCurve.Evaluate(std::fabs(w.y)) * HorizontalControl() * 5.0f;
            rb->setAngularVelocity(w);
        }
    }

    // Follows the change in velocity angle since the last step: with MaxSteerAngle 30, a change of
    // 3 degrees adds 1. It is added after MoveTowards, so the steering rate does not hold it back.
    const float correction = VehicleDirection() == 1 ? (angle - PrevVelocityAngle()) * (maxSteer / 90.0f) : 0.0f;
    // The limit acts twice, on the input's share of the target and on the steering rate.
    // Counter-steer in the target is not reduced.
    const float limit =
        Steer.EnableSteerLimit && VehicleDirection() == 1 ? Steer.SteerLimitCurve.Evaluate(CurrentSpeed()) : 1.0f;
    const float target = Mathf::Clamp(counterSteer + limit * HorizontalControl() * maxSteer, -maxSteer, maxSteer);

    // True when the last step moved the wheels towards the velocity angle without reaching it,
    // such as 10 to 6 with the angle at 2. It compares the previous pair of angles, so it must
    // come before PrevSteerAngle is updated.
    const bool towardVelocity = (PrevSteerAngle > CurrentSteerAngle && CurrentSteerAngle > angle) ||
                                (PrevSteerAngle < CurrentSteerAngle && CurrentSteerAngle < angle);
    const engine::AnimationCurve& curve =
        driftHelp && !towardVelocity ? Steer.SteerChangeSpeedFromVelocity : Steer.SteerChangeSpeedToVelocity;
    const float rate = curve.Evaluate(std::fabs(angle - CurrentSteerAngle));

    PrevSteerAngle = CurrentSteerAngle;
    CurrentSteerAngle = Mathf::MoveTowards(CurrentSteerAngle, target, limit * rate * dt);
    CurrentSteerAngle = Mathf::Clamp(correction + CurrentSteerAngle, -maxSteer, maxSteer);
    for (const auto& w : SteeringWheels) {
        if (w) w->SetSteerAngle(CurrentSteerAngle);
    }
}

// Changes only the yaw rate. The added help is proportional to the steering input, while the
// damping near the drift limit works without any.
void CarController::HelpAngularVelocity(float dt) {
    engine::Rigidbody* rb = RB();
    if (!rb) return;
    const Vector3 omega = rb->angularVelocity();
    float y = omega.y;
    const float angle = VelocityAngle();
    const float h = HorizontalControl();
    const float f = Steer.MaxSpeedForMaxAngularHelp > 0.0f
                        ? Mathf::Clamp01(CurrentSpeed() / Steer.MaxSpeedForMaxAngularHelp)
                        : 1.0f;
    const float base = h * f * dt;

    float add = 0.0f;
    // Helps only when input and velocity angle do not oppose each other, growing to full strength
    // at 60 degrees. The curve is read at a positive value when yaw and angle have opposite signs.
    if (h * angle >= 0.0f && std::fabs(angle) < 150.0f) {
        add = base * Steer.DriftResistanceCurve.Evaluate(angle < 0.0f ? y : -y) * Mathf::Clamp01(std::fabs(angle) / 60.0f);
    }
    // Read at negative yaw rates here and at positive ones in the standstill burnout, so the two
    // sides of this curve tune different things.
    if (InHandBrake()) add += base * Steer.HandBrakeAngularHelpCurve.Evaluate(-std::fabs(y));

    if (Steer.DriftLimitAngle > 0.0f && angle * y < 0.0f && !Wheels.empty()) {
        int grounded = 0;
        for (const auto& w : Wheels) grounded += (w && w->IsGrounded()) ? 1 : 0;
        const float g = static_cast<float>(grounded) / static_cast<float>(Wheels.size());
        const float limit = Steer.DriftLimitAngle;
        // Falls from 1 at half the limit to 0 at the limit: for 40 degrees, 20 gives 1 and 30
        // gives 0.5. With t 0.5, dt 0.02 and all wheels grounded, a yaw rate of 1 drops to 0.9 in
        // the step.
        const float t = Mathf::Clamp01((std::fabs(angle) - limit) / (0.5f * limit - limit));
        y = Mathf::Lerp(y, y * t, Mathf::Clamp01(dt * g * 10.0f));
    }
    rb->setAngularVelocity(Vector3(omega.x, y + add, omega.z));
}

void CarController::SteerWheelVisual() {
    if (!SteerWheel) return;
    const float turn = Steer.MaxSteerAngle != 0.0f ? CurrentSteerAngle / Steer.MaxSteerAngle * SteerWheelMaxAngle : 0.0f;
    // The turn is applied within the tilted frame, so the wheel spins about its own column. Half
    // of full lock gives half of SteerWheelMaxAngle.
    SteerWheel->setLocalRotation(Quaternion::AngleAxis(SteerWheelStartXAngle, Vector3::right) *
                                 Quaternion::AngleAxis(turn, Vector3::back));
}

}  // namespace game
