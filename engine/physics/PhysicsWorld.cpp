/*
 * Runs the Bullet world for the engine. Objects register here and changes are mostly just marked;
 * PhysicsStep turns the marks into Bullet objects before it simulates. Its order matters: rebuild,
 * joints, poses from transforms into Bullet, wheels, drag, simulation, the clamp for fast bodies,
 * poses back to transforms, then broken joints and contact callbacks. Dirty flags keep an object
 * from being queued twice, and transform versions tell a move by game code from one that the
 * physics wrote.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/ClippedBoxCollision.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsContacts.h"
#include "engine/physics/PhysicsQuery.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

using detail::ActorKind;
using detail::ColliderPose;
using detail::PhysicsActor;

namespace {

// Touching surfaces combine by averaging, as game programmers expect (Bullet multiplies).
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Internal-edge correction on static triangle meshes, so bodies slide over triangle seams;
// wheel bump stops touch without friction or bounce.
bool AdjustContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                   const btCollisionObjectWrapper* w1, int partId1, int index1) {
    // The wrapper holds the child shape being touched, not the compound, so only the bump stop
    // loses its friction and not the rest of the body.
    auto isBumpStop = [](const btCollisionObjectWrapper* w) {
        return w->getCollisionShape()->getUserIndex() == WheelCollider::kBumpStopShape;
    };
    if (isBumpStop(w0) || isBumpStop(w1)) {
        cp.m_combinedFriction = 0.0f;
        cp.m_combinedRollingFriction = 0.0f;
        cp.m_combinedSpinningFriction = 0.0f;
        cp.m_combinedRestitution = 0.0f;
    }
    auto isMeshTriangle = [](const btCollisionObjectWrapper* w) {
        return w->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE && w->m_parent &&
               w->m_parent->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
    };
    if (isMeshTriangle(w1)) {
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    } else if (isMeshTriangle(w0)) {
        btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
    }
    return false;
}

bool Moves(const PhysicsActor& a) {
    return a.kind == ActorKind::Body || a.kind == ActorKind::Character || (a.kind == ActorKind::Trigger && a.body);
}

// Layer matrix (through Bullet's group/mask), then our own rules: two things that never move do
// not pair, a trigger never pairs with the body it rides on, and ignored pairs stay apart.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
            return false;
        }
        const PhysicsActor* a = detail::ActorOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysicsActor* b = detail::ActorOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;  // query objects
        if (!Moves(*a) && !Moves(*b)) return false;
        // For a body actor this is the body itself, for a trigger the one carrying it, so two
        // triggers on the same body are parted as well. Static objects have none, hence the null
        // test.
        if (a->body && a->body == b->body) return false;
        return !world_.IsIgnored(*a, *b);
    }

private:
    const PhysicsWorld& world_;
};

template <typename T>
void EraseValue(std::vector<T*>& v, T* value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}


}  // namespace

PhysicsWorld::PhysicsWorld() {
    ++shapeEpoch_;
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    // Spheres meet boxes in the box's own frame. The general convex path loses its way against
    // a big box (a ground slab of a few hundred metres), reporting the ball pushed into it.
    sphereBox_ = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    boxSphere_ = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    // Tells this creator that the box is the first object. Bullet picks creators by the ordered
    // pair of shape types, so each order needs its own entry.
    boxSphere_->m_swapped = true;
    dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, sphereBox_.get());
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, boxSphere_.get());
    // Capsules (riders' limbs, props) and hulls against a big box: the box is cut to the part
    // around them first.
    clippedBox_ = std::make_unique<detail::ClippedBoxCreateFunc>(
        config_->getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE));
    for (const int convex : {CAPSULE_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE}) {
        dispatcher_->registerCollisionCreateFunc(convex, BOX_SHAPE_PROXYTYPE, clippedBox_.get());
        dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, convex, clippedBox_.get());
    }
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // A moving object's broadphase box reaches half its size ahead along its motion, so a vehicle
    // at speed moves in the tree every few steps rather than at every one. Pairs and queries
    // still test the true shapes.
    broadphase_->m_prediction = 1.0f;
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(bt::ToBt(gravity_));
    // Bullet then refreshes the bounds of active objects only, so code that moves a sleeping or
    // static object must call updateSingleAabb itself, as SyncFromTransforms does.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // These three callbacks are Bullet globals, shared by every Bullet world in the process.
    gContactAddedCallback = AdjustContact;
    gCalculateCombinedFrictionCallback = AverageFriction;
    gCalculateCombinedRestitutionCallback = AverageRestitution;
    contacts_ = std::make_unique<detail::ContactTracker>();
}

PhysicsWorld::~PhysicsWorld() {
    // Objects are destroyed before modules, so normally nothing is left; clear Bullet anyway.
    for (Joint* j : joints_) j->DestroyConstraint();
    for (auto& a : actors_) RemoveFromWorld(*a);
    actors_.clear();
}

PhysicsWorld* PhysicsWorld::Find() {
    if (!Engine::Exists()) return nullptr;
    return Engine::Get().GetModule<PhysicsWorld>();
}

PhysicsWorld& PhysicsWorld::Get() {
    Engine& engine = Engine::Get();
    if (auto* w = engine.GetModule<PhysicsWorld>()) return *w;
    return *engine.AddModule(std::make_unique<PhysicsWorld>());
}

int PhysicsWorld::FilterMask(int layer) {
    return static_cast<int>(TagsAndLayers::Get().CollisionMask(layer));
}

void PhysicsWorld::setGravity(const Vector3& g) {
    gravity_ = g;
    world_->setGravity(bt::ToBt(g));
    for (Rigidbody* b : bodies_) b->WakeUp();
}

// The smaller id is stored first, so the order of the arguments does not matter: ids 12 and 7 are
// kept as {7, 12}. Existing pairs change only with the rebuild at the next Refresh.
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    const int x = std::min(a.GetInstanceID(), b.GetInstanceID());
    const int y = std::max(a.GetInstanceID(), b.GetInstanceID());
    if (ignore) ignored_.insert({x, y});
    else ignored_.erase({x, y});
    // Pairs are filtered when they form: rebuild both so the broadphase asks again.
    ColliderChanged(a);
    ColliderChanged(b);
}

// Broadphase pairs are whole objects: a body is kept apart from a collider when any of its
// colliders is, so ignoring one part of a compound ignores the whole body.
bool PhysicsWorld::IsIgnored(const PhysicsActor& a, const PhysicsActor& b) const {
    if (ignored_.empty()) return false;
    // Calls f on each collider the actor stands for and stops at the first true. A body without
    // children has none, so it is not ignored by anything.
    auto each = [](const PhysicsActor& x, auto&& f) {
        if (x.kind == ActorKind::Body) {
            for (const Collider* c : x.children) {
                if (f(c)) return true;
            }
            return false;
        }
        return f(x.collider);
    };
    return each(a, [&](const Collider* ca) { return each(b, [&](const Collider* cb) { return IsIgnored(ca, cb); }); });
}

bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const {
    if (ignored_.empty() || !a || !b) return false;
    const int x = std::min(a->GetInstanceID(), b->GetInstanceID());
    const int y = std::max(a->GetInstanceID(), b->GetInstanceID());
    return ignored_.count({x, y}) != 0;
}

// --- registration ------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& body) {
    body.seq_ = nextSeq_++;
    bodies_.push_back(&body);
    auto actor = std::make_unique<PhysicsActor>();
    actor->kind = ActorKind::Body;
    actor->body = &body;
    // An empty shape, unit inertia and a centre of mass at the transform are enough to enter the
    // world; RebuildBody puts in the real values at the next Refresh.
    actor->emptyShape = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, actor->emptyShape.get(), btVector3(1, 1, 1));
    auto rigid = std::make_unique<btRigidBody>(info);
    rigid->setUserPointer(actor.get());
    rigid->setSleepingThresholds(btScalar(0.05), btScalar(0.05));
    const Transform& t = body.transform();
    rigid->setWorldTransform(bt::Pose(t.position(), t.rotation()));
    rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
    actor->object = std::move(rigid);
    actor->layer = body.gameObject().layer();
    actor->version = t.version();
    // Must be set before BodyChanged, which ignores a body without an actor.
    body.actor_ = actor.get();
    body.com_ = Vector3::zero;
    body.ApplyFlags();
    AddToWorld(*actor);
    actors_.push_back(std::move(actor));
    MarkBodyTree(body);
    // Needed even with no collider below, so that a bare body gets its inertia too.
    BodyChanged(body);
}

// Detaches what refers to the body before its actor is destroyed: joints, members, other attached
// colliders and wheels. Colliders are only marked here; the next Refresh finds them a new owner or
// gives them an object of their own.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (!body.actor_) return;
    for (Joint* j : joints_) {
        if (j->attachedBody() == &body || j->connectedBodyInUse() == &body) j->DestroyConstraint();
    }
    // UnlinkFromOwner would erase from the list being walked, so the links are cleared by hand.
    for (Collider* c : body.members_) {
        c->owner_ = nullptr;
        c->childIndex_ = -1;
        ColliderChanged(*c);
    }
    body.members_.clear();
    // Catches triggers and characters, which are attached to the body without being members.
    for (Collider* c : colliders_) {
        if (c->attached_ == &body) {
            c->attached_ = nullptr;
            ColliderChanged(*c);
        }
    }
    for (WheelCollider* w : body.wheels_) w->Attach(nullptr);
    body.wheels_.clear();
    DropActor(body.actor_);
    body.actor_ = nullptr;
    EraseValue(bodies_, &body);
    EraseValue(dirtyBodies_, &body);
    body.dirty_ = false;
    // With actor_ cleared, FindOwner passes this body over, and the colliders below it look
    // further up for an owner.
    MarkBodyTree(body);
}

// Queues the body for RebuildBody once, however often it changes before the next Refresh. A body
// that is not in the world is ignored; AddBody marks it when it enters.
void PhysicsWorld::BodyChanged(Rigidbody& body) {
    if (!body.actor_ || body.dirty_) return;
    body.dirty_ = true;
    dirtyBodies_.push_back(&body);
    structureDirty_ = true;
}

void PhysicsWorld::MarkBodyTree(Rigidbody& body) {
    // Every collider at or below the body may change owner; so may wheels.
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>(true)) {
        if (c->registered_) ColliderChanged(*c);
    }
    for (WheelCollider* w : wheels_) w->ownerDirty_ = true;
    structureDirty_ = true;
}

void PhysicsWorld::AddCollider(Collider& collider) {
    collider.seq_ = nextSeq_++;
    collider.registered_ = true;
    colliders_.push_back(&collider);
    ColliderChanged(collider);
}

// The collider's own object and list entries go at once. A body it was part of is marked by
// UnlinkFromOwner and rebuilt at the next Refresh.
void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (!collider.registered_) return;
    UnlinkFromOwner(collider);
    DestroyOwnActor(collider);
    contacts_->Forget(&collider);
    collider.registered_ = false;
    collider.dirty_ = false;
    collider.attached_ = nullptr;
    EraseValue(colliders_, &collider);
    EraseValue(dirtyColliders_, &collider);
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (!collider.registered_ || collider.dirty_) return;
    collider.dirty_ = true;
    dirtyColliders_.push_back(&collider);
    structureDirty_ = true;
}

// The constraint is made by EnsureBuilt during the next step, once Refresh has brought the bodies
// up to date.
void PhysicsWorld::AddJoint(Joint& joint) {
    joints_.push_back(&joint);
    structureDirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    joint.DestroyConstraint();
    EraseValue(joints_, &joint);
}

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
    wheel.wheelSeq_ = nextSeq_++;
    wheels_.push_back(&wheel);
    wheel.ownerDirty_ = true;
    structureDirty_ = true;
}

// The body is read before Attach(nullptr), and marked so that the sprung masses are computed again
// for the wheels that remain.
void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
    if (Rigidbody* b = wheel.attachedBody()) {
        EraseValue(b->wheels_, &wheel);
        b->wheelsDirty_ = true;
        structureDirty_ = true;
    }
    wheel.Attach(nullptr);
    EraseValue(wheels_, &wheel);
}

// structureDirty_ is needed as well, because Refresh returns early without it and would not look
// at wheelsDirty_.
void PhysicsWorld::WheelsChanged(Rigidbody* body) {
    if (!body) return;
    body->wheelsDirty_ = true;
    structureDirty_ = true;
}

// Finds the nearest body at or above the collider that is in the world. A Rigidbody without an
// actor is passed over and the walk goes on towards the root, so the collider may belong to a
// higher body.
Rigidbody* PhysicsWorld::FindOwner(const Collider& collider) const {
    for (Transform* t = &collider.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            if (rb && rb->actor_) return rb;
        }
    }
    return nullptr;
}

PhysicsActor* PhysicsWorld::BodyActor(const Rigidbody& body) const { return body.actor_; }

// --- the step ------------------------------------------------------------------------------------

// Colliders below a body that game code moved within it (a dented or loosened part): their
// compound children follow, without a rebuild. Only those whose transforms changed below the
// body are looked at.
void PhysicsWorld::FollowMovedParts(Rigidbody& body) {
    PhysicsActor& a = *body.actor_;
    if (!a.compound) return;
    const Transform& bt = body.transform();
    bool moved = false, havePose = false;
    Quaternion invRot;
    Vector3 bodyPos;
    for (Collider* c : a.children) {
        if (&c->gameObject() == &body.gameObject() || c->childIndex_ < 0) continue;
        const unsigned version = c->transform().VersionBelow(bt);
        if (version == c->relVersion_) continue;
        // Noted even if the move proves too small below, so the same change is not measured twice.
        // The stored pose is kept in that case, so small moves add up until they count.
        c->relVersion_ = version;
        if (!havePose) {
            invRot = Quaternion::Inverse(bt.rotation());
            bodyPos = bt.position();
            havePose = true;
        }
        const btTransform world = ColliderPose(*c);
        const Vector3 rel = invRot * (bt::FromBt(world.getOrigin()) - bodyPos);
        const Quaternion relRot = invRot * bt::FromBt(world.getRotation());
        // Moves under 0.01 mm and about 0.05 degrees are ignored, so rounding does not wake the
        // body.
        if ((rel - c->relPosition_).sqrMagnitude() < 1e-10f && Quaternion::Dot(relRot, c->relRotation_) > 0.9999999f) {
            continue;
        }
        c->relPosition_ = rel;
        c->relRotation_ = relRot;
        // Children sit relative to the centre of mass, hence com_. Passing false leaves the
        // compound's bounds alone until all parts are placed. Mass, inertia and centre of mass
        // stay as RebuildBody set them.
        a.compound->updateChildTransform(c->childIndex_, bt::Pose(rel - body.com_, relRot), false);
        moved = true;
    }
    if (moved) {
        a.compound->recalculateLocalAabb();
        a.rigid()->activate(true);
    }
}

// Carries changes made by game code into Bullet: layers, moved parts, and poses whose transform
// version differs from the one last seen. Runs after Refresh, because it relies on current actors
// and com_.
void PhysicsWorld::SyncFromTransforms() {
    const bool layersMoved = GameObject::layerVersion() != layersSeen_;
    layersSeen_ = GameObject::layerVersion();
    for (auto& ap : actors_) {
        PhysicsActor& a = *ap;
        if (layersMoved) {
            const int layer = a.kind == ActorKind::Body ? a.body->gameObject().layer() : a.collider->gameObject().layer();
            if (layer != a.layer) {
                RemoveFromWorld(a);
                a.layer = layer;
                AddToWorld(a);
            }
        }
        if (a.kind == ActorKind::Body) {
            Rigidbody& b = *a.body;
            btRigidBody* rigid = a.rigid();
            const Transform& t = b.transform();
            if (a.children.size() > 1 || (a.children.size() == 1 && &a.children[0]->gameObject() != &b.gameObject())) {
                FollowMovedParts(b);
            }
            if (b.hasMoveTarget_ && b.isKinematic_) {
                // Only the world transform is set. The interpolation transform keeps the old pose,
                // and from the difference Bullet works out the speed at which the body pushes
                // others: 0.1 m in a step of 0.02 s is 5 m/s.
                rigid->setWorldTransform(bt::Pose(b.movePosition_ + b.moveRotation_ * b.com_, b.moveRotation_));
                continue;
            }
            if (t.version() != a.version) {
                const Quaternion q = t.rotation();
                const btTransform pose = bt::Pose(t.position() + q * b.com_, q);
                rigid->setWorldTransform(pose);
                // Setting both transforms keeps the jump from being taken for motion. The body's
                // velocity is left as it was.
                rigid->setInterpolationWorldTransform(pose);
                rigid->activate(true);
                world_->updateSingleAabb(rigid);
                a.version = t.version();
            }
            continue;
        }
        const Transform& t = a.collider->transform();
        // A trigger riding on a body is placed at every step, whatever its own version says.
        if (a.body || t.version() != a.version) {
            const btTransform pose = ColliderPose(*a.collider);
            if (a.kind == ActorKind::Character && t.version() != a.version) {
                a.object->setInterpolationWorldTransform(a.object->getWorldTransform());
            }
            a.object->setWorldTransform(pose);
            if (a.kind != ActorKind::Character) a.object->setInterpolationWorldTransform(pose);
            world_->updateSingleAabb(a.object.get());
            a.version = t.version();
        }
    }
}

// A drag of 2 at dt 0.02 leaves 0.96 of the velocity; the floor at zero keeps a drag of 60 from
// reversing it with 1 - 1.2. Spin is capped by scaling the whole vector, which keeps its axis: 10
// rad/s under a limit of 7 is multiplied by 0.7.
void PhysicsWorld::ApplyDrag(float dt) {
    for (Rigidbody* b : bodies_) {
        btRigidBody* rigid = b->actor_->rigid();
        if (b->isKinematic_ || !rigid->isActive()) continue;
        if (b->drag_ > 0.0f) rigid->setLinearVelocity(rigid->getLinearVelocity() * std::max(0.0f, 1.0f - b->drag_ * dt));
        btVector3 w = rigid->getAngularVelocity();
        if (b->angularDrag_ > 0.0f) w *= std::max(0.0f, 1.0f - b->angularDrag_ * dt);
        const float len = w.length();
        if (len > b->maxAngularVelocity_ && len > 0.0f) w *= b->maxAngularVelocity_ / len;
        rigid->setAngularVelocity(w);
    }
}

// Copies simulated poses to the transforms and stores each new version, so that the next
// SyncFromTransforms does not take this write for a move by game code.
void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : bodies_) {
        PhysicsActor& a = *b->actor_;
        Transform& t = b->transform();
        if (b->isKinematic_) {
            // The transform reaches the target only now, after the step, and a target is used
            // once.
            if (b->hasMoveTarget_) {
                b->hasMoveTarget_ = false;
                t.SetPositionAndRotation(b->movePosition_, b->moveRotation_);
                a.version = t.version();
            }
            continue;
        }
        btRigidBody* rigid = a.rigid();
        if (!rigid->isActive() && a.version == t.version()) continue;
        const btTransform& pose = rigid->getWorldTransform();
        const Quaternion q = bt::FromBt(pose.getRotation());
        // Bullet's origin is the centre of mass: with com_ (0, 0.5, 0), no rotation and a pose at
        // y = 2, the transform goes to y = 1.5.
        t.SetPositionAndRotation(bt::FromBt(pose.getOrigin()) - q * b->com_, q);
        a.version = t.version();
    }
}

void PhysicsWorld::StepWheels(float dt) {
    // Two passes, so that no wheel runs Simulate after another wheel's impulses have been applied
    // in this step.
    for (WheelCollider* w : wheels_) w->Simulate(*this, dt);
    for (WheelCollider* w : wheels_) w->ApplyImpulses();
}

// Continuous collision: Bullet sweeps only bodies whose whole shape is convex, and ours are
// compounds, so we sweep a sphere through each fast body's step and stop it at the first thing
// it would have passed; the next step's contact then takes over.
void PhysicsWorld::RememberFastBodies() {
    fastBodies_.clear();
    for (Rigidbody* b : bodies_) {
        if (b->ccdMode_ == CollisionDetectionMode::Discrete || b->isKinematic_) continue;
        btRigidBody* rigid = b->actor_->rigid();
        if (rigid->getCcdSweptSphereRadius() <= 0.0f || !rigid->isActive()) continue;
        fastBodies_.push_back({b, rigid->getWorldTransform().getOrigin()});
    }
}

void PhysicsWorld::ClampFastBodies() {
    for (const FastBody& f : fastBodies_) {
        btRigidBody* rigid = f.body->actor_->rigid();
        btTransform pose = rigid->getWorldTransform();
        const btVector3 motion = pose.getOrigin() - f.from;
        const float threshold = rigid->getCcdMotionThreshold();
        if (motion.length2() <= threshold * threshold) continue;
        detail::QueryFilter filter;
        filter.mask = static_cast<uint32_t>(FilterMask(f.body->actor_->layer));
        filter.triggers = false;
        filter.excludeBody = f.body;
        RaycastHit hit;
        float fraction = 1.0f;
        if (!detail::SweepSphereFirst(*world_, rigid->getCcdSweptSphereRadius(), f.from, pose.getOrigin(), filter, hit, fraction) ||
            fraction >= 1.0f) {
            continue;
        }
        if (Vector3::Dot(hit.normal, bt::FromBt(motion)) >= 0.0f) continue;  // moving away from it
        // Going from x = 0 to x = 4 with a hit at fraction 0.25, the body stops at x = 1. It keeps
        // its velocity and the rotation from the step.
        pose.setOrigin(f.from + motion * fraction);
        rigid->setWorldTransform(pose);
        rigid->setInterpolationWorldTransform(pose);
    }
}

void PhysicsWorld::PhysicsStep(float dt) {
    lastDt_ = dt;
    if (Transform::parentingVersion() != parentingSeen_) {
        parentingSeen_ = Transform::parentingVersion();
        for (Collider* c : colliders_) {
            if (c->transform().parent() != c->parentSeen_) ColliderChanged(*c);
        }
    }
    // Comes before the stages below because they read actors, shapes and com_, which this call may
    // replace.
    Refresh();
    for (Joint* j : joints_) j->EnsureBuilt(*this);
    SyncFromTransforms();
    // Contacts report the speed the bodies met with: taken before the wheels push (a wheel
    // that finds a wall stops the bike in its own impulse, before the contact is solved).
    for (Rigidbody* b : bodies_) b->preStepVelocity_ = bt::FromBt(b->actor_->rigid()->getLinearVelocity());
    StepWheels(dt);
    ApplyDrag(dt);
    RememberFastBodies();
    // With zero substeps Bullet takes a single step of exactly dt instead of dividing time into
    // fixed steps.
    world_->stepSimulation(dt, 0, dt);
    ClampFastBodies();
    WriteBack();
    // Joints that broke this step, then the contact callbacks (which may change the world).
    std::vector<Ref<Joint>> broken;
    for (Joint* j : joints_) {
        // Gathered first and broken in a second loop, so that a change Break makes to joints_
        // cannot upset this walk.
        if (j->CheckBreak(dt)) broken.emplace_back(j);
    }
    for (auto& j : broken) {
        if (Joint* joint = j) joint->Break();
    }
    // Runs last, so callbacks see the transforms as the step left them, and structural changes
    // they mark wait for the next Refresh.
    contacts_->Process(*this);
}

}  // namespace engine
