// The physics world's structure: which Bullet objects exist for the live bodies and colliders,
// rebuilt only where something changed (a collider added, removed, reshaped or moved to
// another body; a body's mass properties).
#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

using detail::ActorKind;
using detail::PhysicsActor;

namespace detail {

// World pose of the collider's shape. The centre is scaled along the collider's local axes before
// it is rotated, and only position and rotation are returned; the scale goes into the shape
// through BuildShape. A centre of (1, 0, 0) with scale (2, 1, 1) and no rotation lands 2 units
// along x from the transform.
btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    const Quaternion rot = t.rotation();
    const Vector3 scale = t.lossyScale();
    const Vector3 center = Vector3::Scale(c.shapeCenter(), scale);
    return bt::Pose(t.position() + rot * center, rot * c.shapeRotation());
}

}  // namespace detail

namespace {
template <typename T>
void EraseValue(std::vector<T*>& v, T* value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}
}  // namespace

using detail::ColliderPose;

// Turns the marks left by ColliderChanged, BodyChanged and the wheel calls into Bullet objects.
// Colliders go first, because RebuildCollider marks the bodies that gain or lose a part, and the
// body list is taken only after that. Wheel owners follow, then the sprung masses.
void PhysicsWorld::Refresh() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    std::vector<Collider*> colliders;
    colliders.swap(dirtyColliders_);
    for (Collider* c : colliders) {
        // Cleared before the rebuild, so that a new mark made during it is not swallowed by the
        // early return in ColliderChanged.
        c->dirty_ = false;
        if (c->registered_) RebuildCollider(*c);
    }
    std::vector<Rigidbody*> bodies;
    bodies.swap(dirtyBodies_);
    // Bodies are rebuilt in order of registration, not of marking, so they re-enter the Bullet
    // world in the same order whichever was touched first.
    std::sort(bodies.begin(), bodies.end(), [](const Rigidbody* a, const Rigidbody* b) { return a->seq_ < b->seq_; });
    for (Rigidbody* b : bodies) {
        b->dirty_ = false;
        if (b->actor_) RebuildBody(*b);
    }
    for (WheelCollider* w : wheels_) {
        if (!w->ownerDirty_) continue;
        w->ownerDirty_ = false;
        Rigidbody* owner = w->GetComponentInParent<Rigidbody>();
        if (owner && !owner->actor_) owner = nullptr;
        if (owner == w->attachedBody()) continue;
        if (Rigidbody* old = w->attachedBody()) {
            EraseValue(old->wheels_, w);
            old->wheelsDirty_ = true;
        }
        w->Attach(owner);
        if (owner) {
            owner->wheels_.push_back(w);
            std::sort(owner->wheels_.begin(), owner->wheels_.end(),
                      [](const WheelCollider* a, const WheelCollider* b) { return a->wheelSeq_ < b->wheelSeq_; });
            owner->wheelsDirty_ = true;
        }
    }
    // RebuildBody sets wheelsDirty_ as well, so a change of mass or centre of mass reaches the
    // wheels here too.
    for (Rigidbody* b : bodies_) {
        if (!b->wheelsDirty_) continue;
        b->wheelsDirty_ = false;
        WheelCollider::ComputeSprungMasses(*b);
    }
}

void PhysicsWorld::UnlinkFromOwner(Collider& c) {
    if (Rigidbody* old = c.owner_) {
        EraseValue(old->members_, &c);
        BodyChanged(*old);
    }
    c.owner_ = nullptr;
    c.childIndex_ = -1;
}

void PhysicsWorld::DestroyOwnActor(Collider& c) {
    if (!c.actor_) return;
    DropActor(c.actor_);
    c.actor_ = nullptr;
}

// actors_ owns the actor, so erasing the entry destroys it. It must leave the Bullet world first,
// because that world holds raw pointers to its object. Callers clear their own pointer.
void PhysicsWorld::DropActor(PhysicsActor* actor) {
    RemoveFromWorld(*actor);
    auto it = std::find_if(actors_.begin(), actors_.end(), [&](const auto& a) { return a.get() == actor; });
    if (it != actors_.end()) actors_.erase(it);
}

// The layer is turned into group and mask only here, so a new layer takes effect by removing the
// actor and adding it again, as SyncFromTransforms does.
void PhysicsWorld::AddToWorld(PhysicsActor& actor) {
    if (actor.inWorld) return;
    const int group = FilterGroup(actor.layer);
    const int mask = FilterMask(actor.layer);
    if (actor.kind == ActorKind::Body) {
        world_->addRigidBody(actor.rigid(), group, mask);
    } else {
        world_->addCollisionObject(actor.object.get(), group, mask);
    }
    actor.inWorld = true;
}

void PhysicsWorld::RemoveFromWorld(PhysicsActor& actor) {
    if (!actor.inWorld) return;
    ++shapeEpoch_;
    if (actor.kind == ActorKind::Body) {
        world_->removeRigidBody(actor.rigid());
    } else {
        world_->removeCollisionObject(actor.object.get());
    }
    actor.inWorld = false;
}

// Decides anew what the collider is to Bullet. A solid one under a body becomes a member of that
// body without an object of its own; a trigger, a character or a collider with no body gets its
// own object. The old links and object are dropped first, so each early return for a missing shape
// or body leaves it without either.
void PhysicsWorld::RebuildCollider(Collider& c) {
    Rigidbody* owner = FindOwner(c);
    c.parentSeen_ = c.transform().parent();
    UnlinkFromOwner(c);
    DestroyOwnActor(c);
    // Set for triggers and characters too, which do not get an owner_; RemoveBody finds them
    // through it.
    c.attached_ = owner;
    if (!c.providesShape()) return;
    if (c.needsBody() && (!owner || c.isTrigger_)) return;
    if (owner && !c.isTrigger_ && !c.isCharacter()) {
        c.owner_ = owner;
        owner->members_.push_back(&c);
        BodyChanged(*owner);
        return;
    }
    auto bundle = c.BuildShape(c.transform().lossyScale());
    if (!bundle || !bundle->shape) return;
    auto actor = std::make_unique<PhysicsActor>();
    actor->kind = c.isCharacter() ? ActorKind::Character : c.isTrigger_ ? ActorKind::Trigger : ActorKind::Static;
    actor->collider = &c;
    // With this, PairFilter keeps a trigger apart from the body it rides on, and
    // SyncFromTransforms places it at every step.
    actor->body = c.isTrigger_ ? owner : nullptr;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(bundle->shape.get());
    object->setUserPointer(actor.get());
    object->setWorldTransform(ColliderPose(c));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    object->setFriction(c.material_.dynamicFriction);
    object->setRestitution(c.material_.bounciness);
    int flags = object->getCollisionFlags();
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (actor->kind == ActorKind::Character || actor->body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // As Bullet does for its own static bodies: a static object never counts as awake, so a
        // pair of it and a sleeping body is not collided again every step.
        object->setActivationState(ISLAND_SLEEPING);
    }
    // Bullet calls AdjustContact only for pairs in which an object carries this flag; without it
    // the edge data would go unused.
    if (bundle->edgeInfo) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    object->setCollisionFlags(flags);
    actor->object = std::move(object);
    actor->shapes.push_back(std::move(bundle));
    actor->layer = c.gameObject().layer();
    actor->version = c.transform().version();
    c.actor_ = actor.get();
    AddToWorld(*actor);
    actors_.push_back(std::move(actor));
}

// Builds the compound from the members, then derives centre of mass, inertia and sweep sizes.
// Bullet puts a body's origin at its centre of mass, so child poses are taken relative to the
// transform first and shifted by com once it is known.
void PhysicsWorld::RebuildBody(Rigidbody& body) {
    PhysicsActor& actor = *body.actor_;
    RemoveFromWorld(actor);
    auto& members = body.members_;
    // The order decides the child indices, and the first child gives its friction and bounciness
    // to the whole body.
    std::sort(members.begin(), members.end(), [](const Collider* a, const Collider* b) { return a->seq_ < b->seq_; });
    btRigidBody* rigid = actor.rigid();
    // Held until the function ends: the rigid body points at the old compound until
    // setCollisionShape replaces it, and that compound points at the old shapes.
    auto oldCompound = std::move(actor.compound);
    auto oldShapes = std::move(actor.shapes);
    actor.shapes.clear();
    actor.children.clear();
    const Transform& bt = body.transform();
    const Quaternion bodyRot = bt.rotation();
    const Quaternion invRot = Quaternion::Inverse(bodyRot);
    const Vector3 bodyPos = bt.position();
    // A bounds tree over the parts pays off only for many: a few are tested one by one, from
    // memory that is already at hand.
    constexpr size_t kPartsForATree = 16;
    auto compound = std::make_unique<btCompoundShape>(members.size() > kPartsForATree, static_cast<int>(members.size()));
    std::vector<btTransform> locals;
    for (Collider* m : members) {
        auto bundle = m->BuildShape(m->transform().lossyScale());
        if (!bundle || !bundle->shape) {
            m->childIndex_ = -1;
            continue;
        }
        const btTransform world = ColliderPose(*m);
        const Vector3 rel = invRot * (bt::FromBt(world.getOrigin()) - bodyPos);
        const Quaternion relRot = invRot * bt::FromBt(world.getRotation());
        m->childIndex_ = static_cast<int>(actor.children.size());
        m->relPosition_ = rel;
        m->relRotation_ = relRot;
        m->relVersion_ = m->transform().VersionBelow(bt);
        actor.children.push_back(m);
        locals.push_back(bt::Pose(rel, relRot));
        actor.shapes.push_back(std::move(bundle));
    }
    // Centre of mass: set by game code, or the volume-weighted centre of the colliders.
    Vector3 com = Vector3::zero;
    std::vector<float> volumes(actor.children.size(), 0.0f);
    float totalVolume = 0.0f;
    for (size_t i = 0; i < actor.children.size(); ++i) {
        // The floor keeps totalVolume above zero even for shapes without volume, since the mass
        // shares are divided by it.
        volumes[i] = std::max(1e-6f, actor.children[i]->volume(actor.children[i]->transform().lossyScale()));
        totalVolume += volumes[i];
        com += bt::FromBt(locals[i].getOrigin()) * volumes[i];
    }
    // Volumes 1 and 3 at x = 0 and x = 4 give a centre at x = 3.
    if (totalVolume > 0.0f) com = com / totalVolume;
    if (body.centerOfMass_.set) com = body.centerOfMass_.value;
    Vector3 inertia = Vector3::zero;
    for (size_t i = 0; i < actor.children.size(); ++i) {
        btTransform local = locals[i];
        local.setOrigin(local.getOrigin() - bt::ToBt(com));
        compound->addChildShape(local, actor.shapes[i]->shape.get());
        // Mass is shared out by volume: of 200 kg, parts with volumes 1 and 3 get 50 and 150 kg.
        const float m = body.mass_ * volumes[i] / totalVolume;
        btVector3 li(0, 0, 0);
        actor.shapes[i]->shape->calculateLocalInertia(m, li);
        // Rotated child: spread its principal moments through |R| (good enough for game shapes).
        const btMatrix3x3 r = local.getBasis();
        btVector3 rotated(0, 0, 0);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) rotated[row] += r[row][col] * r[row][col] * li[col];
        }
        const btVector3 d = local.getOrigin();
        // Parallel axis theorem: a part adds its mass times its squared distance from each axis.
        // 50 kg at x = 2 adds nothing about x and 200 about y and z.
        const btVector3 parallel(m * (d.y() * d.y() + d.z() * d.z()), m * (d.x() * d.x() + d.z() * d.z()),
                                 m * (d.x() * d.x() + d.y() * d.y()));
        inertia += bt::FromBt(rotated + parallel);
    }
    if (actor.children.empty()) {
        // No collider: a small solid ball of the body's mass.
        const float i = 0.4f * body.mass_ * 0.25f * 0.25f;
        inertia = Vector3(i, i, i);
        rigid->setCollisionShape(actor.emptyShape.get());
    } else {
        actor.compound = std::move(compound);
        rigid->setCollisionShape(actor.compound.get());
        const Collider* first = actor.children.front();
        rigid->setFriction(first->material_.dynamicFriction);
        rigid->setRestitution(first->material_.bounciness);
    }
    // Bump stops take their contacts without friction (the tyre does the gripping).
    bool bumpStops = false;
    for (const Collider* c : actor.children) bumpStops = bumpStops || c->needsBody();
    const int collisionFlags = rigid->getCollisionFlags();
    rigid->setCollisionFlags(bumpStops ? collisionFlags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK
                                       : collisionFlags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    body.com_ = com;
    // Bullet takes zero inertia to mean an axis that cannot turn, so tiny values are raised to a
    // small floor.
    body.inertia_ = Vector3::Max(inertia, Vector3(1e-4f, 1e-4f, 1e-4f));
    // Keep the object's pose and the velocity of its points.
    const Vector3 objPos = bodyPos;
    const btTransform pose = bt::Pose(objPos + bodyRot * com, bodyRot);
    rigid->setWorldTransform(pose);
    rigid->setInterpolationWorldTransform(pose);
    actor.version = bt.version();
    actor.layer = body.gameObject().layer();
    body.ApplyFlags();
    AddToWorld(actor);
    // CCD radius from the smallest extent of the shape.
    if (!actor.children.empty()) {
        btVector3 mn, mx;
        actor.compound->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 ext = (mx - mn) * btScalar(0.5);
        // A smallest half extent of 0.3 m gives a sweep radius of 0.24 m and a threshold of 0.15 m
        // of travel per step, both read by ClampFastBodies.
        const float r = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
        const bool ccd = body.ccdMode_ != CollisionDetectionMode::Discrete;
        rigid->setCcdMotionThreshold(ccd ? r * 0.5f : 0.0f);
        rigid->setCcdSweptSphereRadius(ccd ? r * 0.8f : 0.0f);
    }
    ++body.generation_;
    body.wheelsDirty_ = true;
}

}  // namespace engine
