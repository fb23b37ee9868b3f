#pragma once
// VehicleController: the base of every vehicle (one rigid body, wheels on child objects).
//
// Creation: take the rigid body and put its centre of mass at COM; measure the vehicle's box
// from its meshes with the vehicle turned to the identity rotation; pick the largest mesh as the
// visibility view when none is set; add the "Collider for AI detection" trigger box.
//
// Physics step, in order (subclasses run it first):
//   1. CurrentSpeed from the body's velocity;
//   2. PrevVelocityAngle, then VelocityAngle: the signed angle from the vehicle's forward axis
//      to its horizontal local velocity (+ moving to the right, -180 straight back);
//   3. VehicleIsGrounded: any wheel touched ground.
//
// ResetVehicle puts the vehicle back on its wheels where it stands: 2 m up, heading kept, pitch
// and roll cleared, at rest. Off the track (in the air, more than 2 m below where it last had
// every wheel on static ground) it goes back onto the track instead, to a pose it held there half
// a second to a second before it left, clear of the edge it rode off. Contacts are re-raised as
// CollisionAction / CollisionStayAction.
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/vehicle/VehicleLinks.h"
#include "game/vehicle/VehicleViews.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class Wheel;

class VehicleController : public engine::Component {
public:
    std::string VehicleName;
    std::vector<engine::Ref<Wheel>> Wheels;
    engine::Ref<engine::Transform> COM;                  // local position = the body's centre of mass
    std::vector<engine::Ref<ViewRenderer>> BaseViews;  // mesh renderers deciding visibility
    engine::Ref<engine::Transform> FirstPersonCameraPos;

    engine::Action<VehicleController*, const engine::Collision&> CollisionAction;
    engine::Action<VehicleController*, const engine::Collision&> CollisionStayAction;
    engine::Action<> BeforeResetVehicleAction;
    engine::Action<> AfterResetVehicleAction;

    float LastCheckVisibleTime = -1000.0f;  // s of game time
    bool _VehicleIsVisible = false;
    bool VehicleIsGrounded = false;

    engine::Rigidbody* RB() const { return rb_.get(); }
    // Box of the vehicle's meshes, centre in the vehicle's local space, measured at creation.
    const engine::Bounds& Bounds() const { return bounds_; }
    float Size() const { return size_; }
    bool IsPlayerVehicle() const { return isPlayerVehicle_; }
    void setIsPlayerVehicle(bool v) { isPlayerVehicle_ = v; }
    // The vehicle's sound set-up among its descendants, or null while it has none (logged once).
    IVehicleSFX* VehicleSFX();

    float CurrentSpeed() const { return currentSpeed_; }          // m/s
    float VelocityAngle() const { return velocityAngle_; }        // degrees
    float PrevVelocityAngle() const { return prevVelocityAngle_; }
    // CurrentSpeed in km/h or mph, as the game settings measure.
    float SpeedInHour() const;
    // 0 below 1 m/s; 1 moving forward (|VelocityAngle| < 90); -1 backward.
    int VehicleDirection() const;
    // Whether any base view was seen by a camera; re-checked at most every 0.5 s of game time.
    bool VehicleIsVisible();
    // False when creation stopped on a content error.
    bool IsSetUp() const { return setUp_; }

    void Awake() final;
    void FixedUpdate() final;
    void Update() override {}
    void LateUpdate() final;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) final;
    void OnTriggerEnter(engine::Collider&) override {}
    void OnTriggerExit(engine::Collider&) override {}

    virtual void ResetVehicle();
    virtual void RestoreVehicle();

    // Where a reset off the track puts the vehicle: a pose it held with every wheel on static
    // ground, 0.5 to 1 s of such riding before the last one. False before it has one.
    bool HasTrackPose() const { return trackPoses_ > 0; }
    const engine::Vector3& TrackPosition() const { return trackPosition_[trackPoses_ > 1 ? 1 : 0]; }
    float TrackHeading() const { return trackHeading_[trackPoses_ > 1 ? 1 : 0]; }  // degrees, 0..360

    // Test and tool access: the velocity-angle rule on a local velocity.
    static float VelocityAngleOf(const engine::Vector3& localVelocity);

protected:
    // The creation step; subclasses extend it (base first). False on a content error.
    virtual bool AwakeVehicle();
    // The physics step; subclasses extend it (base first).
    virtual void FixedUpdateVehicle();
    virtual void LateUpdateVehicle() {}

private:
    bool MeasureBounds();
    void RememberTrackPose();

    engine::Ref<engine::Rigidbody> rb_;
    engine::Ref<engine::Component> vehicleSFX_;
    bool vehicleSFXMissingLogged_ = false;
    engine::Bounds bounds_;
    float size_ = 0.0f;
    bool isPlayerVehicle_ = false;
    float currentSpeed_ = 0.0f;
    float velocityAngle_ = 0.0f;
    float prevVelocityAngle_ = 0.0f;
    bool setUp_ = false;
    // Track poses, newest first, taken every 0.5 s of riding on static ground; the last height
    // on the track tells when the vehicle is below it.
    int trackPoses_ = 0;
    engine::Vector3 trackPosition_[2];
    float trackHeading_[2] = {0.0f, 0.0f};
    float trackSampleTimer_ = 0.0f;  // s of track riding since the newest pose
    float lastTrackHeight_ = 0.0f;   // m, world height the last time every wheel was on the track
};

}  // namespace game
