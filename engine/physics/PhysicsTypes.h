#pragma once
// Value types shared by the physics components and queries: force modes, materials, contact and
// ray-cast records, and the tuning records that scene data fills (springs, friction curves).
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
SKY_ENUM(ForceMode, {"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3})

// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };
SKY_ENUM(QueryTriggerInteraction, {"UseGlobal", 0}, {"Ignore", 1}, {"Collide", 2})

// Continuous modes sweep fast bodies so they cannot pass through thin colliders in one step.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
SKY_ENUM(CollisionDetectionMode, {"Discrete", 0}, {"Continuous", 1}, {"ContinuousDynamic", 2},
         {"ContinuousSpeculative", 3})

// Freeze flags of a rigid body, combinable.
enum RigidbodyConstraints : int {
    RigidbodyConstraintsNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

// Surface response of a collider. Bullet knows one friction coefficient per object: the dynamic
// one is used, and two touching objects combine by averaging (friction and bounciness alike).
struct PhysicMaterial {
    float dynamicFriction = 0.6f;  // dimensionless
    float staticFriction = 0.6f;   // dimensionless (kept for scene data; Bullet uses the dynamic one)
    float bounciness = 0.0f;       // 0 (no bounce) .. 1 (elastic)
};

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // world space, pointing from the other collider toward this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0.0f;  // negative when penetrating, metres
};

// What OnCollisionEnter/Stay/Exit receive: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its body, if any
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts;
    Vector3 impulse;           // total impulse of the contact this step, N s, toward this collider
    Vector3 relativeVelocity;  // velocity of this side relative to the other, m/s

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    int triangleIndex = -1;  // for hits on triangle meshes
};

// A vector that is either set or left to the engine (a body's centre of mass).
struct OptionalVector3 {
    bool set = false;
    Vector3 value;
};

// A spring on a joint axis or a wheel's suspension.
struct JointSpring {
    float spring = 0.0f;          // N/m (suspension) or N m/rad (hinge)
    float damper = 0.0f;          // N s/m (suspension) or N m s/rad (hinge)
    float targetPosition = 0.0f;  // suspension: 0 (extended) .. 1 (compressed); hinge: degrees
};

// Angle limits of a hinge.
struct JointLimits {
    float min = 0.0f;         // degrees
    float max = 0.0f;         // degrees
    float bounciness = 0.0f;  // 0 .. 1
};

}  // namespace engine
