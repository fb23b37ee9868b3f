#pragma once
// Physics: world-wide settings and queries (ray casts, sphere casts, overlaps). Distances in
// metres; a maximum distance of infinity means "as far as the world goes" (100 km).
#include <limits>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/math/Geometry.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr uint32_t DefaultRaycastLayers = 0xFFFFFFFBu;  // all but "Ignore Raycast"
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

    static Vector3 gravity();
    static void setGravity(const Vector3& g);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);

    // First hit along the ray.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; the first collider it touches.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius,
                                                uint32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
