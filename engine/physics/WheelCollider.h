#pragma once
// WheelCollider: a suspension strut, a spinning wheel and a tyre, acting on the Rigidbody above
// it. It has no Bullet shape; it casts against the world instead.
//
// Each physics step (after every FixedUpdate, before the Bullet step), for every enabled wheel:
//   1. Pose: the strut runs down the wheel object's -up from `center` (the wheel's centre at full
//      compression) for `suspensionDistance`; steer turns the wheel about the object's up.
//   2. Cast: a sphere of the wheel's radius is swept down the strut (the own body excluded); the
//      hit gives contact point, normal, collider and compression. No hit: the wheel hangs fully
//      extended, spins freely under motor, brake and damping, and applies nothing.
//   3. Suspension: load = max(0, sprung mass x g along the strut + spring x (compression -
//      target compression)) + damper x compression rate, never below 0; its impulse pushes the
//      body along the contact normal at the force application point. The rate is the strut's
//      change since the last step (on touching down, the speed toward the ground plane).
//   4. Tyre, in N sub-steps of dt / N, all on this step's contact plane. The configured count
//      (by forward speed against the speed threshold) is the most; a step takes
//      ceil(dt x settling rate x 2), where the settling rate of each slip is its curve's slope at
//      zero slip x stiffness x load over slip speed and the mass it moves, so a slow-settling
//      tyre takes few. Each force is taken where its slip will be at the end of the sub-step,
//      linearised on the rising part of its curve (an implicit step: no overshoot however long
//      the sub-step); on the falling part it stays explicit. The tyre acts from the velocity of
//      the hub (the body turning about the axle turns the wheel, it does not drag the tyre):
//      forward slip = (spin x radius - forward speed) / max(|forward speed|, 2 m/s); sideways slip = atan(side speed / (|forward speed| + 1 m/s)); each force =
//      curve(|slip|) x stiffness x load, opposing the slip; the pair is capped by the friction
//      ellipse and by what would reverse the slip within the sub-step; the wheel spin integrates
//      motor torque minus tyre torque, then brake torque and damping pull it toward zero; the
//      contact velocity integrates the tyre force on the wheel's sprung mass.
//   5. Standstill: below 0.5 m/s the tyre blends into a velocity constraint that cancels the
//      contact velocity and gravity along the ground (sideways always; forward when the brake
//      can hold the wheel and no motor drives it), anchored to the spot where it stopped, so a
//      parked vehicle neither creeps nor jitters. The grip limit still applies.
//   6. The averaged tyre force and the load are applied to the body as one impulse each; the
//      ground body, if dynamic, gets the reaction.
// Beyond full compression the bump stop takes over: a small ball at the bottom of the wheel at
// the top of its travel, part of the body's shape, so the solver holds the wheel out of the
// ground. It sits inside the tyre's outline, so walls still meet the bodywork first.
// All wheels compute from the same body state (phase one), then apply (phase two).
#include <memory>

#include "engine/physics/Collider.h"

namespace engine::detail {
class SweepCache;
}  // namespace engine::detail

namespace engine {

class Rigidbody;
class PhysicsWorld;

// Tyre force against slip: rises from (0, 0) to the extremum, falls to the asymptote, flat after.
struct WheelFrictionCurve {
    float extremumSlip = 1.0f;     // slip at the peak (forward: ratio; sideways: radians)
    float extremumValue = 1.0f;    // force at the peak, per newton of load
    float asymptoteSlip = 2.0f;    // slip where the curve levels off
    float asymptoteValue = 0.5f;   // force when sliding, per newton of load
    float stiffness = 1.0f;        // multiplier of the whole curve (ground grip); 0 = no grip

    // Curve value (without stiffness) at a slip magnitude.
    float Evaluate(float slip) const;
};

struct WheelHit {
    Vector3 point;           // contact point, world
    Vector3 normal;          // ground normal, world
    Vector3 forwardDir;      // tyre's rolling direction on the ground plane
    Vector3 sidewaysDir;     // tyre's sideways direction on the ground plane (to the right)
    float force = 0.0f;      // suspension load, N
    float forwardSlip = 0.0f;   // > 0 spinning faster than the ground (traction), < 0 braking/locked
    float sidewaysSlip = 0.0f;  // radians; > 0 when the contact slides to the right
    Collider* collider = nullptr;
};

class WheelCollider final : public Collider {
    // --- tuning (scene-data fields; getters and setters below) ---
    float radius_ = 0.5f;                 // m
    float mass_ = 20.0f;                  // kg; spin inertia = 0.5 x mass x radius^2
    float wheelDampingRate_ = 0.25f;      // N m s/rad: spin damping torque per rad/s
    float suspensionDistance_ = 0.3f;     // m of strut travel
    float forceAppPointDistance_ = 0.0f;  // m up the strut from the base of the wheel (below the hub) where forces act
    Vector3 center_ = Vector3::zero;      // wheel centre at full compression, object-local m
    JointSpring suspensionSpring_{35000.0f, 4500.0f, 0.5f};  // N/m, N s/m, target 0..1 of travel
    WheelFrictionCurve forwardFriction_{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};    // force per N of load vs slip ratio
    WheelFrictionCurve sidewaysFriction_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};  // force per N of load vs slip angle, rad

public:
    float radius() const { return radius_; }
    void setRadius(float m);
    float mass() const { return mass_; }
    void setMass(float kg) { mass_ = kg; }
    float wheelDampingRate() const { return wheelDampingRate_; }
    void setWheelDampingRate(float r) { wheelDampingRate_ = r; }
    float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float m) { suspensionDistance_ = m; }
    float forceAppPointDistance() const { return forceAppPointDistance_; }
    void setForceAppPointDistance(float m) { forceAppPointDistance_ = m; }
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);
    const JointSpring& suspensionSpring() const { return suspensionSpring_; }
    void setSuspensionSpring(const JointSpring& s) { suspensionSpring_ = s; }
    const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void setForwardFriction(const WheelFrictionCurve& c) { forwardFriction_ = c; }
    const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void setSidewaysFriction(const WheelFrictionCurve& c) { sidewaysFriction_ = c; }

    // --- inputs (kept until changed) ---
    float motorTorque() const { return motorTorque_; }  // N m, positive drives forward
    void setMotorTorque(float t);
    float brakeTorque() const { return brakeTorque_; }  // N m, >= 0
    void setBrakeTorque(float t);
    float steerAngle() const { return steerAngle_; }    // degrees about the object's up, + to the right
    void setSteerAngle(float deg);

    // Sub-steps per physics step: `below` while the forward speed is under the threshold (m/s).
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);

    // --- state ---
    float rpm() const;                      // signed wheel spin, rev/min
    float angularVelocity() const { return omega_; }  // rad/s
    bool isGrounded() const { return grounded_; }
    float sprungMass() const { return sprungMass_; }  // kg of the body this wheel carries
    void setSprungMass(float kg) { sprungMass_ = kg; }
    float compression() const { return compression_; }  // m of travel used, 0 = fully extended
    // Wheel centre and rotation (steer and spin) in world space.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The centre alone, for callers that have no use for the rotation.
    Vector3 GetWorldPosition() const;
    // The last ground contact; false (hit untouched) when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    Rigidbody* attachedBody() const { return body_; }

    // Sprung masses of every enabled wheel of `body` from its mass and centre of mass.
    static void ComputeSprungMasses(Rigidbody& body);

    // Collider interface: the bump stop, a frictionless ball (kBumpStopShare of the wheel's
    // radius) touching the bottom of the fully compressed wheel, in its body's compound. A fully
    // compressed wheel is solid: it cannot be pushed into the ground. It carries no mass.
    std::unique_ptr<detail::ShapeBundle> BuildShape(const Vector3&) const override;
    float volume(const Vector3&) const override { return 0.0f; }
    bool needsBody() const override { return true; }
    // Marks the bump stop's Bullet shape (its user index), so contacts with it carry no friction.
    static constexpr int kBumpStopShape = 0x5eed;
    static constexpr float kBumpStopShare = 0.3f;
    Vector3 shapeCenter() const override { return center_ - Vector3::up * (radius_ * (1.0f - kBumpStopShare)); }

    // --- used by the physics world ---
    void Attach(Rigidbody* body) { body_ = body; }
    void Simulate(float dt);
    void Simulate(PhysicsWorld& world, float dt);  // the world already at hand (the wheel step)
    void ApplyImpulses();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct WheelFields;
    void SolveTyre(float dt, float load, float vx, float vy, float& fx, float& fy);
    // The shares of the body this wheel moves along the tyre's two ground directions at its
    // contact point (massX_, massY_): sprung mass x (effective mass at the point / body mass), so
    // every wheel acting at once on one body never overshoots, whatever lever arm it has.
    void ContactMasses(const Vector3& point, const Vector3& forward, const Vector3& sideways);
    void HoldStill(float dt, float load, float vx, float vy, float speed, float& fx, float& fy);
    void WakeBody();

    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;
    Quaternion steerRotation_ = Quaternion::identity;  // about the object's up by steerAngle_, kept with it
    float speedThreshold_ = 1000.0f;
    int stepsBelow_ = 1;
    int stepsAbove_ = 1;

    Rigidbody* body_ = nullptr;
    bool ownerDirty_ = true;
    unsigned wheelSeq_ = 0;
    float lastSlipX_ = 0.0f, lastSlipY_ = 0.0f;
    float massX_ = 1.0f, massY_ = 1.0f;  // contact masses this step, kg
    float sprungMass_ = 0.0f;
    float omega_ = 0.0f;        // rad/s
    float spinAngle_ = 0.0f;    // degrees, for the pose
    float compression_ = 0.0f;  // m
    bool grounded_ = false;
    WheelHit hit_;
    // Where a held (stopped) wheel is anchored on the ground, and whether it is.
    bool anchored_ = false;
    Vector3 anchor_;
    // Phase one results, applied in phase two.
    Vector3 loadImpulse_, tyreImpulse_, applyPoint_;
    Rigidbody* groundBody_ = nullptr;
    bool pending_ = false;
    // The ground's triangles around the wheel, kept from step to step.
    struct SweepCacheDeleter {
        void operator()(detail::SweepCache* cache) const;
    };
    std::unique_ptr<detail::SweepCache, SweepCacheDeleter> sweepCache_;
};

}  // namespace engine
