#pragma once
// Joints between a body (the Rigidbody on the joint's object) and a connected body, or the
// world when there is none. Anchors are in each object's local space; the axis is in the joint
// object's local space. The joint's frame is taken when it is created or its connected body,
// anchor or axis is set: the bodies' relative rotation then is the joint's zero angle.
// All joints run on Bullet's 6-DoF spring constraint. A joint whose force or torque exceeds its
// break force or torque is removed; components on its object that implement JointBreakListener
// hear of it, and the joint component is destroyed.
#include <limits>
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class btGeneric6DofSpring2Constraint;
struct btJointFeedback;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Implement on a component to hear that a joint on its object broke.
class JointBreakListener {
public:
    virtual ~JointBreakListener() = default;
    virtual void OnJointBreak(float breakForce) = 0;  // the force that broke it, N
};

class Joint : public Component {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    Joint();
    ~Joint() override;
    bool WantsUpdates() const override { return false; }

    Rigidbody* connectedBody() const { return connectedBody_; }
    void setConnectedBody(Rigidbody* body);
    const Vector3& anchor() const { return anchor_; }
    void setAnchor(const Vector3& local);
    const Vector3& connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(const Vector3& local);
    const Vector3& axis() const { return axis_; }
    void setAxis(const Vector3& local);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void setAutoConfigureConnectedAnchor(bool on);
    float breakForce() const { return breakForce_; }  // N
    void setBreakForce(float f) { breakForce_ = f; }
    float breakTorque() const { return breakTorque_; }  // N m
    void setBreakTorque(float t) { breakTorque_ = t; }
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);
    // Force and torque the joint applied in the last step (on its own body, about the anchor).
    Vector3 currentForce() const { return lastForce_; }
    Vector3 currentTorque() const { return lastTorque_; }

    // --- used by the physics world ---
    Rigidbody* attachedBody() const { return builtA_; }
    Rigidbody* connectedBodyInUse() const { return builtB_; }
    void EnsureBuilt(PhysicsWorld& world);
    void DestroyConstraint();
    bool CheckBreak(float dt);
    void Break();

protected:
    void OnEnable() override;
    void OnDisable() override;
    btGeneric6DofSpring2Constraint* constraint() const { return constraint_.get(); }
    // Limits, springs and motors onto the constraint (axis 0..2 linear, 3..5 angular; 3 is `axis`).
    virtual void Configure(btGeneric6DofSpring2Constraint& c) const = 0;
    virtual Vector3 secondaryAxisLocal() const { return Vector3::up; }
    void ConfigChanged();
    void Capture();

private:
    friend struct JointFields;
    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_ = Vector3::zero;
    Vector3 connectedAnchor_ = Vector3::zero;
    Vector3 axis_ = Vector3::right;
    bool autoConfigure_ = true;
    float breakForce_ = Infinity;
    float breakTorque_ = Infinity;
    bool enableCollision_ = false;

    bool registered_ = false;
    bool captured_ = false;
    bool needsBuild_ = true;
    bool broken_ = false;
    bool warnedNoBody_ = false;
    Quaternion relRot_;              // connected body's rotation^-1 x own rotation, at capture
    Quaternion worldFrameRot_;       // own rotation at capture (no connected body)
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
    std::unique_ptr<btJointFeedback> feedback_;
    PhysicsWorld* builtWorld_ = nullptr;
    Rigidbody* builtA_ = nullptr;
    Rigidbody* builtB_ = nullptr;
    unsigned genA_ = 0, genB_ = 0;
    Vector3 lastForce_, lastTorque_;
    float lastForceMagnitude_ = 0.0f;
};

class HingeJoint final : public Joint {
public:
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool on);
    const JointLimits& limits() const { return limits_; }
    void setLimits(const JointLimits& l);
    bool useSpring() const { return useSpring_; }
    void setUseSpring(bool on);
    const JointSpring& spring() const { return spring_; }  // N m/rad, N m s/rad, target degrees
    void setSpring(const JointSpring& s);
    // Hinge angle from the zero pose, degrees (0 before the joint exists).
    float angle() const;

protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;

private:
    friend struct JointFields;
    bool useLimits_ = false;
    JointLimits limits_;
    bool useSpring_ = false;
    JointSpring spring_;
};

enum class ConfigurableJointMotion { Locked, Limited, Free };
SKY_ENUM(ConfigurableJointMotion, {"Locked", 0}, {"Limited", 1}, {"Free", 2})

struct SoftJointLimit {
    float limit = 0.0f;       // metres (linear) or degrees (angular)
    float bounciness = 0.0f;  // 0 .. 1
};
struct SoftJointLimitSpring {
    float spring = 0.0f;  // N/m; 0 makes the limit hard
    float damper = 0.0f;  // N s/m
};

// Locked, limited or free per linear and angular axis. The linear limit is a box of +-limit on
// each limited axis; its spring, when set, pulls the anchors together inside it.
class ConfigurableJoint final : public Joint {
public:
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;
    SoftJointLimitSpring linearLimitSpring;
    SoftJointLimit lowAngularXLimit;
    SoftJointLimit highAngularXLimit;
    SoftJointLimit angularYLimit;
    SoftJointLimit angularZLimit;
    Vector3 secondaryAxis = Vector3::up;

    // Call after changing the public settings above while the joint runs.
    void Apply() { ConfigChanged(); }
    void setLinearLimit(const SoftJointLimit& l) {
        linearLimit = l;
        ConfigChanged();
    }

protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;
    Vector3 secondaryAxisLocal() const override { return secondaryAxis; }
};

}  // namespace engine
