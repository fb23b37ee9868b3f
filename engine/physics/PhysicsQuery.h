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

// First hit of a sphere swept from `from` to `to`. Static triangle meshes and boxes are swept
// analytically (faces, edges, corners), far cheaper than Bullet's general convex cast; anything
// else, and a box the sphere starts in, goes through Bullet.
bool SweepSphereFirst(btCollisionWorld& world, float radius, const btVector3& from, const btVector3& to,
                      const QueryFilter& filter, RaycastHit& hit, float& fraction);

}  // namespace engine::detail
