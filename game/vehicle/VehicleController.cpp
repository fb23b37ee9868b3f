/*
 * Takes a vehicle's speed, heading angle and ground contact from its rigid body and wheels on each
 * physics step, and can put the vehicle back upright or back on the track. Awake runs the creation
 * step and stores its result, which gates the physics and late steps. The physics step also
 * records poses while the wheels ride static ground, and ResetVehicle later picks one of them if
 * the vehicle has fallen below the track. Before and after a reset it raises actions, which is how
 * the wheels learn to clear their slip.
 */
#include "game/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/ActionExtentions.h"
#include "game/common/B.h"
#include "game/vehicle/Wheel.h"

namespace game {

using ActionExtentions::SafeInvoke;
using engine::Vector3;

namespace {
constexpr float kVisibilityRecheck = 0.5f;  // s of game time between visibility checks
constexpr const char* kAiDetectionName = "Collider for AI detection";
}  // namespace

// After a content error setUp_ stays false and neither step runs, so FixedUpdateVehicle can use
// rb_ without a null check.
void VehicleController::Awake() { setUp_ = AwakeVehicle(); }

bool VehicleController::AwakeVehicle() {
    rb_ = gameObject().GetComponent<engine::Rigidbody>();
    if (!rb_) {
        engine::Debug::LogError(engine::Format("[{0}] Vehicle without Rigidbody", gameObject().name()));
        return false;
    }
    if (!COM) {
        engine::Debug::LogError(engine::Format("[{0}] Vehicle without COM", gameObject().name()));
        return false;
    }
    rb_->setCenterOfMass(COM->localPosition());
    return MeasureBounds();
}

// The Ref holds the component as its engine base type, so the interface is reached by a second
// dynamic_cast on return. The warning flag is separate from the cached hit: the search repeats on
// every miss, but the log line appears once.
IVehicleSFX* VehicleController::VehicleSFX() {
    // A hit is kept; a miss is not, so a sound set-up added later is still found.
    if (!vehicleSFX_) {
        for (engine::Component* c : gameObject().GetComponentsInChildren<engine::Component>(true)) {
            if (dynamic_cast<IVehicleSFX*>(c)) {
                vehicleSFX_ = c;
                break;
            }
        }
    }
    if (!vehicleSFX_ && !vehicleSFXMissingLogged_) {
        vehicleSFXMissingLogged_ = true;
        engine::Debug::LogWarning(engine::Format("[{0}] Vehicle without a sound set-up: it stays silent", gameObject().name()));
    }
    return vehicleSFX_ ? dynamic_cast<IVehicleSFX*>(vehicleSFX_.get()) : nullptr;
}

// The renderers report world-aligned boxes, which would grow with the vehicle's tilt and turn, so
// the vehicle is turned to identity while they are read. Both the failing and the normal exit must
// put the saved rotation back.
bool VehicleController::MeasureBounds() {
    engine::Transform& t = transform();
    const engine::Quaternion rotation = t.rotation();
    t.setRotation(engine::Quaternion::identity);

    engine::Bounds box;
    ViewRenderer* largest = nullptr;
    const bool emptyViews = BaseViews.empty();
    if (!VehicleViews::Measure(gameObject(), box, &largest)) {
        engine::Debug::LogError(engine::Format("[{0}] Vehicle without an active mesh renderer", gameObject().name()));
        t.setRotation(rotation);
        return false;
    }
    // The measured centre is in world space. Converting it while the rotation is still identity
    // keeps it in the same axes as the size.
    box.center = t.InverseTransformPoint(box.center);
    bounds_ = box;
    const Vector3 s = box.size();
    size_ = std::max(s.x, std::max(s.y, s.z));

    // The trigger is built from the local box under a child at the vehicle's origin, so it follows
    // the vehicle once the real rotation returns.
    engine::GameObject* ai = engine::GameObject::Create(kAiDetectionName);
    ai->transform().SetParent(&t, false);
    ai->transform().SetLocalPositionAndRotation(Vector3::zero, engine::Quaternion::identity);
    ai->setLayer(B::GameSettings().LayerForAiDetection);
    auto* trigger = ai->AddComponent<engine::BoxCollider>();
    trigger->setIsTrigger(true);
    trigger->setSize(bounds_.size());
    trigger->setCenter(bounds_.center);

    if (emptyViews && largest) BaseViews = {engine::Ref<ViewRenderer>(largest)};
    t.setRotation(rotation);
    return true;
}

void VehicleController::FixedUpdate() {
    if (!setUp_) return;
    FixedUpdateVehicle();
}

// Works on the horizontal part only, and reads 0 at or below 0.1 m/s, where the direction would be
// noise. For example (1, 0, 1) gives 45 and (-1, 0, -1) gives -135. The argument order is x then
// z, so 0 is straight ahead.
float VehicleController::VelocityAngleOf(const Vector3& localVelocity) {
    Vector3 flat(localVelocity.x, 0.0f, localVelocity.z);
    if (flat.sqrMagnitude() <= 0.01f) return 0.0f;
    const float m = flat.magnitude();
    if (m <= 1e-5f) return 0.0f;
    flat = flat / m;
    // Straight back reads -180, not +180.
    if (flat.x == 0.0f && flat.z < 0.0f) return -180.0f;
    return std::atan2(flat.x, flat.z) * engine::Mathf::Rad2Deg;
}

void VehicleController::FixedUpdateVehicle() {
    const Vector3 v = rb_->velocity();
    currentSpeed_ = v.magnitude();
    // The old angle must be saved before the new one overwrites it, or both would describe the
    // same step.
    prevVelocityAngle_ = velocityAngle_;
    velocityAngle_ = VelocityAngleOf(transform().InverseTransformDirection(v));
    bool grounded = false;
    for (const auto& w : Wheels) {
        if (w && w->IsGrounded()) {
            grounded = true;
            break;
        }
    }
    VehicleIsGrounded = grounded;
    if (grounded) RememberTrackPose();
}

// Dead, disabled and missing wheels are skipped, so a vehicle that lost a wheel can still record
// poses. One live wheel in the air, or on a collider that belongs to a rigid body, rejects the
// whole step, so a pose never rests on something that can move away.
void VehicleController::RememberTrackPose() {
    // Every live wheel on static ground, the vehicle roughly upright.
    int live = 0;
    for (const auto& w : Wheels) {
        if (!w || !w->enabled() || w->IsDead) continue;
        ++live;
        if (!w->IsGrounded()) return;
        const engine::Collider* ground = w->GetHit().collider;
        if (!ground || ground->attachedRigidbody()) return;
    }
    const engine::Transform& t = transform();
    // A dot product of 0.5 corresponds to a tilt of 60 degrees; anything steeper is not recorded.
    if (live == 0 || Vector3::Dot(t.up(), Vector3::up) < 0.5f) return;
    // The height is refreshed on every accepted step, ahead of the timer check, so the fall test
    // in ResetVehicle compares with the latest track height and not with a sampled one.
    lastTrackHeight_ = t.position().y;
    trackSampleTimer_ += engine::Time::deltaTime();
    // The first pose is stored at once, later ones after 0.5 s of accepted riding. With samples at
    // 0, 0.5 and 1.0 s, a vehicle leaving at 1.2 s holds the poses of 1.0 and 0.5, and
    // TrackPosition returns the older one, 0.7 s back.
    if (trackPoses_ > 0 && trackSampleTimer_ < 0.5f) return;
    trackSampleTimer_ = 0.0f;
    trackPosition_[1] = trackPosition_[0];
    trackHeading_[1] = trackHeading_[0];
    trackPosition_[0] = t.position();
    trackHeading_[0] = t.eulerAngles().y;
    trackPoses_ = std::min(trackPoses_ + 1, 2);
}

void VehicleController::LateUpdate() {
    if (!setUp_) return;
    LateUpdateVehicle();
}

float VehicleController::SpeedInHour() const {
    // For 10 m/s this gives 36 km/h or about 22.4 mph.
    const float factor = B::GameSettings().EnumMeasurementSystem == MeasurementSystem::Mile ? 2.2369363f : 3.6f;
    return currentSpeed_ * factor;
}

int VehicleController::VehicleDirection() const {
    if (currentSpeed_ < 1.0f) return 0;
    return std::fabs(velocityAngle_) < 90.0f ? 1 : -1;
}

// The start value of LastCheckVisibleTime lies far in the past, so the first call does a real
// check. Callers in between share the cached answer, including each wheel's LateUpdate.
bool VehicleController::VehicleIsVisible() {
    const float now = engine::Time::time();
    if (now - LastCheckVisibleTime > kVisibilityRecheck) {
        _VehicleIsVisible = VehicleViews::AnyVisible(BaseViews);
        LastCheckVisibleTime = now;
    }
    return _VehicleIsVisible;
}

void VehicleController::OnCollisionEnter(const engine::Collision& collision) {
    SafeInvoke(CollisionAction, this, collision);
}

void VehicleController::OnCollisionStay(const engine::Collision& collision) {
    SafeInvoke(CollisionStayAction, this, collision);
}

void VehicleController::ResetVehicle() {
    SafeInvoke(BeforeResetVehicleAction);
    engine::Transform& t = transform();
    // Off the track or falling: back to where it left the track, a little above it.
    const bool offTrack = HasTrackPose() && !VehicleIsGrounded && t.position().y < lastTrackHeight_ - 2.0f;
    // With a last track height of 10 m, an airborne vehicle at 7.5 m is off the track, while one
    // at 8.5 m is lifted where it is, to 10.5 m. Without a recorded pose the vehicle is also
    // lifted in place.
    const float heading = offTrack ? TrackHeading() : t.eulerAngles().y;
    const Vector3 position = offTrack ? TrackPosition() + Vector3::up * 0.5f : t.position() + Vector3::up * 2.0f;
    const engine::Quaternion rotation = engine::Quaternion::Euler(0.0f, heading, 0.0f);
    t.SetPositionAndRotation(position, rotation);
    // The body gets the same pose as the transform, and both velocities are zeroed so that the
    // fall or spin does not carry on after the reset.
    if (rb_) {
        rb_->setPosition(position);
        rb_->setRotation(rotation);
        rb_->setVelocity(Vector3::zero);
        rb_->setAngularVelocity(Vector3::zero);
    }
    SafeInvoke(AfterResetVehicleAction);
}

// The search covers components on the vehicle's own object, not its children, and passes over
// those pending destruction.
void VehicleController::RestoreVehicle() {
    if (IVehicleDamage* damage = FindLink<IVehicleDamage>(gameObject())) {
        damage->RestoreCar();
        return;
    }
    engine::Debug::LogError("VehicleDamageController component not found");
}

SKY_COMPONENT(VehicleController, engine::Component) {
    t.Field("VehicleName", &VehicleController::VehicleName);
    t.Field("Wheels", &VehicleController::Wheels);
    t.Field("COM", &VehicleController::COM);
    t.Field("BaseViews", &VehicleController::BaseViews);
    t.Field("FirstPersonCameraPos", &VehicleController::FirstPersonCameraPos);
    t.Op("ResetVehicle", &VehicleController::ResetVehicle);
    t.Op("RestoreVehicle", &VehicleController::RestoreVehicle);
}

}  // namespace game
