/*
 * Answers ray, sphere-sweep and overlap queries against the Bullet world, and forwards the global
 * settings to PhysicsWorld. A query gets the world through World, which refreshes it first, and
 * turns mask and trigger mode into a QueryFilter. Casts also normalise the direction and bound the
 * distance before handing two end points to the detail functions. The sphere overlap instead runs
 * Bullet's contact test with a temporary object and gathers colliders in a callback.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsQuery.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

constexpr float kWorldReach = 100000.0f;

// UseGlobal is resolved here against the world's setting, so the filter carries a plain yes or no
// for triggers.
detail::QueryFilter Filter(const PhysicsWorld& w, uint32_t mask, QueryTriggerInteraction triggers) {
    detail::QueryFilter f;
    f.mask = mask;
    f.triggers = triggers == QueryTriggerInteraction::Collide ||
                 (triggers == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers());
    return f;
}

// An infinite distance must not reach the end point arithmetic: with direction (1, 0, 0), 0 times
// infinity would make y and z NaN. NaN also becomes the world reach, and negative distances become
// 0.
float Reach(float maxDistance) { return std::isfinite(maxDistance) ? std::max(0.0f, maxDistance) : kWorldReach; }

// Queries come through here so that Refresh runs before Bullet is asked; the settings functions
// above the casts use PhysicsWorld::Get directly.
PhysicsWorld& World() {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.Refresh();
    return w;
}

}  // namespace

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::setGravity(const Vector3& g) { PhysicsWorld::Get().setGravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers(); }
void Physics::setQueriesHitTriggers(bool hit) { PhysicsWorld::Get().setQueriesHitTriggers(hit); }
void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { PhysicsWorld::Get().IgnoreCollision(a, b, ignore); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Normalising keeps maxDistance in metres whatever the length of the direction: (0, 0, 10)
    // with a distance of 5 ends 5 m away, not 50. A direction that normalises to zero counts as a
    // miss.
    const Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f) return false;
    PhysicsWorld& w = World();
    const btVector3 from = bt::ToBt(origin);
    const btVector3 to = bt::ToBt(origin + dir * Reach(maxDistance));
    return detail::RayFirst(w.bullet(), from, to, Filter(w, layerMask, triggers), hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    const Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f) return hits;
    PhysicsWorld& w = World();
    detail::RayAll(w.bullet(), bt::ToBt(origin), bt::ToBt(origin + dir * Reach(maxDistance)),
                   Filter(w, layerMask, triggers), hits);
    return hits;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    const Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f) return false;
    PhysicsWorld& w = World();
    // The radius is kept at 1 mm or more, so a zero or negative one still sweeps a valid shape.
    btSphereShape sphere(std::max(0.001f, radius));
    const btTransform from = bt::Pose(origin, Quaternion::identity);
    const btTransform to = bt::Pose(origin + dir * Reach(maxDistance), Quaternion::identity);
    float fraction = 0.0f;
    return detail::SweepFirst(w.bullet(), sphere, from, to, Filter(w, layerMask, triggers), hit, fraction);
}

namespace {
// Collects the distinct colliders that touch the query object. It holds the filter by reference,
// so the filter must outlive the callback.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    explicit OverlapCallback(const detail::QueryFilter& f) : filter_(f) {}
    // Rejects whole objects before Bullet computes contacts for them, in place of the default
    // group and mask test.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can also report points that are still apart; a distance of exactly 0 counts as
        // touching.
        if (cp.getDistance() > 0.0f) return 0;
        // One side is the query sphere (no actor); the other is what it touches.
        const detail::PhysicsActor* a0 = detail::ActorOf(w0->getCollisionObject());
        const detail::PhysicsActor* a1 = detail::ActorOf(w1->getCollisionObject());
        const detail::PhysicsActor* a = a0 ? a0 : a1;
        const int index = a0 ? index0 : index1;
        if (!a) return 0;
        // The shape index names a compound child only for bodies, so other kinds pass -1.
        Collider* c = filter_.AcceptCollider(*a, a->kind == detail::ActorKind::Body ? index : -1);
        // One collider can yield several contact points, hence the search before adding it.
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
    std::vector<Collider*> found;

private:
    const detail::QueryFilter& filter_;
};
}  // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld& w = World();
    btSphereShape sphere(std::max(0.001f, radius));
    // The probe is not added to the world and has no user pointer, which is how the callback tells
    // it from actors.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(bt::Pose(position, Quaternion::identity));
    const detail::QueryFilter filter = Filter(w, layerMask, triggers);
    OverlapCallback cb(filter);
    w.bullet().contactTest(&probe, cb);
    // Sorting by instance ID makes the result independent of the order in which Bullet reports
    // contacts.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return cb.found;
}

}  // namespace engine
