#pragma once
// Wheel: one wheel of a vehicle, wrapping the wheel collider on the same object.
//
// Physics step, in order:
//   1. pose: the collider's world position into Position, LocalPosition in own space (Rotation,
//      which only the view reads, is taken with the visual update);
//   2. on the ground: smoothed slips (half the previous value each step), the hit point,
//      normalised slips, the ground type under the contact, the temperature target and the
//      suspension position; in the air all of these fall to 0 and the ground is the default;
//   3. temperature moves toward its target at 0.1 per second;
//   4. ApplyStiffness (grip from the ground; side grip fades when the wheel spins or locks),
//      ApplyBrake (the brake request ramps up at BrakeSpeed, releases at once),
//      ApplyAntiRollForce (pushes the more compressed side of an axle up).
// After each visible frame the wheel view follows the collider: position, spin, camber, steer.
//
// As a damageable part the wheel wobbles when hurt and falls off when it dies; repair puts it back.
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/WheelCollider.h"
#include "game/damage/DamageableObject.h"
#include "game/vehicle/GroundTypes.h"

namespace engine {
class Transform;
}

namespace game {

class VehicleController;

class Wheel : public MoveableDO {
public:
    // --- tuning (scene data) ---
    float SteerPercent = 0.0f;          // share of the vehicle's steer angle; negative steers the other way
    bool DriveWheel = false;
    float MaxBrakeTorque = 0.0f;        // N m at a full brake request
    bool HandBrakeWheel = false;
    engine::Ref<engine::Transform> WheelView;
    engine::Ref<engine::Transform> WheelHub;
    float MaxVisualDamageAngle = 5.0f;  // degrees of wobble at full damage
    float AntiRollBar = 0.0f;           // anti-roll stiffness factor; 0 off
    engine::Ref<Wheel> AntiRollWheel;   // axle partner
    float MaxSuspensionWheelAngle = 0.0f;  // degrees of visual camber over the travel
    bool DependentSuspension = false;
    float BrakeSpeed = 2.0f;            // 1/s, fraction of the remaining gap the brake closes per second

    static constexpr float TemperatureChangeSpeed = 0.1f;  // per second

    // --- state ---
    float CurrentForwardSlip() const { return currentForwardSlip_; }
    float CurrentSidewaysSlip() const { return currentSidewaysSlip_; }
    float SlipNormalized() const { return slipNormalized_; }
    float ForwardSlipNormalized() const { return forwardSlipNormalized_; }
    float SidewaysSlipNormalized() const { return sidewaysSlipNormalized_; }
    float SuspensionPos() const { return suspensionPos_; }
    float PrevSuspensionPos() const { return prevSuspensionPos_; }
    float SuspensionPosDiff() const { return suspensionPosDiff_; }
    float WheelTemperature() const { return wheelTemperature_; }
    const engine::Vector3& HitPoint() const { return hitPoint_; }
    bool StopEmitFX = false;
    const engine::Vector3& LocalPositionOnAwake() const { return localPositionOnAwake_; }
    std::vector<engine::Ref<engine::Transform>> ViewChilds;
    std::unordered_map<engine::Transform*, engine::Quaternion> InitialChildRotations;
    engine::Ref<engine::Transform> InitialParent;
    engine::WheelCollider* WheelCollider() const { return collider_.get(); }
    engine::Vector3 Position;
    engine::Quaternion Rotation;
    engine::Vector3 LocalPosition;
    VehicleController* Vehicle() const { return vehicle_.get(); }
    const engine::WheelHit& Hit() const { return hit_; }
    const engine::WheelHit& GetHit() const { return hit_; }
    float CurrentRotateAngle = 0.0f;  // degrees of visual spin
    float GroundStiffness = 0.0f;
    float CurrentBrakeTorque = 0.0f;  // N m requested by the vehicle

    float RPM() const;
    float Radius() const;
    float CurrentMaxSlip() const { return std::max(currentForwardSlip_, currentSidewaysSlip_); }
    bool HasForwardSlip() const;
    bool HasSideSlip() const;
    bool IsGrounded() const;
    bool IsSteeringWheel() const;
    // The registry's default configuration; the empty one when the scene has no registry.
    static const GroundConfig* DefaultGroundConfig();
    // The configuration under the wheel. A registry's record is held with the registry, so once
    // the registry is gone this reads as the empty configuration rather than freed memory.
    const GroundConfig* CurrentGroundConfig() const;
    void setCurrentGroundConfig(const GroundConfig* config);

    // --- called by the vehicle each physics step ---
    void SetMotorTorque(float motorTorque, bool forceSetTroque = false);
    void SetSteerAngle(float steerAngle);
    void SetBrakeTorque(float brakeTorque);  // fraction 0..1 of MaxBrakeTorque
    void SetHandBrake(bool handBrake);

    bool WantsUpdates() const override { return true; }
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void SetDamage(float damage) override;
    void DoDeath() override;
    void RestoreObject() override;

    // The visual update after each frame; BikeWheel spins its view only.
    virtual void UpdateVisual();

protected:
    void AwakeDamageable() override;
    void ReadPose();
    void ApplyStiffness();
    void ApplyBrake(float dt);
    void ApplyAntiRollForce();
    float SuspensionPosFrom(const engine::Vector3& localPosition) const;
    void OnResetAction();

private:
    engine::Ref<VehicleController> vehicle_;
    engine::Ref<engine::WheelCollider> collider_;
    int resetToken_ = 0;
    engine::Ref<engine::Component> groundOwner_;  // the registry holding currentGroundConfig_, if one does
    bool groundOwned_ = false;
    bool groundMissingLogged_ = false;
    engine::Vector3 viewPositionOnAwake_;     // WheelView's local pose at creation, for repair
    engine::Quaternion viewRotationOnAwake_;

protected:
    // Measured state; protected so tools and tests can stage a wheel.
    float currentForwardSlip_ = 0.0f;
    float currentSidewaysSlip_ = 0.0f;
    float slipNormalized_ = 0.0f;
    float forwardSlipNormalized_ = 0.0f;
    float sidewaysSlipNormalized_ = 0.0f;
    float suspensionPos_ = 0.0f;
    float prevSuspensionPos_ = 0.0f;
    float suspensionPosDiff_ = 0.0f;
    float wheelTemperature_ = 0.0f;
    engine::Vector3 hitPoint_;
    engine::Vector3 localPositionOnAwake_;
    engine::WheelHit hit_;
    const GroundConfig* currentGroundConfig_ = nullptr;
};

}  // namespace game
