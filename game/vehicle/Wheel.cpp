/*
 * Drives one wheel around a wheel collider: it smooths slip, picks the ground configuration under
 * the contact, and feeds grip, brake and anti-roll force back to physics. Torque and brake setters
 * may be called at any time; the brake setters store a target that the next physics step
 * approaches. The late step poses the visible wheel from the suspension state which the physics
 * step left behind. Death turns the visible wheel into a loose body, and restoring mounts it again
 * from the pose saved at creation.
 */
#include "game/vehicle/Wheel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/GroundDetection.h"
#include "game/vehicle/VehicleController.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {
// Sub-stepping of every vehicle wheel: 100 sub-steps below 40 m/s, 20 above.
void ConfigureSubsteps(engine::WheelCollider& c) { c.ConfigureVehicleSubsteps(40.0f, 100, 20); }

engine::MeshCollider* FirstMeshCollider(engine::Transform* view) {
    return view ? view->gameObject().GetComponentInChildren<engine::MeshCollider>(true) : nullptr;
}
}  // namespace

// Without a parent vehicle the wheel disables and destroys itself, leaving vehicle_ null, which
// OnDestroy and the later steps check. A missing wheel collider is only logged: the wheel stays,
// and the methods that need the collider do nothing or return zero.
void Wheel::AwakeDamageable() {
    vehicle_ = GetComponentInParent<VehicleController>(true);
    if (!vehicle_) {
        engine::Debug::LogError("[Wheel] Parents without CarController");
        setEnabled(false);
        engine::Object::Destroy(this);
        return;
    }
    collider_ = gameObject().GetComponent<engine::WheelCollider>();
    if (collider_) {
        ConfigureSubsteps(*collider_);
    } else {
        engine::Debug::LogError(engine::Format("[{0}] Wheel without WheelCollider: it neither touches nor drives", gameObject().name()));
    }
    localPositionOnAwake_ = transform().localPosition();
    InitialPos = localPositionOnAwake_;
    InitDamageObject();
    CalculateLocalCenterPoint();

    ViewChilds.clear();
    InitialChildRotations.clear();
    if (WheelView) {
        for (engine::Transform* child : WheelView->children()) {
            ViewChilds.emplace_back(child);
            // These rotations are the undamaged state: SetDamage turns the children away from them
            // and RestoreObject puts them back.
            InitialChildRotations[child] = child->localRotation();
        }
        InitialParent = WheelView->parent();
        viewPositionOnAwake_ = WheelView->localPosition();
        viewRotationOnAwake_ = WheelView->localRotation();
    }
    setCurrentGroundConfig(DefaultGroundConfig());
    // The callback captures this wheel's address, so OnDestroy has to remove it by token before
    // the wheel goes away.
    resetToken_ = vehicle_->AfterResetVehicleAction.Add([this] { OnResetAction(); });

    if (collider_) collider_->GetWorldPose(Position, Rotation);
    // LocalPosition must be read before the suspension value is derived from it. Current and
    // previous values start equal, so no movement is implied at creation.
    ReadPose();
    suspensionPos_ = prevSuspensionPos_ = SuspensionPosFrom(LocalPosition);
}

void Wheel::OnDestroy() {
    if (vehicle_ && resetToken_) vehicle_->AfterResetVehicleAction.Remove(resetToken_);
    resetToken_ = 0;
}

float Wheel::RPM() const { return collider_ ? collider_->rpm() : 0.0f; }
float Wheel::Radius() const { return collider_ ? collider_->radius() : 0.0f; }

// Sliding starts strictly above the asymptote slip of the collider's friction curve, tested on the
// smoothed slip rather than the raw contact value.
bool Wheel::HasForwardSlip() const {
    return collider_ && currentForwardSlip_ > collider_->forwardFriction().asymptoteSlip;
}
bool Wheel::HasSideSlip() const {
    return collider_ && currentSidewaysSlip_ > collider_->sidewaysFriction().asymptoteSlip;
}

bool Wheel::IsGrounded() const {
    if (IsDead) return false;
    return collider_ && collider_->enabled() && collider_->isGrounded();
}

// The threshold is a few of the smallest float steps, so in practice any non-zero percentage
// counts, negative ones for counter-steering included.
bool Wheel::IsSteeringWheel() const {
    return std::fabs(SteerPercent) >= 8.0f * std::numeric_limits<float>::denorm_min();
}

const GroundConfig* Wheel::DefaultGroundConfig() {
    const GroundConfig* config = GroundDetection::GetDefaultGroundConfig();
    return config ? config : &GroundDetection::EmptyConfig();
}

// A configuration owned by the ground registry dies with it. If the owner reference has gone null,
// the stored pointer must not be used, and the empty configuration stands in.
const GroundConfig* Wheel::CurrentGroundConfig() const {
    if (groundOwned_ && !groundOwner_) return &GroundDetection::EmptyConfig();
    return currentGroundConfig_;
}

// Ownership is recorded together with the pointer so that CurrentGroundConfig can tell when it has
// expired. GroundStiffness is copied only when the configuration changes; a null one leaves the
// previous stiffness in force.
void Wheel::setCurrentGroundConfig(const GroundConfig* config) {
    if (config == CurrentGroundConfig()) return;
    GroundDetection* registry = GroundDetection::Instance();
    groundOwned_ = registry && registry->Owns(config);
    groundOwner_ = groundOwned_ ? registry : nullptr;
    currentGroundConfig_ = config;
    if (config) GroundStiffness = config->WheelStiffness;
}

// The force flag lets a caller put torque on a wheel that is not a drive wheel.
void Wheel::SetMotorTorque(float motorTorque, bool forceSetTroque) {
    if ((DriveWheel || forceSetTroque) && collider_) collider_->setMotorTorque(motorTorque);
}

void Wheel::SetSteerAngle(float steerAngle) {
    if (IsSteeringWheel() && collider_) collider_->setSteerAngle(SteerPercent * steerAngle);
}

// Takes a fraction of MaxBrakeTorque: 0.5 with a maximum of 1000 sets a target of 500.
// SetHandBrake writes the same target, so the later of the two calls wins.
void Wheel::SetBrakeTorque(float brakeTorque) { CurrentBrakeTorque = MaxBrakeTorque * brakeTorque; }

void Wheel::SetHandBrake(bool handBrake) { CurrentBrakeTorque = handBrake && HandBrakeWheel ? MaxBrakeTorque : 0.0f; }

void Wheel::ReadPose() {
    if (!collider_) return;
    Position = collider_->GetWorldPosition();
    LocalPosition = transform().InverseTransformPoint(Position);
}

// Maps the wheel's local height to 0 at full droop and 1 at full compression. With the collider
// centre at 0 and 0.2 m of travel, a height of -0.05 gives 0.75. Zero travel returns early because
// there is no range to divide by.
float Wheel::SuspensionPosFrom(const Vector3& localPosition) const {
    if (!collider_) return 0.0f;
    const float travel = collider_->suspensionDistance();
    if (travel == 0.0f) return 0.0f;
    const float top = collider_->center().y;
    return engine::Mathf::Clamp01(engine::Mathf::InverseLerp(top - travel, top, localPosition.y));
}

// The order matters: the pose feeds the suspension value, the contact sets slip and ground
// stiffness, and the three apply steps at the end use those results.
void Wheel::FixedUpdate() {
    if (!collider_) return;
    const float dt = engine::Time::deltaTime();
    ReadPose();
    float targetTemperature = 0.0f;
    engine::WheelHit hit;
    if (collider_->enabled() && collider_->GetGroundHit(hit)) {
        hit_ = hit;
        // Averaging with the previous value damps contact jitter. A steady slip of 0.4 from rest
        // reads 0.2, 0.3, 0.35 and so on.
        currentForwardSlip_ = (currentForwardSlip_ + std::fabs(hit.forwardSlip)) * 0.5f;
        currentSidewaysSlip_ = (currentSidewaysSlip_ + std::fabs(hit.sidewaysSlip)) * 0.5f;
        hitPoint_ = hit.point;
        const float fx = collider_->forwardFriction().extremumSlip;
        const float sx = collider_->sidewaysFriction().extremumSlip;
        // A normalized slip of 1 means the peak of the friction curve. A curve with no positive
        // extremum yields 0 instead of a division by zero.
        forwardSlipNormalized_ = fx > 0.0f ? currentForwardSlip_ / fx : 0.0f;
        sidewaysSlipNormalized_ = sx > 0.0f ? currentSidewaysSlip_ / sx : 0.0f;
        slipNormalized_ = std::max(forwardSlipNormalized_, sidewaysSlipNormalized_);

        if (!GroundDetection::Instance()) {
            // Said once; the wheel then rides on the empty configuration.
            if (!groundMissingLogged_) engine::Debug::LogError("Scene without GroundDetection");
            groundMissingLogged_ = true;
            setCurrentGroundConfig(&GroundDetection::EmptyConfig());
        } else {
            // Contacts without a ground entity, and entities that return no configuration for the
            // point, both fall back to the default.
            IGroundEntity* entity = hit.collider ? GroundDetection::GetGroundEntity(&hit.collider->gameObject()) : nullptr;
            const GroundConfig* config = entity ? entity->GetGroundConfig(hit.point) : nullptr;
            setCurrentGroundConfig(config ? config : DefaultGroundConfig());
        }

        targetTemperature = HasForwardSlip() || HasSideSlip() ? 1.0f : 0.0f;
        prevSuspensionPos_ = suspensionPos_;
        suspensionPos_ = SuspensionPosFrom(LocalPosition);
        suspensionPosDiff_ = suspensionPos_ - prevSuspensionPos_;
    } else {
        // In the air the smoothed values are dropped at once, so a landing does not start from the
        // slip of the last contact.
        currentForwardSlip_ = currentSidewaysSlip_ = 0.0f;
        slipNormalized_ = forwardSlipNormalized_ = sidewaysSlipNormalized_ = 0.0f;
        setCurrentGroundConfig(DefaultGroundConfig());
        suspensionPos_ = prevSuspensionPos_ = suspensionPosDiff_ = 0.0f;
    }
    wheelTemperature_ = engine::Mathf::MoveTowards(wheelTemperature_, targetTemperature, TemperatureChangeSpeed * dt);
    ApplyStiffness();
    ApplyBrake(dt);
    ApplyAntiRollForce();
}

// Sideways grip falls as forward slip passes the curve's peak. Up to a normalized slip of 1 it is
// full, at 1.5 the factor is 0.3 + 0.7 * 0.5 = 0.65, and from 2 on it stays at 0.3. The curves are
// copies, so each must be set back on the collider.
void Wheel::ApplyStiffness() {
    engine::WheelFrictionCurve forward = collider_->forwardFriction();
    forward.stiffness = GroundStiffness;
    collider_->setForwardFriction(forward);
    engine::WheelFrictionCurve side = collider_->sidewaysFriction();
    const float k = engine::Mathf::Clamp01(2.0f - forwardSlipNormalized_);
    side.stiffness = GroundStiffness * (0.3f + 0.7f * k);
    collider_->setSidewaysFriction(side);
}

// Braking builds up gradually, but a release takes effect at once. With BrakeSpeed 5 and a 0.02 s
// step, a target of 1000 gives 100, then 190. The clamp keeps a long step from overshooting the
// target.
void Wheel::ApplyBrake(float dt) {
    const float present = collider_->brakeTorque();
    if (CurrentBrakeTorque > present) {
        const float f = engine::Mathf::Clamp01(BrakeSpeed * dt);
        collider_->setBrakeTorque(present + (CurrentBrakeTorque - present) * f);
    } else {
        collider_->setBrakeTorque(CurrentBrakeTorque);
    }
}

// Pushes the body up at the more compressed wheel and down at the less compressed one. Values of
// 0.7 here and 0.5 at the partner, AntiRollBar 1 and 1000 kg give 0.2 * 3 * 1000 = 600 N upward.
// Each wheel applies only its own side, so the partner needs its own link back.
void Wheel::ApplyAntiRollForce() {
    if (!AntiRollWheel || !IsGrounded() || !vehicle_) return;
    engine::Rigidbody* body = collider_->attachedBody();
    if (!body) return;
    const float force = (suspensionPos_ - AntiRollWheel->SuspensionPos()) * AntiRollBar * 3.0f * body->mass();
    body->AddForceAtPosition(transform().up() * force, Position, engine::ForceMode::Force);
}

// An unseen vehicle skips the visual work; the physics step does not depend on it.
void Wheel::LateUpdate() {
    if (!vehicle_ || !collider_ || !vehicle_->VehicleIsVisible()) return;
    UpdateVisual();
}

void Wheel::UpdateVisual() {
    collider_->GetWorldPose(Position, Rotation);
    if (!WheelView) return;
    const float dt = engine::Time::deltaTime();
    // Closes 30 percent of the remaining gap per frame, which smooths the jumps between physics
    // steps.
    WheelView->setLocalPosition(Vector3::Lerp(WheelView->localPosition(), LocalPosition, 0.3f));
    CurrentRotateAngle += RPM() * dt * 6.28f;

    float camber = 0.0f;
    // Independent suspension leans around mid travel: with a 10 degree maximum, 0.8 gives 3
    // degrees, mirrored to -3 for a wheel at negative x.
    if (!DependentSuspension || !AntiRollWheel) {
        camber = (suspensionPos_ - 0.5f) * MaxSuspensionWheelAngle;
        if (transform().localPosition().x < 0.0f) camber = -camber;
    } else if (transform().localPosition().x < AntiRollWheel->transform().localPosition().x) {
        camber = (AntiRollWheel->SuspensionPos() - suspensionPos_) * 0.5f * MaxSuspensionWheelAngle;
    } else {
        camber = (suspensionPos_ - AntiRollWheel->SuspensionPos()) * 0.5f * MaxSuspensionWheelAngle;
    }
    const Quaternion camberSteer =
        Quaternion::AngleAxis(camber, Vector3::forward) * Quaternion::AngleAxis(collider_->steerAngle(), Vector3::up);
    // Spin is the innermost rotation, so the wheel turns about its own axle after camber and
    // steering have tilted it. The hub takes camberSteer alone and therefore does not spin.
    WheelView->setLocalRotation(camberSteer * Quaternion::AngleAxis(CurrentRotateAngle, Vector3::right));
    if (WheelHub) WheelHub->SetLocalPositionAndRotation(WheelView->localPosition(), camberSteer);
}

void Wheel::OnResetAction() {
    currentForwardSlip_ = currentSidewaysSlip_ = slipNormalized_ = 0.0f;
    setCurrentGroundConfig(DefaultGroundConfig());
}

// The amount is clamped first so that health and wobble use the same figure. With 100 initial
// health and a 30 degree maximum, 25 damage turns each child by 7.5 degrees, added to the turns of
// earlier hits.
void Wheel::SetDamage(float damage) {
    const float d = GetClampedDamage(damage);
    MoveableDO::SetDamage(d);
    const float init = InitHealth();
    if (!(init > 0.0f)) return;
    const float wobble = MaxVisualDamageAngle * (d / init);
    for (const auto& child : ViewChilds) {
        if (child) child->setLocalRotation(child->localRotation() * Quaternion::AngleAxis(wobble, Vector3::up));
    }
}

// Disabling the component stops the physics and late steps, so nothing moves the view any more
// once it is detached. It leaves the vehicle in its current world pose, and its mesh collider and
// a rigid body let it move on its own.
void Wheel::DoDeath() {
    MoveableDO::DoDeath();
    currentForwardSlip_ = currentSidewaysSlip_ = slipNormalized_ = 0.0f;
    hit_ = engine::WheelHit();
    setEnabled(false);
    if (collider_) collider_->setEnabled(false);
    if (!WheelView) return;
    WheelView->SetParent(nullptr, true);
    if (engine::MeshCollider* mc = FirstMeshCollider(WheelView)) mc->setEnabled(true);
    engine::GameObject& view = WheelView->gameObject();
    // An existing body is kept, so a second one is never added.
    if (!view.GetComponent<engine::Rigidbody>()) {
        auto* body = view.AddComponent<engine::Rigidbody>();
        body->setMass(collider_ ? collider_->mass() : 20.0f);
    }
}

// Undoes DoDeath. The view's own body is removed immediately, before the view goes back under the
// vehicle, so that it is not still simulated separately there.
void Wheel::RestoreObject() {
    MoveableDO::RestoreObject();
    for (auto& [child, rotation] : InitialChildRotations) {
        for (const auto& live : ViewChilds) {
            // Only children still alive are touched (the map keys are plain addresses).
            if (live.get() == child) child->setLocalRotation(rotation);
        }
    }
    setEnabled(true);
    if (collider_) {
        collider_->setEnabled(true);
        ConfigureSubsteps(*collider_);
    }
    if (!WheelView) return;
    if (engine::Rigidbody* body = WheelView->gameObject().GetComponent<engine::Rigidbody>()) {
        engine::Object::DestroyImmediate(body);
    }
    if (InitialParent && WheelView->parent() != InitialParent.get()) {
        WheelView->SetParent(InitialParent, false);
        // Back in the mount it had at creation (a fork, a swing-arm), not where it rolled to.
        WheelView->SetLocalPositionAndRotation(viewPositionOnAwake_, viewRotationOnAwake_);
    }
    // The mesh collider served only the loose wheel; once mounted, the wheel collider handles
    // ground contact again.
    if (engine::MeshCollider* mc = FirstMeshCollider(WheelView)) mc->setEnabled(false);
}

SKY_COMPONENT(Wheel, game::MoveableDO) {
    t.Field("SteerPercent", &Wheel::SteerPercent);
    t.Field("DriveWheel", &Wheel::DriveWheel);
    t.Field("MaxBrakeTorque", &Wheel::MaxBrakeTorque);
    t.Field("HandBrakeWheel", &Wheel::HandBrakeWheel);
    t.Field("WheelView", &Wheel::WheelView);
    t.Field("WheelHub", &Wheel::WheelHub);
    t.Field("MaxVisualDamageAngle", &Wheel::MaxVisualDamageAngle);
    t.Field("AntiRollBar", &Wheel::AntiRollBar);
    t.Field("AntiRollWheel", &Wheel::AntiRollWheel);
    t.Field("MaxSuspensionWheelAngle", &Wheel::MaxSuspensionWheelAngle);
    t.Field("DependentSuspension", &Wheel::DependentSuspension);
    t.Field("BrakeSpeed", &Wheel::BrakeSpeed);
}

}  // namespace game
