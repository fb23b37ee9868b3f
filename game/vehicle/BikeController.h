#pragma once
// BikeController: a motorbike. A CarController (engine, gearbox, brakes, steering) with a
// balance model on top, since a bike cannot stand on two wheel colliders by itself.
//
// Physics step, in order:
//   1. the CarController step;
//   2. no balance help while either wheel is dead (IsDead);
//   3. MeasureLean: the lean against the summed contact normals (world up in the air), + to the left;
//   4. TargetLean: on both wheels from the speed curve and the slide angle at the contact line
//      (the bike leans the way it is actually turning, fully from 5 degrees; rolling backwards the
//      angle is read against the line of travel); on one wheel or none from the steering input;
//   5. ShiftCentreOfMass: the rider's pitch moves the centre of mass toward the front or rear
//      marker on the ground, fading out over a wheel height difference;
//   6. DriveReverse: in reverse the speed is set directly, not driven by torque;
//   7. Balance: the roll rate is set from the lean error through the roll-rate curve, about the
//      line through the wheel centres while on the ground (the body swings over its tyres), and
//      both wheels slide sideways with the lean so the contact patches stay under the body;
//   8. LimitStoppie: on the front wheel alone the front brake eases before the nose dives too
//      far, and the heading follows the front wheel's line of travel.
// After each visible frame the handlebar follows the steer angle, the front fork the front
// suspension and the swing-arm the rear wheel.
//
// Wheels: element 0 of Wheels is the front wheel, element 1 the rear.
#include "game/vehicle/CarController.h"

namespace game {

class BikeController : public CarController {
public:
    BikeConfig Bike;
    engine::Ref<engine::Transform> Handlebar;
    engine::Ref<engine::Transform> FrontFork;
    engine::Ref<engine::Transform> RearForkParent;
    engine::Ref<engine::Transform> RearFork;
    engine::Ref<engine::Transform> FrontComPosition;
    engine::Ref<engine::Transform> RearComPosition;
    engine::Quaternion HandlebarAwakeRotation;
    engine::Vector3 FrontForkAwakePosition;
    engine::Quaternion RearForkAwakeLockRotation;

    Wheel* FrontWheel() const;
    Wheel* RearWheel() const;

    // The last step's lean and target, degrees (+ to the left).
    float Lean() const { return lean_; }
    float TargetLean() const { return targetLean_; }

    void ResetVehicle() override;

    // The lean of an up axis against a ground normal, degrees, signed by the forward axis.
    static float LeanAngle(const engine::Vector3& groundNormal, const engine::Vector3& up, const engine::Vector3& forward);

protected:
    bool AwakeVehicle() override;
    void FixedUpdateVehicle() override;
    void LateUpdateVehicle() override;

private:
    float MeasureLean() const;
    float ComputeTargetLean() const;
    // The wheel centres the bike rolls about this step, taken once after the lean is measured
    // (nothing in the step moves them; the centre of mass it is projected from does move).
    void MeasureRollLine();
    // Where the bike rolls about: the point of the contact line nearest the centre of mass; false
    // in the air.
    bool RollPivot(engine::Vector3& pivot) const;
    // The velocity angle at the roll pivot, free of the roll's own sideways swing.
    float ContactVelocityAngle() const;
    void ShiftCentreOfMass();
    void DriveReverse(engine::Vector3 localVelocity, float dt);
    void Balance(float lean, float target);
    void LimitStoppie(float dt);

    struct RollLine {
        int wheels = 0;         // grounded wheels it runs through (0: none to roll about)
        bool fromPose = false;  // a centre came from the wheel's pose (moved far from its hit)
        engine::Vector3 a, ab;  // rear centre and the way to the front one (one wheel: its centre)
    };
    RollLine rollLine_;
    float lean_ = 0.0f;
    float targetLean_ = 0.0f;
    bool visualsReady_ = false;
    float commandedRoll_ = 0.0f;   // rad/s, the roll rate the last balance step set
    bool rolledOnGround_ = false;  // the last balance step rolled about the contact line
    float lastDive_ = 0.0f;        // degrees of nose-down pitch on the front wheel, last step
    bool diving_ = false;          // the last step was on the front wheel alone
};

}  // namespace game
