#pragma once
// Inside the physics module: turns Bullet's contact manifolds into trigger enter/exit and
// contact enter/stay/exit callbacks, once per pair of colliders, in a fixed order.
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {
class PhysicsWorld;
}

namespace engine::detail {

struct ContactPair {
    uint64_t key = 0;  // instance ids of the two colliders, smaller first
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    std::vector<ContactPoint> points;  // seen from a (normals point toward a)
    Vector3 impulse;                   // on a
};

struct ContactTracker {
    std::vector<ContactPair> previous;
    std::vector<ContactPair> current;

    // A collider left the world: its pairs end without callbacks.
    void Forget(const Collider* c);
    void Process(PhysicsWorld& world);
};

}  // namespace engine::detail
