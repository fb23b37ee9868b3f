#pragma once
// Rigidbody: puts its object under the physics world's control. Its shape is the compound of
// every enabled, non-trigger collider on its object and below it (down to another Rigidbody).
// Units: kg, m, s; angles in degrees at the API, angular velocity in rad/s.
// After each physics step the object's transform takes the body's pose; moving the transform
// from game code teleports the body at the next step.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class btRigidBody;

namespace engine {

namespace detail {
struct PhysicsActor;
}
class Collider;
class Joint;
class PhysicsWorld;
class WheelCollider;

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;
    bool WantsUpdates() const override { return false; }

    float mass() const { return mass_; }
    void setMass(float kg);
    float drag() const { return drag_; }  // 1/s: velocity loses drag x dt of itself per step
    void setDrag(float d) { drag_ = d; }
    float angularDrag() const { return angularDrag_; }  // 1/s
    void setAngularDrag(float d) { angularDrag_ = d; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool k);
    int constraints() const { return constraints_; }  // RigidbodyConstraints flags
    void setConstraints(int flags);
    CollisionDetectionMode collisionDetectionMode() const { return ccdMode_; }
    void setCollisionDetectionMode(CollisionDetectionMode mode);
    float maxAngularVelocity() const { return maxAngularVelocity_; }  // rad/s
    void setMaxAngularVelocity(float w) { maxAngularVelocity_ = w; }

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // rad/s, world axes
    void setAngularVelocity(const Vector3& w);

    // Centre of mass in the object's local space; computed from the colliders until set.
    Vector3 centerOfMass() const;
    void setCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Diagonal of the inertia tensor about the centre of mass, kg m^2, body axes.
    Vector3 inertiaTensor() const;

    // Pose of the body (the object's world pose as the physics world holds it).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body and its object.
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);
    // Kinematic moves: reach this pose at the end of the next physics step, pushing dynamic
    // bodies on the way. On a dynamic body they teleport.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // Velocity of the body at a world point / at a point in the object's local space.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // The Bullet body (present while the component is live).
    btRigidBody* bulletBody() const;
    // Bumped whenever the body's mass properties or shape change (joint frames follow).
    unsigned generation() const { return generation_; }
    detail::PhysicsActor* actor() const { return actor_; }
    // Velocity the body had going into the last physics step.
    const Vector3& velocityBeforeStep() const { return preStepVelocity_; }
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct RigidbodyFields;
    void MassChanged();
    void ApplyFlags();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidbodyConstraintsNone;
    CollisionDetectionMode ccdMode_ = CollisionDetectionMode::Discrete;
    float maxAngularVelocity_ = 50.0f;
    OptionalVector3 centerOfMass_;  // set by game code or scene data, else computed

    // World bookkeeping.
    detail::PhysicsActor* actor_ = nullptr;
    bool dirty_ = false;
    unsigned seq_ = 0;
    Vector3 com_ = Vector3::zero;  // centre of mass in use, object-local (unscaled offset)
    Vector3 inertia_ = Vector3::one;
    std::vector<Collider*> members_;
    std::vector<WheelCollider*> wheels_;
    bool wheelsDirty_ = true;
    bool hasMoveTarget_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    unsigned generation_ = 0;
    Vector3 preStepVelocity_;  // before the last Bullet step (impact speeds of contacts)  // bumped when mass properties change (joint frames follow)
};

}  // namespace engine
