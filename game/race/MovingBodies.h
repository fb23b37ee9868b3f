#pragma once
// Kinematic track obstacles: MoveRB shuttles a body between two points at a constant speed,
// RotateRB turns one at a constant angular velocity.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"

namespace game {

// Each physics step: on reaching its target (closer than 1e-5 m) the target flips to the other
// end; then the body moves toward it by at most Speed x step, stopping exactly on it.
class MoveRB : public engine::Component {
public:
    engine::Vector3 StartPosition;       // m, in the parent's space when there is a parent, else world
    engine::Vector3 EndPosition;         // m, likewise
    float Speed = 10.0f;                 // m/s
    bool UseRBMovePosition = false;      // move by kinematic moves (pushing riders) instead of teleporting
    engine::Vector3 GlobalStartPosition;  // m, world, computed at first activation
    engine::Vector3 GlobalEndPosition;    // m, world
    engine::Vector3 TargetPosition;       // m, world: the end approached now
    engine::Ref<engine::Rigidbody> RB;    // the body moved, taken at first activation

    void Start() override;
    void FixedUpdate() override;
};

// Each physics step: rotation := rotation x Euler(RotateVelocity x step), as a kinematic rotation.
class RotateRB : public engine::Component {
public:
    engine::Vector3 RotateVelocity;     // degrees per second about x, y and z
    engine::Ref<engine::Rigidbody> RB;  // the own body, taken at first activation

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game
