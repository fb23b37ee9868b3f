#pragma once
// Inside the physics module: the Bullet objects behind colliders and bodies. Not for game code.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <memory>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

// A shape with whatever storage it points into (triangle arrays, edge info).
struct ShapeBundle {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
};

enum class ActorKind { Static, Body, Trigger, Character };

// One Bullet collision object: a rigid body (compound of its colliders), a static collider, a
// trigger volume or a character capsule.
struct PhysicsActor {
    ActorKind kind = ActorKind::Static;
    Rigidbody* body = nullptr;      // Body: its owner; Trigger: the body it follows (or null)
    Collider* collider = nullptr;   // Static, Trigger, Character: the collider
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCompoundShape> compound;      // bodies only
    std::unique_ptr<btCollisionShape> emptyShape;   // bodies without colliders
    std::vector<std::unique_ptr<ShapeBundle>> shapes;
    std::vector<Collider*> children;  // bodies: compound child i
    int layer = 0;
    unsigned version = ~0u;  // transform version last synced
    bool inWorld = false;

    btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
    // The collider a Bullet child/shape index names (compound child for bodies).
    Collider* ColliderAt(int childIndex) const {
        if (kind != ActorKind::Body) return collider;
        if (childIndex < 0 || childIndex >= static_cast<int>(children.size())) {
            return children.empty() ? nullptr : children.front();
        }
        return children[static_cast<size_t>(childIndex)];
    }
};

// World pose of a collider's shape: its object's pose with the shape's centre and rotation.
btTransform ColliderPose(const Collider& c);

inline PhysicsActor* ActorOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsActor*>(o->getUserPointer()) : nullptr;
}

}  // namespace engine::detail
