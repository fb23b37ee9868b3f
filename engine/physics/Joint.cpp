/*
 * Connects a Rigidbody to another one, or to a fixed point in the world, through a Bullet
 * six-degree-of-freedom constraint. Capture records the relative pose that counts as zero,
 * EnsureBuilt creates or renews the constraint from it, and each joint type's Configure sets
 * limits and springs. Changes to anchors, axes or bodies set needsBuild_ and wait for the next
 * EnsureBuilt, while HingeJoint's limits and springs go straight into the live constraint through
 * ConfigChanged. CheckBreak stores the load that Break later reports, so it has to run first.
 */
#include "engine/physics/Joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Returns the first Rigidbody on the object that has a Bullet body; one without is passed over,
// since a constraint cannot be built on it.
Rigidbody* LiveBody(const GameObject& go) {
    for (const auto& c : go.components()) {
        auto* rb = dynamic_cast<Rigidbody*>(c.get());
        if (rb && rb->bulletBody()) return rb;
    }
    return nullptr;
}

// Joint axes: x along `axis`, y along the secondary axis made perpendicular, z = x cross y.
Quaternion AxisFrame(Vector3 x, Vector3 y) {
    x = x.sqrMagnitude() > 1e-12f ? x.normalized() : Vector3::right;
    y = y - x * Vector3::Dot(y, x);
    // The secondary axis was parallel to x or zero, so nothing perpendicular is left of it. Up
    // takes its place unless x itself lies within about 26 degrees of vertical (cosine 0.9); then
    // forward does.
    if (y.sqrMagnitude() < 1e-8f) {
        y = std::fabs(x.y) < 0.9f ? Vector3::up : Vector3::forward;
        y = y - x * Vector3::Dot(y, x);
    }
    y = y.normalized();
    return Quaternion::LookRotation(Vector3::Cross(x, y), y);
}

// Bullet reads the limits by their order: equal values lock the axis, lower above upper frees it,
// anything else is a range. Axes 0 to 2 are linear, 3 to 5 angular.
void SetAxis(btGeneric6DofSpring2Constraint& c, int axis, ConfigurableJointMotion m, float lo, float hi, float bounce) {
    if (m == ConfigurableJointMotion::Locked) c.setLimit(axis, 0.0f, 0.0f);
    else if (m == ConfigurableJointMotion::Free) c.setLimit(axis, 1.0f, -1.0f);
    else c.setLimit(axis, lo, hi);
    c.setBounce(axis, bounce);
}

}  // namespace

Joint::Joint() : feedback_(std::make_unique<btJointFeedback>()) {}

Joint::~Joint() {
    if (registered_) {
        if (auto* w = PhysicsWorld::Find()) w->RemoveJoint(*this);
    }
    // The constraint must leave the Bullet world before it and feedback_ are freed, because Bullet
    // holds plain pointers to both.
    DestroyConstraint();
}

void Joint::OnEnable() {
    // The pose is captured once, so disabling and enabling again keeps the original zero pose even
    // if the bodies have moved meanwhile.
    if (!captured_) Capture();
    registered_ = true;
    PhysicsWorld::Get().AddJoint(*this);
}

void Joint::OnDisable() {
    registered_ = false;
    if (auto* w = PhysicsWorld::Find()) w->RemoveJoint(*this);
}

void Joint::Capture() {
    captured_ = true;
    needsBuild_ = true;
    const Transform& t = transform();
    const Quaternion rotA = t.rotation();
    Rigidbody* b = connectedBody_;
    // This is the joint object's rotation seen from the connected body. EnsureBuilt applies it to
    // frame B, so both frames line up, and angles read zero, at the captured pose.
    if (b) relRot_ = Quaternion::Inverse(b->transform().rotation()) * rotA;
    worldFrameRot_ = rotA;
    if (autoConfigure_) {
        const Vector3 worldAnchor = t.TransformPoint(anchor_);
        // Places both anchors on the same world point: an anchor at world (0, 2, 0) with an
        // unrotated, unscaled body at (0, 1, 0) gives (0, 1, 0). With no connected body the world
        // point itself is stored.
        connectedAnchor_ = b ? b->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
    }
}

void Joint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    Capture();
}
void Joint::setAnchor(const Vector3& local) {
    anchor_ = local;
    Capture();
}
void Joint::setConnectedAnchor(const Vector3& local) {
    connectedAnchor_ = local;
    // Capture is not called here, because with autoConfigure_ on it would overwrite the anchor
    // just set. A later Capture still does so in that case.
    needsBuild_ = true;
}
void Joint::setAxis(const Vector3& local) {
    axis_ = local;
    Capture();
}
void Joint::setAutoConfigureConnectedAnchor(bool on) {
    autoConfigure_ = on;
    if (on) Capture();
}
void Joint::setEnableCollision(bool on) {
    enableCollision_ = on;
    // Bullet takes this setting when the constraint is added, so changing it needs a rebuild.
    needsBuild_ = true;
}

void Joint::ConfigChanged() {
    // With no constraint there is nothing to update; EnsureBuilt calls Configure when it makes
    // one. The bodies are woken below because sleeping ones would not react to the new limits.
    if (!constraint_) return;
    Configure(*constraint_);
    if (builtA_ && builtA_->bulletBody()) builtA_->WakeUp();
    if (builtB_ && builtB_->bulletBody()) builtB_->WakeUp();
}

void Joint::DestroyConstraint() {
    if (constraint_ && builtWorld_) builtWorld_->bullet().removeConstraint(constraint_.get());
    constraint_.reset();
    builtWorld_ = nullptr;
    builtA_ = nullptr;
    builtB_ = nullptr;
}

void Joint::EnsureBuilt(PhysicsWorld& world) {
    if (broken_) return;
    Rigidbody* a = LiveBody(gameObject());
    Rigidbody* b = connectedBody_;
    if (b && !b->bulletBody()) b = nullptr;
    // A connected body that was destroyed or has no Bullet body must not be mistaken for having
    // none, or the joint would be pinned to the world instead.
    const bool lostBody = connectedBody_.IsDangling() || (connectedBody_ && !b);
    if (!a && !warnedNoBody_) {
        warnedNoBody_ = true;
        Debug::LogWarning(Format("[{0}] Joint without a Rigidbody on its object does nothing", gameObject().name()));
    }
    if (!a || lostBody) {
        DestroyConstraint();
        return;
    }
    // The constraint is reused only if both bodies and their generations match those it was built
    // on. The feedback is cleared even then, so a load from an earlier step cannot be read as a
    // new one.
    if (constraint_ && !needsBuild_ && a == builtA_ && b == builtB_ && genA_ == a->generation() &&
        genB_ == (b ? b->generation() : 0u)) {
        *feedback_ = btJointFeedback();
        return;
    }
    DestroyConstraint();
    needsBuild_ = false;
    const Quaternion frameRot = AxisFrame(axis_, secondaryAxisLocal());
    // Bullet bodies carry no scale and have their origin at the centre of mass. An anchor (0, 0.5,
    // 0) at scale 2 becomes (0, 1, 0), and with the centre of mass at (0, 0.25, 0) the frame sits
    // at (0, 0.75, 0).
    const Vector3 anchorA = Vector3::Scale(anchor_, transform().lossyScale());
    const btTransform frameA = bt::Pose(anchorA - a->centerOfMass(), frameRot);
    btTransform frameB;
    // The fixed body stands at the world origin, so without a connected body frame B is given in
    // world space.
    btRigidBody* rbB = &btTypedConstraint::getFixedBody();
    if (b) {
        const Vector3 anchorB = Vector3::Scale(connectedAnchor_, b->transform().lossyScale());
        frameB = bt::Pose(anchorB - b->centerOfMass(), relRot_ * frameRot);
        rbB = b->bulletBody();
    } else {
        frameB = bt::Pose(connectedAnchor_, worldFrameRot_ * frameRot);
    }
    constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*a->bulletBody(), *rbB, frameA, frameB, RO_XYZ);
    Configure(*constraint_);
    // Stiffer than Bullet's default so hitches and hinges do not stretch visibly.
    for (int axis = 0; axis < 6; ++axis) constraint_->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    *feedback_ = btJointFeedback();
    constraint_->setJointFeedback(feedback_.get());
    constraint_->enableFeedback(true);
    // Bullet's flag means "disable collisions between the linked bodies", hence the negation.
    world.bullet().addConstraint(constraint_.get(), !enableCollision_);
    builtWorld_ = &world;
    builtA_ = a;
    builtB_ = b;
    genA_ = a->generation();
    genB_ = b ? b->generation() : 0u;
    a->WakeUp();
    if (b) b->WakeUp();
}

bool Joint::CheckBreak(float /*dt*/) {
    if (!constraint_ || broken_) return false;
    const Vector3 f = bt::FromBt(feedback_->m_appliedForceBodyA);
    const Vector3 torqueAtCom = bt::FromBt(feedback_->m_appliedTorqueBodyA);
    // Bullet reports torque about the centre of mass; the part caused by the force acting at the
    // anchor is taken off. With arm (1, 0, 0) and force (0, 10, 0), a reported (0, 0, 10) leaves
    // 0, so a plain pull does not count as twist.
    const Vector3 arm = bt::FromBt(constraint_->getCalculatedTransformA().getOrigin()) - builtA_->worldCenterOfMass();
    lastForce_ = f;
    lastTorque_ = torqueAtCom - Vector3::Cross(arm, f);
    lastForceMagnitude_ = f.magnitude();
    return lastForceMagnitude_ > breakForce_ || lastTorque_.magnitude() > breakTorque_;
}

void Joint::Break() {
    DestroyConstraint();
    // Keeps EnsureBuilt from making the constraint again while the joint object still exists.
    broken_ = true;
    const float force = lastForceMagnitude_;
    // Listeners are gathered before any is called, since a callback may change the component list
    // being walked. A reference that has become null by its turn fails the cast and is skipped.
    std::vector<Ref<Component>> listeners;
    for (const auto& c : gameObject().components()) {
        if (dynamic_cast<JointBreakListener*>(c.get())) listeners.emplace_back(c.get());
    }
    for (auto& l : listeners) {
        if (auto* listener = dynamic_cast<JointBreakListener*>(l.get())) listener->OnJointBreak(force);
    }
    Object::Destroy(this);
}

// --- hinge ---------------------------------------------------------------------------------------

void HingeJoint::setUseLimits(bool on) {
    useLimits_ = on;
    ConfigChanged();
}
void HingeJoint::setLimits(const JointLimits& l) {
    limits_ = l;
    ConfigChanged();
}
void HingeJoint::setUseSpring(bool on) {
    useSpring_ = on;
    ConfigChanged();
}
void HingeJoint::setSpring(const JointSpring& s) {
    spring_ = s;
    ConfigChanged();
}

float HingeJoint::angle() const {
    btGeneric6DofSpring2Constraint* c = constraint();
    if (!c) return 0.0f;
    // getAngle returns a stored value, so the transforms are brought up to the bodies' present
    // poses first.
    c->calculateTransforms();
    return c->getAngle(0) * Mathf::Rad2Deg;
}

void HingeJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    // The anchors are held together and two rotations locked, which leaves axis 3, the turn about
    // the joint's x axis.
    for (int i = 0; i < 3; ++i) c.setLimit(i, 0.0f, 0.0f);
    c.setLimit(4, 0.0f, 0.0f);
    c.setLimit(5, 0.0f, 0.0f);
    if (useLimits_) {
        // min must not exceed max, since Bullet would take that as a free axis. Limits of -30 and
        // 90 degrees become about -0.52 and 1.57 radians.
        c.setLimit(3, limits_.min * Mathf::Deg2Rad, limits_.max * Mathf::Deg2Rad);
        c.setBounce(3, limits_.bounciness);
    } else {
        c.setLimit(3, 1.0f, -1.0f);
    }
    c.enableSpring(3, useSpring_);
    if (useSpring_) {
        c.setStiffness(3, spring_.spring);
        c.setDamping(3, spring_.damper);
        c.setEquilibriumPoint(3, spring_.targetPosition * Mathf::Deg2Rad);
    }
}

// --- configurable ----------------------------------------------------------------------------------

void ConfigurableJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    const float l = std::fabs(linearLimit.limit);
    const ConfigurableJointMotion linear[3] = {xMotion, yMotion, zMotion};
    const bool spring = linearLimitSpring.spring > 0.0f;
    for (int i = 0; i < 3; ++i) {
        SetAxis(c, i, linear[i], -l, l, linearLimit.bounciness);
        // The spring pulls a Limited axis back to where the anchors meet; Locked and Free axes get
        // none. The hard limit set above still applies.
        const bool sprung = spring && linear[i] == ConfigurableJointMotion::Limited;
        c.enableSpring(i, sprung);
        if (sprung) {
            c.setStiffness(i, linearLimitSpring.spring);
            c.setDamping(i, linearLimitSpring.damper);
            c.setEquilibriumPoint(i, 0.0f);
        }
    }
    // X takes its two ends as signed values, for example -20 and 70, while y and z below use one
    // size mirrored about zero: 30 gives -30 to 30.
    SetAxis(c, 3, angularXMotion, lowAngularXLimit.limit * Mathf::Deg2Rad, highAngularXLimit.limit * Mathf::Deg2Rad,
            lowAngularXLimit.bounciness);
    const float y = std::fabs(angularYLimit.limit) * Mathf::Deg2Rad;
    const float z = std::fabs(angularZLimit.limit) * Mathf::Deg2Rad;
    SetAxis(c, 4, angularYMotion, -y, y, angularYLimit.bounciness);
    SetAxis(c, 5, angularZMotion, -z, z, angularZLimit.bounciness);
}

}  // namespace engine
