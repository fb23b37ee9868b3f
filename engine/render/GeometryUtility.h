#pragma once
// Frustum planes and the box-in-frustum test behind Renderer::isVisible.
#include <array>

#include "engine/math/Bounds.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

class Camera;

class GeometryUtility {
public:
    // Left, right, bottom, top, near, far; normals point into the frustum.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToClip);
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    // True unless the box lies wholly outside one plane (conservative near the corners).
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
};

}  // namespace engine
