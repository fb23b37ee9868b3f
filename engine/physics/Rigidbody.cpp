/*
 * Bridges a game object's rigid body settings and its Bullet body. Setters store the value in a
 * field first, then either push it into the live body (ApplyFlags) or ask the physics world to
 * rework the body (MassChanged); without an actor just the field changes. Velocities and forces
 * have no such field, so they are dropped when there is no body. Bullet keeps a body's origin at
 * its centre of mass while the object's origin lies elsewhere, so pose reads and writes here
 * convert between the two through com_.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Uses Find, not Get, so that destroying a body during shutdown can't create a new world. A set
// actor_ means the world still holds this body.
Rigidbody::~Rigidbody() {
    if (actor_) {
        if (auto* w = PhysicsWorld::Find()) w->RemoveBody(*this);
    }
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->RemoveBody(*this);
}

btRigidBody* Rigidbody::bulletBody() const { return actor_ ? actor_->rigid() : nullptr; }

// Does nothing without an actor: the fields already hold the new values, and there is no live body
// to update.
void Rigidbody::MassChanged() {
    if (auto* w = actor_ ? PhysicsWorld::Find() : nullptr) w->BodyChanged(*this);
}

// Copies the kinematic, gravity and constraint settings onto the live body. Mass comes before
// gravity because Bullet's setGravity turns the acceleration into a force using the current mass:
// 2 kg at -9.81 gives -19.62 N.
void Rigidbody::ApplyFlags() {
    btRigidBody* rigid = bulletBody();
    if (!rigid) return;
    int flags = rigid->getCollisionFlags();
    if (isKinematic_) {
        rigid->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid->setMassProps(0.0f, btVector3(0, 0, 0));
        rigid->setActivationState(DISABLE_DEACTIVATION);
        rigid->setLinearVelocity(btVector3(0, 0, 0));
        rigid->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rigid->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid->setMassProps(mass_, bt::ToBt(inertia_));
        // Bullet's plain setActivationState, which activate uses, can't leave
        // DISABLE_DEACTIVATION, so a body that was kinematic has to be forced out of it or it
        // would never sleep.
        if (rigid->getActivationState() == DISABLE_DEACTIVATION) rigid->forceActivationState(ACTIVE_TAG);
        rigid->activate(true);
    }
    if (useGravity_) {
        rigid->setFlags(rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (auto* w = PhysicsWorld::Find()) rigid->setGravity(bt::ToBt(w->gravity()));
    } else {
        // The flag keeps Bullet from putting the world's gravity back when the body is added or
        // the world's gravity changes.
        rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid->setGravity(btVector3(0, 0, 0));
    }
    // A factor of 0 cancels motion along that world axis: FreezePositionY alone gives (1, 0, 1).
    rigid->setLinearFactor(btVector3((constraints_ & FreezePositionX) ? 0 : 1, (constraints_ & FreezePositionY) ? 0 : 1,
                                     (constraints_ & FreezePositionZ) ? 0 : 1));
    rigid->setAngularFactor(btVector3((constraints_ & FreezeRotationX) ? 0 : 1, (constraints_ & FreezeRotationY) ? 0 : 1,
                                      (constraints_ & FreezeRotationZ) ? 0 : 1));
    rigid->setDamping(0.0f, 0.0f);  // drag is ours (PhysicsWorld::ApplyDrag)
    // setMassProps changes just the local inverse inertia; this refreshes the world-space one that
    // torques use.
    rigid->updateInertiaTensor();
}

void Rigidbody::setMass(float kg) {
    // Zero, negative and NaN masses all fail the test and become 1e-7, because Bullet treats mass
    // 0 as a static body.
    mass_ = kg > 1e-7f ? kg : 1e-7f;
    MassChanged();
}

void Rigidbody::setUseGravity(bool g) {
    useGravity_ = g;
    ApplyFlags();
}

void Rigidbody::setIsKinematic(bool k) {
    if (k == isKinematic_) return;
    isKinematic_ = k;
    // A target left from kinematic mode must not carry over into the new mode.
    hasMoveTarget_ = false;
    MassChanged();  // Bullet needs the body re-added to change its kind
}

void Rigidbody::setConstraints(int flags) {
    constraints_ = flags;
    ApplyFlags();
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
    ccdMode_ = mode;
    MassChanged();
}

Vector3 Rigidbody::velocity() const {
    btRigidBody* r = bulletBody();
    return r ? bt::FromBt(r->getLinearVelocity()) : Vector3::zero;
}

void Rigidbody::setVelocity(const Vector3& v) {
    if (btRigidBody* r = bulletBody(); r && !isKinematic_) {
        r->setLinearVelocity(bt::ToBt(v));
        // Zero doesn't wake the body, so code that keeps zeroing the velocity lets it stay asleep.
        if (v.sqrMagnitude() > 0.0f) r->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    btRigidBody* r = bulletBody();
    return r ? bt::FromBt(r->getAngularVelocity()) : Vector3::zero;
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (btRigidBody* r = bulletBody(); r && !isKinematic_) {
        r->setAngularVelocity(bt::ToBt(w));
        if (w.sqrMagnitude() > 0.0f) r->activate(true);
    }
}

Vector3 Rigidbody::centerOfMass() const { return actor_ ? com_ : centerOfMass_.value; }

void Rigidbody::setCenterOfMass(const Vector3& local) {
    centerOfMass_.set = true;
    centerOfMass_.value = local;
    btRigidBody* rigid = bulletBody();
    // With a rebuild pending or no compound to shift, the stored value is left for the world to
    // apply. The null test on rigid also covers actor_, since bulletBody returns null without one.
    if (!rigid || dirty_ || !actor_->compound) {
        MassChanged();
        return;
    }
    // Shift the compound under the body instead of rebuilding it (vehicles move it every step).
    const Vector3 delta = local - com_;
    if (delta.sqrMagnitude() == 0.0f) return;
    btCompoundShape& compound = *actor_->compound;
    // Children move against the shift and the body's origin moves with it, so the colliders stay
    // put in the world. Lowering the centre by 0.5 raises each child by 0.5 and drops the origin
    // by 0.5. The false argument puts off the bounds update until after the loop.
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        btTransform t = compound.getChildTransform(i);
        t.setOrigin(t.getOrigin() - bt::ToBt(delta));
        compound.updateChildTransform(i, t, false);
    }
    compound.recalculateLocalAabb();
    btTransform pose = rigid->getWorldTransform();
    const btVector3 worldDelta = pose.getBasis() * bt::ToBt(delta);
    pose.setOrigin(pose.getOrigin() + worldDelta);
    rigid->setWorldTransform(pose);
    rigid->setInterpolationWorldTransform(pose);
    // Linear velocity belongs to the centre of mass, so a spinning body needs the velocity of the
    // new point, or its motion would jump.
    rigid->setLinearVelocity(rigid->getLinearVelocity() + rigid->getAngularVelocity().cross(worldDelta));
    com_ = local;
    ++generation_;
    if (auto* w = PhysicsWorld::Find()) w->WheelsChanged(this);
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMass_.set = false;
    MassChanged();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* r = bulletBody()) return bt::FromBt(r->getWorldTransform().getOrigin());
    return transform().TransformPoint(centerOfMass_.value);
}

Vector3 Rigidbody::inertiaTensor() const { return inertia_; }

// Takes the rotated centre offset back off Bullet's origin: unrotated, with com_ at y 0.5 and the
// body's origin at y 2, the object is at y 1.5.
Vector3 Rigidbody::position() const {
    if (btRigidBody* r = bulletBody()) {
        const btTransform& t = r->getWorldTransform();
        return bt::FromBt(t.getOrigin()) - bt::FromBt(t.getRotation()) * com_;
    }
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (btRigidBody* r = bulletBody()) return bt::FromBt(r->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::setPosition(const Vector3& p) {
    Transform& t = transform();
    t.setPosition(p);
    if (btRigidBody* r = bulletBody()) {
        btTransform pose = r->getWorldTransform();
        pose.setOrigin(bt::ToBt(p + rotation() * com_));
        r->setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the gap between these two poses, so both
        // are set to keep a teleport from counting as motion.
        r->setInterpolationWorldTransform(pose);
        r->activate(true);
        // Read after the transform was written, so the recorded version includes this write and it
        // doesn't pass for a move by game code.
        actor_->version = t.version();
    }
}

void Rigidbody::setRotation(const Quaternion& q) {
    Transform& t = transform();
    // The object's origin is the pivot, so the centre of mass swings around it: with com_ (1, 0,
    // 0), a turn of 90 degrees about z puts the centre at p + (0, 1, 0).
    const Vector3 p = position();
    t.setRotation(q);
    if (btRigidBody* r = bulletBody()) {
        const btTransform pose = bt::Pose(p + q * com_, q);
        r->setWorldTransform(pose);
        r->setInterpolationWorldTransform(pose);
        r->activate(true);
        actor_->version = t.version();
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!isKinematic_) {
        setPosition(p);
        return;
    }
    // The first move since the last target fills in the other half with the current pose. A later
    // MoveRotation then keeps this position, so both calls combine into one target in either
    // order.
    if (!hasMoveTarget_) moveRotation_ = rotation();
    movePosition_ = p;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!isKinematic_) {
        setRotation(q);
        return;
    }
    if (!hasMoveTarget_) movePosition_ = position();
    moveRotation_ = q;
    hasMoveTarget_ = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* r = bulletBody();
    if (!r || isKinematic_) return;
    const btVector3 f = bt::ToBt(force);
    // Force modes build up until the step integrates them over dt, while impulse modes change
    // velocity at once. Multiplying by mass cancels Bullet's division: acceleration 3 on 2 kg
    // applies 6 N.
    switch (mode) {
        case ForceMode::Force: r->applyCentralForce(f); break;
        case ForceMode::Acceleration: r->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: r->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: r->applyCentralImpulse(f * mass_); break;
    }
    r->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* r = bulletBody();
    if (!r || isKinematic_) return;
    const btVector3 t = bt::ToBt(torque);
    // Acceleration and velocity change scale by the inertia, so they ignore the body's shape.
    const btVector3 scaled = r->getInvInertiaTensorWorld().inverse() * t;
    switch (mode) {
        case ForceMode::Force: r->applyTorque(t); break;
        case ForceMode::Acceleration: r->applyTorque(scaled); break;
        case ForceMode::Impulse: r->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: r->applyTorqueImpulse(scaled); break;
    }
    r->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    btRigidBody* r = bulletBody();
    if (!r || isKinematic_) return;
    // Bullet wants the offset from the centre of mass in world axes. A force of 10 along z at 2
    // along x adds a torque of 20 about negative y besides the push.
    const btVector3 rel = bt::ToBt(position) - r->getWorldTransform().getOrigin();
    const btVector3 f = bt::ToBt(force);
    switch (mode) {
        case ForceMode::Force: r->applyForce(f, rel); break;
        case ForceMode::Acceleration: r->applyForce(f * mass_, rel); break;
        case ForceMode::Impulse: r->applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: r->applyImpulse(f * mass_, rel); break;
    }
    r->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    btRigidBody* r = bulletBody();
    if (!r) return Vector3::zero;
    // Gives linear velocity plus spin crossed with the offset; despite the Bullet method's name,
    // the offset is in world axes.
    return bt::FromBt(r->getVelocityInLocalPoint(bt::ToBt(worldPoint) - r->getWorldTransform().getOrigin()));
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    return GetPointVelocity(transform().TransformPoint(localPoint));
}

void Rigidbody::Sleep() {
    if (btRigidBody* r = bulletBody(); r && !isKinematic_) {
        // Velocities are cleared first, or the body would resume its old motion on waking.
        r->setLinearVelocity(btVector3(0, 0, 0));
        r->setAngularVelocity(btVector3(0, 0, 0));
        r->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* r = bulletBody()) r->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* r = bulletBody();
    // A body that Bullet merely marks as wanting to deactivate still counts as awake, and so does
    // a missing one.
    return r && r->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
