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

SweepTriangle::SweepTriangle(const btVector3* vertices, int triangleIndex) : index(triangleIndex) {
    for (int i = 0; i < 3; ++i) v[i] = vertices[i];
    const btVector3 cross = (v[1] - v[0]).cross(v[2] - v[0]);
    const float area = cross.length();
    degenerate = area < 1e-10f;
    wound = degenerate ? btVector3(0, 1, 0) : cross / area;
    for (int i = 0; i < 3; ++i) {
        const btVector3 e = v[(i + 1) % 3] - v[i];
        edgeLength[i] = e.length();
        edge[i] = edgeLength[i] > 0.0f ? e / edgeLength[i] : btVector3(0, 0, 0);
        inward[i] = wound.cross(edge[i]);
    }
}

namespace {
constexpr float kCacheReach = 0.5f;  // m kept round the sweep's box besides the travel ahead

// Every triangle met, kept for later sweeps.
class CollectTriangles final : public btTriangleCallback {
public:
    CollectTriangles(std::vector<SweepBounds>& bounds, std::vector<SweepTriangle>& triangles)
        : bounds_(bounds), triangles_(triangles) {}
    void processTriangle(btVector3* triangle, int, int triangleIndex) override {
        SweepTriangle t(triangle, triangleIndex);
        if (t.degenerate) return;
        btVector3 lo = t.v[0], hi = t.v[0];
        lo.setMin(t.v[1]);
        lo.setMin(t.v[2]);
        hi.setMax(t.v[1]);
        hi.setMax(t.v[2]);
        bounds_.push_back({{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}});
        triangles_.push_back(t);
    }

private:
    std::vector<SweepBounds>& bounds_;
    std::vector<SweepTriangle>& triangles_;
};

}  // namespace

void SweepCache::Prepare(unsigned epoch, const btVector3& ahead) {
    if (epoch != epoch_) {
        for (Mesh& m : meshes_) m = Mesh();
        epoch_ = epoch;
    }
    ahead_ = ahead;
}

SweepCache::Kept SweepCache::Around(const btCollisionObject& object, const btVector3& lo,
                                                     const btVector3& hi) {
    ++uses_;
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    Mesh* slot = nullptr;
    for (Mesh& m : meshes_) {
        if (m.object == &object && m.shape == shape && m.pose.getOrigin() == pose.getOrigin() &&
            m.pose.getBasis() == pose.getBasis()) {
            slot = &m;
            break;
        }
    }
    if (slot) {
        const btVector3& a = slot->lo;
        const btVector3& b = slot->hi;
        if (lo.x() >= a.x() && lo.y() >= a.y() && lo.z() >= a.z() && hi.x() <= b.x() && hi.y() <= b.y() &&
            hi.z() <= b.z()) {
            slot->lastUse = uses_;
            return slot->kept();
        }
    } else {
        slot = meshes_[0].lastUse <= meshes_[1].lastUse ? &meshes_[0] : &meshes_[1];
    }
    // Fill anew: the box, the box moved on by the travel ahead, and a reach round both.
    const btVector3 ahead = pose.getBasis().transpose() * ahead_;
    btVector3 regionLo = lo, regionHi = hi;
    regionLo.setMin(lo + ahead);
    regionHi.setMax(hi + ahead);
    const btVector3 reach(kCacheReach, kCacheReach, kCacheReach);
    slot->object = &object;
    slot->shape = shape;
    slot->pose = pose;
    slot->lo = regionLo - reach;
    slot->hi = regionHi + reach;
    slot->lastUse = uses_;
    slot->bounds.clear();
    slot->triangles.clear();
    CollectTriangles cb(slot->bounds, slot->triangles);
    static_cast<const btBvhTriangleMeshShape*>(shape)->processAllTriangles(&cb, slot->lo, slot->hi);
    return slot->kept();
}

namespace {

btVector3 MinOf(btVector3 a, const btVector3& b) {
    a.setMin(b);
    return a;
}
btVector3 MaxOf(btVector3 a, const btVector3& b) {
    a.setMax(b);
    return a;
}

// Earliest contact of a sphere (centre c + d t, t in [0, len], radius r) with triangles and boxes.
struct SphereSweep {
    btVector3 c, d;
    float len, r;
    float bestT;
    btVector3 bestPoint, bestNormal;
    int bestTriangle = -1;

    void Consider(float t, const btVector3& point, const btVector3& normal, int tri) {
        if (t < 0.0f || t >= bestT) return;
        bestT = t;
        bestPoint = point;
        bestNormal = normal;
        bestTriangle = tri;
    }

    void Edge(const btVector3& a, const btVector3& b, int tri) {
        const btVector3 e = b - a;
        const float el = e.length();
        if (el < 1e-6f) return;
        Edge(a, e / el, el, tri);
    }

    // The edge from `a` along the unit `u` for `el` metres.
    void Edge(const btVector3& a, const btVector3& u, float el, int tri) {
        if (el < 1e-6f) return;
        const btVector3 m = c - a;
        const btVector3 mp = m - u * m.dot(u);
        const btVector3 dp = d - u * d.dot(u);
        const float A = dp.dot(dp);
        if (A < 1e-10f) return;
        const float B = mp.dot(dp);
        const float C = mp.dot(mp) - r * r;
        const float disc = B * B - A * C;
        if (disc < 0.0f || C < 0.0f) return;
        const float t = (-B - std::sqrt(disc)) / A;
        if (t > len) return;
        const btVector3 centre = c + d * t;
        const float s = (centre - a).dot(u);
        if (s < 0.0f || s > el) return;
        const btVector3 point = a + u * s;
        Consider(t, point, (centre - point) / r, tri);
    }

    void Corner(const btVector3& v, int tri) {
        const btVector3 m = c - v;
        const float b = m.dot(d);
        const float C = m.dot(m) - r * r;
        if (C < 0.0f || b > 0.0f) return;
        const float disc = b * b - C;
        if (disc < 0.0f) return;
        const float t = -b - std::sqrt(disc);
        if (t > len) return;
        Consider(t, v, (c + d * t - v) / r, tri);
    }

    void Triangle(const btVector3* v, int tri) {
        btVector3 wound = (v[1] - v[0]).cross(v[2] - v[0]);
        const float nl = wound.length();
        if (nl < 1e-10f) return;
        if (!Face(v, wound / nl, tri)) return;
        Edge(v[0], v[1], tri);
        Edge(v[1], v[2], tri);
        Edge(v[2], v[0], tri);
        Corner(v[0], tri);
        Corner(v[1], tri);
        Corner(v[2], tri);
    }

    // A kept triangle, its edges worked out already: only the edges the sphere can reach, and
    // only corners where two of those meet.
    void Triangle(const SweepTriangle& t) {
        const unsigned reach = Face(t, t.index);
        if (!reach) return;
        for (int i = 0; i < 3; ++i) {
            if (reach >> i & 1u) Edge(t.v[i], t.edge[i], t.edgeLength[i], t.index);
        }
        for (int i = 0; i < 3; ++i) {
            if ((reach >> i & 1u) && (reach >> ((i + 2) % 3) & 1u)) Corner(t.v[i], t.index);
        }
    }

    // The face of a triangle (`wound`: the unit normal by the winding; either side is solid).
    // True when its edges and corners may still be met first.
    bool Face(const btVector3* v, const btVector3& wound, int tri) {
        return Face(v, wound, tri, [&](const btVector3& p, float) {
            const btVector3 p0 = v[0] - p, p1 = v[1] - p, p2 = v[2] - p;
            return p0.cross(p1).dot(wound) >= 0.0f && p1.cross(p2).dot(wound) >= 0.0f && p2.cross(p0).dot(wound) >= 0.0f;
        });
    }
    // (v0 - p) x (v1 - p) . n = (p - v0) . (n x (v1 - v0)): with the edges' inward directions
    // kept, inside every edge is three dot products. Off the face, those distances also tell
    // which edges can be met: the sphere cuts the plane in a disc of at most its radius round
    // the centre's foot, which moves in a straight line, so an edge's line stays out of reach
    // while the foot is further than the radius from it on one side, at the plane's first touch
    // and at the end of the sweep. Beyond one edge so, nothing of the triangle can be met.
    // The edges (bit i: edge i) whose edges and corners are still to test; 0 for none.
    unsigned Face(const SweepTriangle& t, int tri) {
        float tFace = 0.0f;
        float out[3];
        const bool open = Face(t.v, t.wound, tri, [&](const btVector3& p, float at) {
            tFace = at;
            for (int i = 0; i < 3; ++i) out[i] = (p - t.v[i]).dot(t.inward[i]);
            return out[0] >= 0.0f && out[1] >= 0.0f && out[2] >= 0.0f;
        });
        if (!open) return 0u;
        const float span = std::min(len, bestT) - tFace;
        const float far = r + 1e-4f;  // rounding slack
        unsigned reach = 0u;
        for (int i = 0; i < 3; ++i) {
            const float end = out[i] + d.dot(t.inward[i]) * span;
            if (out[i] < -far && end < -far) return 0u;
            if (out[i] <= far || end <= far) reach |= 1u << i;
        }
        return reach;
    }
    template <typename Inside>
    bool Face(const btVector3* v, const btVector3& wound, int tri, const Inside& inside) {
        float dist = (c - v[0]).dot(wound);
        const btVector3 n = dist < 0.0f ? -wound : wound;  // toward the sphere
        dist = std::fabs(dist);
        const float approach = -d.dot(n);
        if (approach <= 0.0f && dist > r) return false;  // moving away from its plane
        // Nothing of the triangle can be touched before its plane is.
        const float tFace = dist <= r ? 0.0f : (dist - r) / approach;
        if (tFace > len || tFace >= bestT) return false;
        // Face: the sphere touches the plane with its centre over the triangle (inside every
        // edge by the winding, whichever side the sphere comes from).
        {
            const btVector3 p = c + d * tFace - n * std::min(dist, r);
            if (inside(p, tFace)) {
                Consider(tFace, p, n, tri);
                return false;  // a face hit comes before any edge or corner of the same triangle
            }
        }
        return true;
    }
};

// Earliest contact of the sweep with a box centred on the origin (half extents h), the sweep
// already in the box's frame: the ray against the box grown by r, then, where that point lies off
// the box's faces, against the rounded edges and corners there. False when the sphere starts
// touching or inside the box: the caller leaves that case to Bullet's general cast, as before.
bool SweepBox(SphereSweep& s, const btVector3& h) {
    const btVector3& c = s.c;
    const btVector3& d = s.d;
    // Already touching: the distance from the centre to the box is r or less.
    btVector3 outside(std::max(std::fabs(c.x()) - h.x(), 0.0f), std::max(std::fabs(c.y()) - h.y(), 0.0f),
                      std::max(std::fabs(c.z()) - h.z(), 0.0f));
    if (outside.length2() <= s.r * s.r) return false;
    // Slabs of the grown box.
    float tEnter = 0.0f, tExit = s.len;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        const float e = h[i] + s.r;
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(c[i]) > e) return true;
            continue;
        }
        float t0 = (-e - c[i]) / d[i], t1 = (e - c[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return true;  // misses the grown box: no hit
    }
    if (tEnter >= s.bestT) return true;
    // Which sides of the box the entry point lies beyond.
    const btVector3 p = c + d * tEnter;
    int beyond = 0;
    btVector3 corner;
    for (int i = 0; i < 3; ++i) {
        corner[i] = p[i] < 0.0f ? -h[i] : h[i];
        if (i != axis && std::fabs(p[i]) > h[i]) ++beyond;
    }
    if (axis >= 0 && beyond == 0) {
        btVector3 n(0, 0, 0);
        n[axis] = p[axis] < 0.0f ? -1.0f : 1.0f;
        s.Consider(tEnter, p - n * s.r, n, 0);
        return true;
    }
    // Off the faces (or starting inside the grown box near an edge): the rounded edges through
    // the nearest corner and the corner itself. One of them is hit first, if anything is.
    for (int i = 0; i < 3; ++i) {
        btVector3 other = corner;
        other[i] = -corner[i];
        s.Edge(corner, other, 0);
    }
    s.Corner(corner, 0);
    return true;
}

class SweepTriangles final : public btTriangleCallback {
public:
    explicit SweepTriangles(SphereSweep& s) : sweep_(s) {}
    void processTriangle(btVector3* triangle, int, int triangleIndex) override { sweep_.Triangle(triangle, triangleIndex); }

private:
    SphereSweep& sweep_;
};

// Objects whose boxes overlap the sweep. The list is reused from call to call (the physics
// runs on one thread), so the wheels' casts allocate nothing once warm.
class Candidates final : public btBroadphaseAabbCallback {
public:
    Candidates(const QueryFilter& f, std::vector<const btCollisionObject*>& found) : found(found), filter_(f) {
        found.clear();
    }
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (filter_.AcceptObject(o)) found.push_back(o);
        return true;
    }
    std::vector<const btCollisionObject*>& found;

private:
    const QueryFilter& filter_;
};

}  // namespace

bool SweepSphereFirst(btCollisionWorld& world, float radius, const btVector3& from, const btVector3& to,
                      const QueryFilter& filter, RaycastHit& hit, float& fraction, SweepCache* cache) {
    const btVector3 delta = to - from;
    const float len = delta.length();
    if (len <= 0.0f) return false;
    const btVector3 margin(radius, radius, radius);
    static std::vector<const btCollisionObject*> scratch;
    std::vector<const btCollisionObject*> list;
    list.swap(scratch);  // a query started from inside another gets its own list
    Candidates candidates(filter, list);
    world.getBroadphase()->aabbTest(MinOf(from, to) - margin, MaxOf(from, to) + margin, candidates);
    bool found = false;
    float best = len;
    for (const btCollisionObject* o : candidates.found) {
        const btCollisionShape* shape = o->getCollisionShape();
        const PhysicsActor* actor = ActorOf(o);
        const int type = shape->getShapeType();
        if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE) {
            // Swept in the shape's own frame.
            const btTransform& t = o->getWorldTransform();
            const btTransform inv = t.inverse();
            SphereSweep s;
            s.c = inv * from;
            s.d = inv.getBasis() * (delta / len);
            s.len = best;
            s.r = radius;
            s.bestT = best;
            bool answered = true;
            if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
                const btVector3 end = s.c + s.d * best;
                const btVector3 lo = MinOf(s.c, end) - margin, hi = MaxOf(s.c, end) + margin;
                if (cache && o->isStaticObject()) {
                    const SweepCache::Kept kept = cache->Around(*o, lo, hi);
                    // Once a contact is found, only what lies within the sweep up to it can come
                    // sooner: the box shrinks with it.
                    btVector3 nearLo = lo, nearHi = hi;
                    const btVector3 nearMargin = margin + btVector3(1e-3f, 1e-3f, 1e-3f);  // rounding slack
                    auto test = [&](size_t i) {
                        const float before = s.bestT;
                        s.Triangle(kept.triangles[i]);
                        if (s.bestT < before) {
                            const btVector3 at = s.c + s.d * s.bestT;
                            nearLo = MinOf(s.c, at) - nearMargin;
                            nearHi = MaxOf(s.c, at) + nearMargin;
                        }
                    };
                    // In order, in blocks: first the ones whose bounds meet the box, picked without a
                    // branch per triangle, then each of those while it still meets it.
                    constexpr size_t kBlock = 64;
                    size_t picked[kBlock];
                    for (size_t start = 0; start < kept.count; start += kBlock) {
                        const size_t stop = std::min(kept.count, start + kBlock);
                        size_t n = 0;
                        for (size_t i = start; i < stop; ++i) {
                            picked[n] = i;
                            n += static_cast<size_t>(kept.bounds[i].Overlaps(nearLo, nearHi));
                        }
                        for (size_t k = 0; k < n; ++k) {
                            if (kept.bounds[picked[k]].Overlaps(nearLo, nearHi)) test(picked[k]);
                        }
                    }
                } else {
                    SweepTriangles cb(s);
                    static_cast<const btBvhTriangleMeshShape*>(shape)->processAllTriangles(&cb, lo, hi);
                }
            } else {
                answered = SweepBox(s, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
            }
            if (answered) {
                if (s.bestTriangle < 0) continue;
                Collider* c = filter.AcceptCollider(*actor, -1);
                if (!c) continue;
                best = s.bestT;
                FillHit(hit, c, t * s.bestPoint, t.getBasis() * s.bestNormal, best,
                        type == TRIANGLE_MESH_SHAPE_PROXYTYPE ? s.bestTriangle : -1);
                found = true;
                continue;
            }
        }
        const btSphereShape sphere(radius);
        SweepCallback cb(filter, len);
        cb.m_closestHitFraction = best / len;
        btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
        a.setOrigin(from);
        b.setOrigin(to);
        btCollisionWorld::objectQuerySingle(&sphere, a, b, const_cast<btCollisionObject*>(o), shape,
                                            o->getWorldTransform(), cb, 0.0f);
        if (cb.found && cb.m_closestHitFraction * len <= best) {
            best = cb.m_closestHitFraction * len;
            hit = cb.closest;
            found = true;
        }
    }
    fraction = best / len;
    list.swap(scratch);
    return found;
}

}  // namespace engine::detail
