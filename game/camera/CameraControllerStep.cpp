// The vehicle camera's frame step: orbit and automatic yaw, the rig's rotation, the joints, the
// field of view, the obstacle pull-in, the G-force lean and the shake.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraController.h"
#include "game/common/Presentation.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
// Drops the vertical part without normalizing, so the length left is the horizontal speed or
// extent.
Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }
}  // namespace

// The order matters. Targets come before the joints that ease to them, and the rig is moved before
// CheckObstacles, which casts from the rig's position. The shake is advanced last, so its new
// offset shows from the next obstacle check on.
void CameraController::MainStep(float dt, float unscaledDt) {
    CarController* car = Car();
    CameraPreset* p = Preset();
    if (!car || !p) return;
    UpdateTargets(*p, dt);
    // With rotation disabled the rig eases to the world axes and ignores the vehicle's heading.
    const Quaternion wanted = p->EnableRotation ? WantedRotation(*p) : Quaternion::identity;
    transform().setRotation(Quaternion::Lerp(transform().rotation(), wanted, Mathf::Clamp01(p->SetRotationSpeed * dt)));
    TurnJoints(*p, unscaledDt);

    // Rises linearly with speed and stays at 1 from 100 upwards; 50 gives 0.5.
    const float speedFactor = Mathf::Clamp01(car->CurrentSpeed() / 100.0f);
    Vector3 position = TargetPoint();
    if (p->VelocityMultiplier > 0.0f) position = position + car->transform().forward() * (p->VelocityMultiplier * speedFactor);
    transform().setPosition(position);

    if (MainCamera) {
        const float boost = car->InBoost() ? Mathf::Clamp01(car->CurrentAcceleration()) : 0.0f;
        // With a standard of 60, a boost value of 70, full boost, a speed offset of 10 and a speed
        // factor of 0.5, the wanted angle is 60 + 10 + 5 = 75.
        const float wantedFov = p->StandardFOV + boost * (p->BoostFOV - p->StandardFOV) + speedFactor * p->SpeedFOVOffset;
        const float fov = MainCamera->fieldOfView();
        MainCamera->setFieldOfView(fov + (wantedFov - fov) * Mathf::Clamp01(p->ChangeFovSpeed * dt));
    }

    // A running soft move does its own check and lean at the end of the frame; doing them here too
    // would have both writing the same joint.
    if (!SoftMoveCameraSequence && !CheckObstacles()) ApplyGForce();
    UpdateEffects(dt);
}

// Decides the yaw and pitch the joints should reach, without turning anything itself. The cases
// are ordered by priority: rotation disabled, the player's drag, the hold after a drag, then
// automatic yaw.
void CameraController::UpdateTargets(const CameraPreset& p, float dt) {
    if (!p.EnableRotation) {
        TargetHorizontalRotation = 0.0f;
        TargetVerticalRotation = 0.0f;
        return;
    }
    CarController* car = Car();
    const Vector3 velocity = Flat(car->RB() ? car->RB()->velocity() : Vector3::zero);
    engine::Vector2 drag;
    if (UserControl) {
        drag = UserControl->ViewDelta();
        ManualRotation = UserControl->ManualCameraRotation();
    }
    if (ManualRotation) {
        // A new orbit starts from straight ahead, not from the automatic yaw, which may be 180 in
        // reverse. During the hold, a further drag carries on from the angles already reached.
        if (TimerAfterMouseMove <= 0.0f) {
            TargetHorizontalRotation = 0.0f;
            TargetVerticalRotation = 0.0f;
        }
        TargetHorizontalRotation += drag.x;
        // Yaw may grow without limit, but pitch is kept within the preset's angles.
        TargetVerticalRotation = Mathf::Clamp(TargetVerticalRotation - drag.y, p.MinVerticalAngle, p.MaxVerticalAngle);
        TimerAfterMouseMove = DellayAfterMouseMove;
        return;
    }
    if (TimerAfterMouseMove > 0.0f) {
        // The orbit holds while the vehicle stands.
        if (car->CurrentSpeed() > 1.0f) TimerAfterMouseMove -= dt;
        return;
    }
    TargetVerticalRotation = 0.0f;
    // The squared limit of 0.1 is a horizontal speed of about 0.32. Below it, or off the ground,
    // the direction of travel is no use for steering the view.
    if (velocity.sqrMagnitude() <= 0.1f || !car->VehicleIsGrounded) {
        TargetHorizontalRotation = 0.0f;
        return;
    }
    if (car->CurrentGear() < 0) {
        // The sign picks the shoulder to look over. Both values mean straight back, but TurnJoints
        // clamps them to opposite sides.
        const bool seatOnTheRight = car->FirstPersonCameraPos && car->FirstPersonCameraPos->localPosition().x > 0.0f;
        TargetHorizontalRotation = p.IsFirstPerson && seatOnTheRight ? -180.0f : 180.0f;
    } else if (car->CurrentSpeed() > 1.0f) {
        // Half the slide angle up to 90 degrees, rising to all of it when travelling backwards.
        const float a = car->VelocityAngle();
        const float share = a * p.AdditionalRotationMultiplier;
        // With a multiplier of 0.5, a slide of 60 gives 30. At 135 the share is 67.5 and the blend
        // 0.5, giving 101.25; at 180 the blend is 1 and the result is 180.
        TargetHorizontalRotation = share + (a - share) * Mathf::Clamp01((std::fabs(a) - 90.0f) / 90.0f);
    }
}

// Returns the first rotation that applies, and the caller eases to it. Reads the car without a
// check, so it may only be called once MainStep has found one.
Quaternion CameraController::WantedRotation(const CameraPreset& p) const {
    CarController* car = Car();
    const engine::Transform& t = car->transform();
    if (p.IsFirstPerson && car->FirstPersonCameraPos) return car->FirstPersonCameraPos->rotation();
    if (p.OnlyYRotation) return Quaternion::LookRotation(Flat(t.forward()), Vector3::up);
    const Vector3 velocity = car->RB() ? car->RB()->velocity() : Vector3::zero;
    // The horizontal part must be large enough, or a car falling straight down would point the
    // view at the ground with no defined heading.
    if (!car->VehicleIsGrounded && car->CurrentSpeed() > 1.0f && Flat(velocity).sqrMagnitude() > 0.1f) {
        return Quaternion::LookRotation(velocity, Vector3::up);
    }
    // Level on slopes under 30 degrees, rolling fully with the ground from 90 (walls and loops).
    Vector3 normal;
    int grounded = 0;
    for (const auto& wheel : car->Wheels) {
        if (!wheel || !wheel->IsGrounded()) continue;
        normal = normal + wheel->GetHit().normal;
        ++grounded;
    }
    // Averages the contact normals of the wheels on the ground, which evens out a single wheel on
    // a kerb. With none in contact it falls back to world up, as for a car that is airborne but
    // almost still.
    normal = grounded > 0 ? (normal / static_cast<float>(grounded)).normalized() : Vector3::up;
    // A slope of 30 degrees gives 0, 60 gives 0.5 and 90 gives 1.
    const float k = Mathf::Clamp01((Vector3::Angle(normal, Vector3::up) - 30.0f) / 60.0f);
    const Vector3 up = Vector3::up + (normal - Vector3::up) * k;
    return Quaternion::LookRotation(t.forward(), up);
}

// Uses unscaled time, so the view still turns at its normal rate while game time is slowed.
void CameraController::TurnJoints(const CameraPreset& p, float unscaledDt) {
    const float k = Mathf::Clamp01(unscaledDt * p.SetRotationSpeed);
    if (HorizontalRotation) {
        if (p.IsFirstPerson) {
            const float limit = p.LookingBackLimitAngle;
            if (std::fabs(TargetHorizontalRotation) != limit) {
                // The angle is eased as a number because 180 and -180 are the same rotation, and
                // easing rotations would lose the chosen side. With a limit of 120, a target of
                // -180 becomes -120.
                const float wanted = Mathf::Clamp(TargetHorizontalRotation, -limit, limit);
                LimitedHorizontalRotation += (wanted - LimitedHorizontalRotation) * k;
            }
            HorizontalRotation->setLocalRotation(Quaternion::AngleAxis(LimitedHorizontalRotation, Vector3::up));
            // The head shift grows with the turn: an offset of 0.3 at 60 of 120 degrees gives
            // 0.15, and a turn the other way shifts to the other side. A zero limit would divide
            // by zero.
            const float shift = limit != 0.0f ? p.LookingBackXOffset * LimitedHorizontalRotation / limit : 0.0f;
            HorizontalRotation->setLocalPosition(Vector3(shift, 0.0f, 0.0f));
        } else {
            HorizontalRotation->setLocalRotation(
                Quaternion::Lerp(HorizontalRotation->localRotation(), Quaternion::Euler(0.0f, TargetHorizontalRotation, 0.0f), k));
        }
    }
    if (VerticalRotation) {
        VerticalRotation->setLocalRotation(
            Quaternion::Lerp(VerticalRotation->localRotation(), Quaternion::Euler(TargetVerticalRotation, 0.0f, 0.0f), k));
    }
}

// Returns true when an obstacle set the camera's position. Otherwise it rebuilds the position from
// LocalCameraPos and returns false, which tells the caller that the G-force lean may be added.
bool CameraController::CheckObstacles() {
    const CameraPreset* p = ActivePreset();
    if (p && p->CheckObstacles && CameraParentTransform) {
        const Vector3 origin = transform().position();
        Vector3 r = CameraParentTransform->position() - origin;
        r = r.magnitude() < 1e-5f ? Vector3::zero : r.normalized();
        // The ray starts 0.2 out from the rig, so it is shortened by as much and still ends at
        // RayDistance: for 5 it covers 0.2 to 5.
        const float length = RayDistance - 0.2f;
        std::vector<engine::RaycastHit> hits;
        if (length > 0.0f && r != Vector3::zero) {
            if (Presentation::Seen()) {
                // Triggers never block, so they are left out of the four hits kept.
                hits = engine::Physics::RaycastAll(origin + r * 0.2f, r, length, ObstacleMask.value,
                                                   engine::QueryTriggerInteraction::Ignore);
            } else {
                // Nothing is drawn: the pull-in only moves the picture, so the cast is left out.
                // A query also applies the colliders changed since the last step, here in the
                // frame; that stays, so a run plays out the same whether anyone watches or not.
                engine::PhysicsWorld::Get().Refresh();
            }
        }
        // Hits has room for four, so the copy is cut to its size.
        const size_t kept = std::min(hits.size(), Hits.size());
        const engine::RaycastHit* nearest = nullptr;
        for (size_t i = 0; i < kept; ++i) {
            Hits[i] = hits[i];
            const engine::RaycastHit& h = Hits[i];
            // Only fixed geometry pulls the camera in; colliders attached to a rigidbody are
            // passed over.
            if (!h.collider || h.collider->isTrigger() || h.collider->attachedRigidbody()) continue;
            if (!nearest || h.distance < nearest->distance) nearest = &h;
        }
        if (nearest) {
            Hit = *nearest;
            // The distance counts from the ray's start, so 0.2 is added back. A hit at 2.0 with a
            // gap of 0.1 puts the camera 2.1 from the rig, and the maximum keeps it from ending up
            // behind the rig's centre.
            const float fromRig = std::max(0.0f, 0.2f + Hit.distance - DistanceToObstacle);
            CameraParentTransform->setPosition(origin + r * fromRig);
            return true;
        }
    }
    // Written from the base pose each time, which clears the last frame's pull-in and lean so that
    // they cannot add up.
    if (CameraParentTransform) CameraParentTransform->setLocalPosition(LocalCameraPos + CurrentShakeCameraPos);
    return false;
}

// Adds to the joint's present position, so that position must have been set afresh just before, by
// CheckObstacles or the soft move. Repeated calls without this would drift.
void CameraController::ApplyGForce() {
    const CameraPreset* p = ActivePreset();
    if (!p || !p->EnableGForceOffset || !CameraParentTransform) return;
    Vector3 local = CameraParentTransform->localPosition();
    // Speeding up moves the camera back and braking moves it forward, each with its own strength:
    // a delta of 0.2 with a multiplier of 2 moves z by -0.4.
    local.z -= CarSpeedDelta * (CarSpeedDelta > 0.0f ? p->AccelerationGForceMultiplier : p->BrakeGForceMultiplier);
    CameraParentTransform->setLocalPosition(local);
}

// Moves the shake offset towards a random point and picks another on arrival. It only updates
// CurrentShakeCameraPos; CheckObstacles applies it to the joint.
void CameraController::UpdateEffects(float dt) {
    const CameraPreset* p = ActivePreset();
    if (!p || !p->EnableShake) {
        CurrentShakeCameraPos = Vector3::zero;
        return;
    }
    const float speed = Car() ? Car()->CurrentSpeed() : 0.0f;
    const float span = p->MaxSpeedForMaxShake - p->MinSpeedForStartShake;
    // Starting at 50 with the maximum at 150, a speed of 100 gives 0.5. An empty or reversed range
    // means full shake from the start speed on.
    float k = span > 0.0f ? Mathf::Clamp01((speed - p->MinSpeedForStartShake) / span) : 1.0f;
    if (speed < p->MinSpeedForStartShake) {
        // Back to rest at the full shake speed.
        TargetShakeCameraPos = Vector3::zero;
        // Below the start speed k can be 0, and the offset would then never return to rest.
        k = 1.0f;
    } else if ((CurrentShakeCameraPos - TargetShakeCameraPos).sqrMagnitude() < 1e-10f) {
        // Both the reach and the pace grow with k, so the shake fades in with speed instead of
        // starting at full strength. Depth is left to the lean.
        TargetShakeCameraPos = Vector3(k * engine::Random::Range(-p->ShakeCameraRadius.x, p->ShakeCameraRadius.x),
                                       k * engine::Random::Range(-p->ShakeCameraRadius.y, p->ShakeCameraRadius.y), 0.0f);
    }
    CurrentShakeCameraPos = Vector3::MoveTowards(CurrentShakeCameraPos, TargetShakeCameraPos, k * p->ShakeSpeed * dt);
}

}  // namespace game
