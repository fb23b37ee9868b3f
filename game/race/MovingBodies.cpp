/*
 * Moves bodies step by step through their Rigidbody. Each Start fetches the body through OwnBody
 * and, for the shuttle, fixes both ends in world space; each FixedUpdate then reads the body's
 * current pose, works out the next one and hands it back. RB stays null when there is no body, and
 * both FixedUpdate methods return early on that.
 */
#include "game/race/MovingBodies.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace game {

namespace {

// Logs and disables the component when there is no Rigidbody, and still returns the null, so
// callers must test the result.
engine::Rigidbody* OwnBody(engine::Component& c, const char* type) {
    auto* rb = c.GetComponent<engine::Rigidbody>();
    if (!rb) {
        engine::Debug::LogError(engine::Format("[{0}] {1} without Rigidbody", c.gameObject().name(), type));
        c.setEnabled(false);
    }
    return rb;
}

}  // namespace

void MoveRB::Start() {
    // The ends are converted once, so a parent that moves later does not carry the path along.
    if (engine::Transform* parent = transform().parent()) {
        GlobalStartPosition = parent->TransformPoint(StartPosition);
        GlobalEndPosition = parent->TransformPoint(EndPosition);
    } else {
        GlobalStartPosition = StartPosition;
        GlobalEndPosition = EndPosition;
    }
    RB = OwnBody(*this, "MoveRB");
    if (!RB) return;
    // Placed at once: a kinematic move would only land after the next step, whose own move replaces it.
    RB->setPosition(GlobalStartPosition);
    TargetPosition = GlobalEndPosition;
}

void MoveRB::FixedUpdate() {
    if (!RB) return;
    const engine::Vector3 at = RB->position();
    if ((at - TargetPosition).sqrMagnitude() < 1e-10f) {
        // If both ends coincide, wasStart stays true and the body rests there.
        const bool wasStart = (TargetPosition - GlobalStartPosition).sqrMagnitude() < 1e-10f;
        TargetPosition = wasStart ? GlobalEndPosition : GlobalStartPosition;
    }
    // At 10 m/s and a 0.02 s step this advances at most 0.2 m.
    const engine::Vector3 next = engine::Vector3::MoveTowards(at, TargetPosition, Speed * engine::Time::fixedDeltaTime());
    if (UseRBMovePosition) RB->MovePosition(next);
    else RB->setPosition(next);
}

void RotateRB::Start() { RB = OwnBody(*this, "RotateRB"); }

void RotateRB::FixedUpdate() {
    if (!RB) return;
    // With 90 degrees per second and a 0.02 s step the turn is 1.8 degrees.
    const engine::Quaternion step = engine::Quaternion::Euler(RotateVelocity * engine::Time::fixedDeltaTime());
    // Multiplying the step on the right turns the body about its own axes, not the world's.
    RB->MoveRotation(RB->rotation() * step);
}

SKY_COMPONENT(MoveRB, engine::Component) {
    t.Field("StartPosition", &MoveRB::StartPosition);
    t.Field("EndPosition", &MoveRB::EndPosition);
    t.Field("Speed", &MoveRB::Speed);
    t.Field("UseRBMovePosition", &MoveRB::UseRBMovePosition);
    t.Field("GlobalStartPosition", &MoveRB::GlobalStartPosition);
    t.Field("GlobalEndPosition", &MoveRB::GlobalEndPosition);
    t.Field("TargetPosition", &MoveRB::TargetPosition);
    t.Field("RB", &MoveRB::RB);
}

SKY_COMPONENT(RotateRB, engine::Component) {
    t.Field("RotateVelocity", &RotateRB::RotateVelocity);
    t.Field("RB", &RotateRB::RB);
}

}  // namespace game
