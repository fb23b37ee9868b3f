#pragma once
// Small pieces of the bike kit: a wheel whose view only spins, a speed-scaled body force
// (downforce), air drag, and a fixed centre of mass for any rigid body.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/vehicle/Wheel.h"

namespace game {

class VehicleController;

// A bike wheel: the view spins about its axle; the bike animates forks and position itself.
class BikeWheel : public Wheel {
public:
    void UpdateVisual() override;
    void MoveObject(const engine::Vector3& damageVelocity) override;
};

// Each physics step: the local force (0, MaxUpForce, MaxForvardForce) scaled by speed / MaxSpeed
// (clamped to 1), applied at this object's position to the vehicle's body.
class AerodynamicForce : public engine::Component {
public:
    float MaxForvardForce = 0.0f;  // N at MaxSpeed, along local z
    float MaxUpForce = -1000.0f;   // N at MaxSpeed, along local y (negative: downforce)
    float MaxSpeed = 100.0f;       // m/s
    engine::Ref<VehicleController> Vehicle;

    void Start() override;
    void FixedUpdate() override;
};

// Each physics step: air drag against the vehicle's velocity, DragCoefficient x speed squared,
// at the centre of mass. Drag growing with the square of speed is what sets a bike's top speed,
// so more power (boost) means more speed everywhere, while it costs little at low speed.
class AirDrag : public engine::Component {
public:
    float DragCoefficient = 0.3f;  // N per (m/s)^2: half the air density x drag area, kg/m
    engine::Ref<VehicleController> Vehicle;

    void Start() override;
    void FixedUpdate() override;
};

// Sets its body's centre of mass once, at first activation.
class SetCOMRB : public engine::Component {
public:
    engine::Vector3 ComPos;  // m, the body's local space
    bool WantsUpdates() const override { return false; }
    void Start() override;
};

}  // namespace game
