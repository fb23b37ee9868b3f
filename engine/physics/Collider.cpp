/*
 * Enters colliders into the physics world while they are enabled and turns their fields into
 * Bullet shapes, volumes and world bounds. Setters store a value and call ShapeChanged, which
 * tells the world if the collider is registered; BuildShape reads the fields afresh at each call.
 * The bookkeeping that attachedRigidbody and bounds rely on, such as registered_, dirty_, actor_
 * and childIndex_, is only read here and is kept by PhysicsWorld.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
Vector3 Abs(const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
}  // namespace

Collider::~Collider() {
    if (registered_) {
        if (auto* w = PhysicsWorld::Find()) w->RemoveCollider(*this);
    }
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(*this); }

void Collider::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    // An unregistered collider has nothing in the world to rebuild, so setters may be called
    // freely before it is enabled.
    if (!registered_) return;
    if (auto* w = PhysicsWorld::Find()) w->ColliderChanged(*this);
}

void Collider::setIsTrigger(bool trigger) {
    // Setting the same value again must not cost a rebuild.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::setMaterial(const PhysicMaterial& material) {
    material_ = material;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // The cached body holds only while the collider is registered and not dirty. Otherwise the
    // owner is looked up anew, by the world if there is one, else by walking up the parents.
    if (registered_ && !dirty_) return attached_;
    auto* w = PhysicsWorld::Find();
    return w ? w->FindOwner(*this) : GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    btVector3 mn, mx;
    // A collider with its own actor is measured directly; one merged into a body has to be found
    // through the body's compound. The result is axis-aligned in world space, so a unit cube
    // turned 45 degrees about y is about 1.41 wide in x and z.
    if (actor_ && actor_->object) {
        actor_->object->getCollisionShape()->getAabb(actor_->object->getWorldTransform(), mn, mx);
    } else if (owner_ && childIndex_ >= 0) {
        const detail::PhysicsActor* body = owner_->actor();
        // A missing body or compound, or an index past its children, yields empty bounds instead
        // of a bad read.
        if (!body || !body->compound || childIndex_ >= body->compound->getNumChildShapes()) return Bounds();
        // The child's pose is relative to the body, so the body's transform goes on the left.
        const btTransform world = body->object->getWorldTransform() * body->compound->getChildTransform(childIndex_);
        body->compound->getChildShape(childIndex_)->getAabb(world, mn, mx);
    } else {
        return Bounds();
    }
    Bounds b;
    b.SetMinMax(bt::FromBt(mn), bt::FromBt(mx));
    return b;
}

// --- box, sphere, capsule ------------------------------------------------------------------------

void BoxCollider::setCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}
void BoxCollider::setSize(const Vector3& s) {
    size_ = s;
    ShapeChanged();
}

std::unique_ptr<detail::ShapeBundle> BoxCollider::BuildShape(const Vector3& scale) const {
    auto b = std::make_unique<detail::ShapeBundle>();
    // Abs lets mirrored (negative) scales through, and the floor keeps a flat box solid: size (2,
    // 0, 2) gives half extents (1, 0.001, 1).
    const Vector3 half = Vector3::Max(Abs(Vector3::Scale(size_, scale)) * 0.5f, Vector3(0.001f, 0.001f, 0.001f));
    auto box = std::make_unique<btBoxShape>(bt::ToBt(half));
    // The margin shrinks with the thinnest side so it never outgrows the box: a half extent of 0.5
    // gives 0.04, one of 0.05 gives 0.01. Bullet takes a box's margin out of its size, so the
    // outer size stays the same.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    b->shape = std::move(box);
    return b;
}

float BoxCollider::volume(const Vector3& scale) const {
    const Vector3 s = Abs(Vector3::Scale(size_, scale));
    return s.x * s.y * s.z;
}

void SphereCollider::setCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}
void SphereCollider::setRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

std::unique_ptr<detail::ShapeBundle> SphereCollider::BuildShape(const Vector3& scale) const {
    auto b = std::make_unique<detail::ShapeBundle>();
    // A Bullet sphere cannot be stretched, so the largest scale axis wins: radius 0.5 at scale (1,
    // 2, 3) becomes 1.5.
    b->shape = std::make_unique<btSphereShape>(std::max(0.001f, std::fabs(radius_) * MaxAbs(scale)));
    return b;
}

float SphereCollider::volume(const Vector3& scale) const {
    const float r = std::fabs(radius_) * MaxAbs(scale);
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

void CapsuleCollider::setCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}
void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    ShapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    // BuildShape treats anything but 0 and 2 as y, so the stored axis is kept within 0 to 2.
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

std::unique_ptr<detail::ShapeBundle> CapsuleCollider::BuildShape(const Vector3& scale) const {
    auto b = std::make_unique<detail::ShapeBundle>();
    const Vector3 s = Abs(scale);
    // Height scales with the capsule's own axis, radius with the larger of the other two. Radius
    // 0.5 and height 2 along y at scale (1, 2, 3) give r = 1.5 and a cylinder of 4 - 3 = 1; if the
    // caps alone exceed the height, the cylinder is 0 and a sphere remains.
    const float along = direction_ == 0 ? s.x : direction_ == 1 ? s.y : s.z;
    const float across = direction_ == 0 ? std::max(s.y, s.z) : direction_ == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = std::max(0.001f, std::fabs(radius_) * across);
    const float cylinder = std::max(0.0f, std::fabs(height_) * along - 2.0f * r);
    if (direction_ == 0) b->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (direction_ == 2) b->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    else b->shape = std::make_unique<btCapsuleShape>(r, cylinder);
    return b;
}

float CapsuleCollider::volume(const Vector3& scale) const {
    const Vector3 s = Abs(scale);
    const float r = std::fabs(radius_) * std::max({s.x, s.y, s.z});
    const float cylinder = std::max(0.0f, std::fabs(height_) * MaxAbs(s) - 2.0f * r);
    return Mathf::PI * r * r * (cylinder + 4.0f / 3.0f * r);
}

}  // namespace engine
