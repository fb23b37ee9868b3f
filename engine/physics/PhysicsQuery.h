#pragma once
// Inside the physics module: filtered ray and sweep queries against the Bullet world, shared
// by Physics (game queries), the wheel collider and the character capsule.
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::detail {

struct QueryFilter {
    uint32_t mask = 0xFFFFFFFFu;
    bool triggers = true;
    const Rigidbody* excludeBody = nullptr;          // skip this body and what rides on it
    const btCollisionObject* excludeObject = nullptr;

    bool AcceptObject(const btCollisionObject* o) const;
    // The collider hit (a compound child for bodies), or null when the layer mask rejects it.
    Collider* AcceptCollider(const PhysicsActor& actor, int childIndex) const;
};

// First hit from `from` to `to`; hit.distance is measured from `from`.
bool RayFirst(btCollisionWorld& world, const btVector3& from, const btVector3& to, const QueryFilter& filter,
              RaycastHit& hit);
// Every hit, nearest first.
void RayAll(btCollisionWorld& world, const btVector3& from, const btVector3& to, const QueryFilter& filter,
            std::vector<RaycastHit>& hits);
// First hit of a convex shape swept from `from` to `to` (same rotation); hit.distance along the
// sweep, `fraction` of the way.
bool SweepFirst(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from, const btTransform& to,
                const QueryFilter& filter, RaycastHit& hit, float& fraction);

// A triangle of a static mesh, in the mesh's frame, with what a sphere sweep needs of it,
// worked out once when it is kept rather than at every sweep.
struct SweepTriangle {
    btVector3 v[3];
    btVector3 wound;    // unit normal by the winding
    btVector3 edge[3];    // unit direction of the edge from v[i] to v[(i + 1) % 3]
    btVector3 inward[3];  // in the plane, square to edge[i], toward the inside
    float edgeLength[3];  // m
    int index;
    bool degenerate;
    SweepTriangle(const btVector3* vertices, int triangleIndex);
};
// A kept triangle's bounds, apart from the triangle: a sweep reads every one and few triangles.
struct SweepBounds {
    float lo[3], hi[3];
    // All six comparisons, joined without branching: the outcome is hard to guess from triangle
    // to triangle, and a wrong guess costs more than the comparisons.
    bool Overlaps(const btVector3& boxLo, const btVector3& boxHi) const {
        return static_cast<bool>((hi[0] >= boxLo.x()) & (lo[0] <= boxHi.x()) & (hi[1] >= boxLo.y()) &
                                 (lo[1] <= boxHi.y()) & (hi[2] >= boxLo.z()) & (lo[2] <= boxHi.z()));
    }
};

// The triangles of the static meshes around a sweep that repeats from step to step nearby (a
// wheel's), kept so the next sweeps test them without searching the mesh's tree again. The
// region kept reaches `ahead` (the caller's travel over the next few sweeps) past the sweep's
// box; a sweep leaving it, a moved mesh or a changed world (`epoch`) fills it anew.
class SweepCache {
public:
    void Prepare(unsigned epoch, const btVector3& ahead);
    struct Kept {
        const SweepBounds* bounds;
        const SweepTriangle* triangles;
        size_t count;
    };
    // The triangles kept of `object` (a static mesh) that may touch the box lo..hi in its frame.
    Kept Around(const btCollisionObject& object, const btVector3& lo, const btVector3& hi);

private:
    struct Mesh {
        const btCollisionObject* object = nullptr;
        const btCollisionShape* shape = nullptr;
        btTransform pose = btTransform::getIdentity();
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // the region kept, in the mesh's frame
        std::vector<SweepBounds> bounds;
        std::vector<SweepTriangle> triangles;
        unsigned lastUse = 0;
        Kept kept() const { return {bounds.data(), triangles.data(), triangles.size()}; }
    };
    Mesh meshes_[2];  // a sweep over a seam of two meshes meets both
    unsigned epoch_ = 0;
    unsigned uses_ = 0;
    btVector3 ahead_{0, 0, 0};  // in the world's frame
};

// First hit of a sphere swept from `from` to `to`. Static triangle meshes and boxes are swept
// analytically (faces, edges, corners), far cheaper than Bullet's general convex cast; anything
// else, and a box the sphere starts in, goes through Bullet.
// With a cache, static meshes are searched from the triangles it keeps.
bool SweepSphereFirst(btCollisionWorld& world, float radius, const btVector3& from, const btVector3& to,
                      const QueryFilter& filter, RaycastHit& hit, float& fraction, SweepCache* cache = nullptr);

}  // namespace engine::detail
