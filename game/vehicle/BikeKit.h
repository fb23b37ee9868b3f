#pragma once
// Small pieces of the bike kit: a wheel whose view only spins, a speed-scaled body force
// (downforce), and a fixed centre of mass for any rigid body.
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

// Sets its body's centre of mass once, at first activation.
class SetCOMRB : public engine::Component {
public:
    engine::Vector3 ComPos;  // m, the body's local space
    bool WantsUpdates() const override { return false; }
    void Start() override;
};

}  // namespace game
