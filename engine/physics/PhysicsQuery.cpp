#include "engine/physics/PhysicsQuery.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

bool QueryFilter::AcceptObject(const btCollisionObject* o) const {
    if (o == excludeObject) return false;
    const PhysicsActor* a = ActorOf(o);
    if (!a) return false;
    if (excludeBody && a->body == excludeBody) return false;
    if (a->kind == ActorKind::Trigger && !triggers) return false;
    if (a->kind == ActorKind::Body) return !a->children.empty();
    return a->collider && (mask >> (a->collider->gameObject().layer() & 31) & 1u);
}

Collider* QueryFilter::AcceptCollider(const PhysicsActor& actor, int childIndex) const {
    Collider* c = actor.ColliderAt(childIndex);
    if (!c || !(mask >> (c->gameObject().layer() & 31) & 1u)) return nullptr;
    return c;
}

namespace {

void FillHit(RaycastHit& hit, Collider* c, const btVector3& point, const btVector3& normal, float distance, int tri) {
    hit.point = bt::FromBt(point);
    hit.normal = bt::FromBt(normal).normalized();
    hit.distance = distance;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = &c->transform();
    hit.triangleIndex = tri;
}

class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const QueryFilter& filter, const btVector3& from, const btVector3& to, bool all)
        : filter_(filter), from_(from), to_(to), all_(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const PhysicsActor* actor = ActorOf(r.m_collisionObject);
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = actor ? filter_.AcceptCollider(*actor, actor->kind == ActorKind::Body ? index : -1) : nullptr;
        if (!c) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btVector3 point = from_.lerp(to_, r.m_hitFraction);
        const float distance = (to_ - from_).length() * r.m_hitFraction;
        const int tri = actor->kind == ActorKind::Body ? -1 : index;
        if (all_) {
            RaycastHit hit;
            FillHit(hit, c, point, normal, distance, tri);
            hits.push_back(hit);
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
        if (r.m_hitFraction < m_closestHitFraction || !m_collisionObject) {
            FillHit(closest, c, point, normal, distance, tri);
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
        }
        return m_closestHitFraction;
    }

    RaycastHit closest;
    std::vector<RaycastHit> hits;

private:
    const QueryFilter& filter_;
    btVector3 from_, to_;
    bool all_;
};

class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(const QueryFilter& filter, float length) : filter_(filter), length_(length) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const PhysicsActor* actor = ActorOf(r.m_hitCollisionObject);
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = actor ? filter_.AcceptCollider(*actor, actor->kind == ActorKind::Body ? index : -1) : nullptr;
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        FillHit(closest, c, r.m_hitPointLocal, normal, length_ * r.m_hitFraction,
                actor->kind == ActorKind::Body ? -1 : index);
        m_closestHitFraction = r.m_hitFraction;
        found = true;
        return m_closestHitFraction;
    }

    RaycastHit closest;
    bool found = false;

private:
    const QueryFilter& filter_;
    float length_;
};

}  // namespace

bool RayFirst(btCollisionWorld& world, const btVector3& from, const btVector3& to, const QueryFilter& filter,
              RaycastHit& hit) {
    RayCallback cb(filter, from, to, false);
    world.rayTest(from, to, cb);
    if (!cb.m_collisionObject) return false;
    hit = cb.closest;
    return true;
}

void RayAll(btCollisionWorld& world, const btVector3& from, const btVector3& to, const QueryFilter& filter,
            std::vector<RaycastHit>& hits) {
    RayCallback cb(filter, from, to, true);
    world.rayTest(from, to, cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    hits = std::move(cb.hits);
}

bool SweepFirst(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from, const btTransform& to,
                const QueryFilter& filter, RaycastHit& hit, float& fraction) {
    SweepCallback cb(filter, (to.getOrigin() - from.getOrigin()).length());
    world.convexSweepTest(&shape, from, to, cb, 0.0f);
    if (!cb.found) return false;
    hit = cb.closest;
    fraction = cb.m_closestHitFraction;
    return true;
}

}  // namespace engine::detail
