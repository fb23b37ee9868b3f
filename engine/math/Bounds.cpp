#include "engine/math/Bounds.h"

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const noexcept {
    // Slabs: the ray is inside the box between its latest entry and earliest exit over the axes.
    Vector3 lo = min(), hi = max();
    float tEnter = Mathf::NegativeInfinity;
    float tExit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis];
        float d = ray.direction[axis];
        if (d == 0.0f) {
            // Parallel to this slab: inside it or never.
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o) / d;
        float t1 = (hi[axis] - o) / d;
        if (t0 > t1) {
            float t = t0;
            t0 = t1;
            t1 = t;
        }
        tEnter = Mathf::Max(tEnter, t0);
        tExit = Mathf::Min(tExit, t1);
        if (tEnter > tExit || tExit < 0.0f) return false;
    }
    // Only a zero direction leaves every slab untouched; it "hits" where it stands.
    distance = tEnter == Mathf::NegativeInfinity ? 0.0f : tEnter;
    return true;
}

std::string Bounds::ToString() const { return "Center: " + center.ToString() + ", Extents: " + extents.ToString(); }

}  // namespace engine
