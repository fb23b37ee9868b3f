/*
 * Builds six world-space clip planes from a world-to-clip matrix, or from a camera's
 * view-projection matrix, and tests boxes against them.
 */
#include "engine/render/GeometryUtility.h"

#include "engine/render/Camera.h"

namespace engine {

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    // A visible point has x, y and z between -w and w, so each bound is row 3 plus or minus
    // another row.
    const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        const Vector3 n{raw[i].x, raw[i].y, raw[i].z};
        const float len = n.magnitude();
        planes[static_cast<size_t>(i)] = len > 0 ? Plane(n / len, raw[i].w / len) : Plane(Vector3::up, 0.0f);
    }
    return planes;
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    return CalculateFrustumPlanes(camera.viewProjectionMatrix());
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        const Vector3& n = p.normal;
        // Extents (1, 2, 3) on normal (0, 1, 0) reach 2: a centre at -1.5 passes, one at -2.5
        // fails.
        const float reach = Mathf::Abs(n.x) * b.extents.x + Mathf::Abs(n.y) * b.extents.y + Mathf::Abs(n.z) * b.extents.z;
        if (p.GetDistanceToPoint(b.center) + reach < 0.0f) return false;
    }
    return true;
}

}  // namespace engine
