#pragma once
// PhysicsWorld: the engine module that holds the Bullet world. One physics step, in order:
//   1. apply pending structure changes (bodies, colliders, joints added, removed or reshaped)
//   2. sync what game code moved: teleported transforms, kinematic targets, layer changes
//   3. wheel colliders: cast, suspension and tyre forces with their sub-steps
//   4. drag, then one Bullet step of exactly dt (no Bullet sub-stepping); continuous-mode
//      bodies are then stopped at the first thing their step would have passed through
//   5. write body poses back to their transforms
//   6. joint breaking, then trigger enter/exit and contact enter/stay/exit callbacks, once per
//      pair of colliders, in a fixed order
// Single-threaded and ordered by registration everywhere, so a run replays bit for bit.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

namespace detail {
struct PhysicsActor;
struct ContactTracker;
}  // namespace detail
class CharacterController;
class Collider;
class Joint;
class Rigidbody;
class WheelCollider;

class PhysicsWorld final : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The engine's physics world, added with defaults when the engine has none.
    static PhysicsWorld& Get();
    // The engine's physics world if there is one (no engine, or none added: null).
    static PhysicsWorld* Find();

    void PhysicsStep(float dt) override;

    Vector3 gravity() const { return gravity_; }
    void setGravity(const Vector3& g);
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    // Pairs of colliders that never touch each other.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(const Collider* a, const Collider* b) const;
    bool IsIgnored(const detail::PhysicsActor& a, const detail::PhysicsActor& b) const;

    // Applies pending structure changes now (queries call it; the step does too).
    void Refresh();
    btDiscreteDynamicsWorld& bullet() { return *world_; }
    // Seconds of the last step (0 before the first).
    float lastStepLength() const { return lastDt_; }
    // Changes whenever an object leaves a world (or a world comes or goes): what a query kept of
    // an object is stale then.
    static unsigned shapeEpoch() { return shapeEpoch_; }
    // Collision mask of a layer in Bullet's filter terms.
    static int FilterGroup(int layer) { return static_cast<int>(1u << (layer & 31)); }
    static int FilterMask(int layer);

    // --- registration, called by the physics components ---
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);  // mass, centre of mass, flags
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);  // shape, trigger flag
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    void WheelsChanged(Rigidbody* body);

    // The nearest live Rigidbody on the collider's object or above it.
    Rigidbody* FindOwner(const Collider& collider) const;
    detail::PhysicsActor* BodyActor(const Rigidbody& body) const;
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }

private:
    friend struct detail::ContactTracker;
    void RebuildCollider(Collider& c);
    void RebuildBody(Rigidbody& body);
    void DestroyOwnActor(Collider& c);
    void DropActor(detail::PhysicsActor* actor);
    void AddToWorld(detail::PhysicsActor& actor);
    void RemoveFromWorld(detail::PhysicsActor& actor);
    void UpdateMassProperties(Rigidbody& body);
    void SyncFromTransforms();
    void FollowMovedParts(Rigidbody& body);
    void ApplyDrag(float dt);
    void WriteBack();
    void StepWheels(float dt);
    void RememberFastBodies();
    void ClampFastBodies();
    void MarkBodyTree(Rigidbody& body);
    void UnlinkFromOwner(Collider& c);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> sphereBox_, boxSphere_, clippedBox_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<detail::ContactTracker> contacts_;

    Vector3 gravity_ = Vector3(0.0f, -9.81f, 0.0f);
    bool queriesHitTriggers_ = true;
    float lastDt_ = 0.0f;
    static inline unsigned shapeEpoch_ = 1;
    unsigned nextSeq_ = 1;

    std::vector<std::unique_ptr<detail::PhysicsActor>> actors_;  // every live actor, in creation order
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Joint*> joints_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Collider*> dirtyColliders_;
    std::vector<Rigidbody*> dirtyBodies_;
    bool structureDirty_ = false;
    uint64_t parentingSeen_ = ~uint64_t{0};  // Transform::parentingVersion at the last reparent check
    uint64_t layersSeen_ = ~uint64_t{0};     // GameObject::layerVersion at the last layer check
    std::set<std::pair<int, int>> ignored_;  // instance ids, smaller first
    struct FastBody {
        Rigidbody* body;
        btVector3 from;
    };
    std::vector<FastBody> fastBodies_;  // continuous-mode bodies and where they started the step
};

}  // namespace engine
