/*
 * Intersects rays with planes and formats rays, planes and rectangles as text.
 */
#include "engine/math/Geometry.h"

#include <cstdio>

namespace engine {

std::string Ray::ToString() const { return "Origin: " + origin.ToString() + ", Dir: " + direction.ToString(); }

// Solves Dot(normal, origin + direction * enter) + distance == 0 for enter. From height 5 straight
// down onto the ground plane, toPlane is -5 and along is -1, so enter is 5. An origin exactly on
// the plane gives 0 and returns false.
bool Plane::Raycast(const Ray& ray, float& enter) const noexcept {
    float along = Vector3::Dot(ray.direction, normal);
    float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}

std::string Plane::ToString() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(distance));
    return "(normal:" + normal.ToString() + ", distance:" + buffer + ")";
}

std::string Rect::ToString() const {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", static_cast<double>(x),
                  static_cast<double>(y), static_cast<double>(width), static_cast<double>(height));
    return buffer;
}

}  // namespace engine
