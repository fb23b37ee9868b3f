#pragma once
// Inside the physics module: turns Bullet's contact manifolds into trigger enter/exit and
// contact enter/stay/exit callbacks, once per pair of colliders, in a fixed order.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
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
    bool resting = true;  // both sides asleep (or static): nothing about the contact changes
    std::vector<ContactPoint> points;  // seen from a (normals point toward a)
    Vector3 impulse;                   // on a
};

enum class ContactEventKind { TriggerEnter, TriggerExit, Enter, Stay, Exit };

struct ContactEvent {
    ContactEventKind kind;
    Ref<Collider> a;
    Ref<Collider> b;
    int pair = -1;  // index in `previous` (this step's pairs once Process has swapped), -1 for exits
};

// The buffers are kept between steps (a pair's slot keeps its points' capacity), so a step's
// bookkeeping allocates nothing once they have grown.
struct ContactTracker {
    std::vector<ContactPair> previous;
    std::vector<ContactPair> current;
    size_t currentCount = 0;  // slots of `current` in use during a step
    std::vector<ContactEvent> events;

    // A collider left the world: its pairs end without callbacks. Safe during callbacks: the
    // pair is cleared in place, not erased.
    void Forget(const Collider* c);
    void Process(PhysicsWorld& world);
};

}  // namespace engine::detail
