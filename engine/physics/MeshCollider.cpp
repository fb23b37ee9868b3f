/*
 * Turns a triangle mesh into a Bullet shape: a convex hull of its vertices, or a triangle mesh
 * with a bounding-volume tree. The setters store a value and call ShapeChanged, while BuildShape
 * and volume both fetch the mesh through ResolveMesh. Scale is multiplied into the vertices in
 * both, not set on the Bullet shape.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// A function-local static is constructed on first use, so the hook can be registered whatever the
// order of static initialisation.
MeshCollider::MeshSource& Source() {
    static MeshCollider::MeshSource source;
    return source;
}
}  // namespace

void MeshCollider::SetMeshSource(MeshSource source) { Source() = std::move(source); }

void MeshCollider::setSharedMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}

// A mesh set on the collider wins over the hook. The hook's answer is not cached; it is asked
// again on each call.
std::shared_ptr<const TriangleMesh> MeshCollider::ResolveMesh() const {
    if (mesh_) return mesh_;
    if (Source()) return Source()(gameObject());
    return nullptr;
}

std::unique_ptr<detail::ShapeBundle> MeshCollider::BuildShape(const Vector3& scale) const {
    const auto mesh = ResolveMesh();
    if (!mesh || mesh->vertices.empty() || mesh->indices.size() < 3) return nullptr;
    auto b = std::make_unique<detail::ShapeBundle>();
    // A body's collider must be convex; a concave mesh on a body uses its hull.
    const bool onBody = attachedRigidbody() != nullptr && !isTrigger();
    if (convex_ || onBody || isTrigger()) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounding box update, which recalcLocalAabb then does once for
        // all points.
        for (const Vector3& v : mesh->vertices) hull->addPoint(bt::ToBt(Vector3::Scale(v, scale)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        b->shape = std::move(hull);
        return b;
    }
    // Bullet's vertex array points into these vectors and does not copy them, so they live in the
    // bundle and must not be resized once it is built.
    b->vertices.reserve(mesh->vertices.size() * 3);
    for (const Vector3& v : mesh->vertices) {
        const Vector3 s = Vector3::Scale(v, scale);
        b->vertices.push_back(s.x);
        b->vertices.push_back(s.y);
        b->vertices.push_back(s.z);
    }
    const int vertexCount = static_cast<int>(mesh->vertices.size());
    b->indices.reserve(mesh->indices.size());
    // Testing i + 2 drops an incomplete last triangle: 7 indices give two triangles and the
    // seventh is ignored.
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const int a = mesh->indices[i], c = mesh->indices[i + 1], d = mesh->indices[i + 2];
        if (a < 0 || c < 0 || d < 0 || a >= vertexCount || c >= vertexCount || d >= vertexCount) continue;
        b->indices.push_back(a);
        b->indices.push_back(c);
        b->indices.push_back(d);
    }
    if (b->indices.empty()) return nullptr;
    b->triangles = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(b->indices.size() / 3), b->indices.data(), static_cast<int>(3 * sizeof(int)), vertexCount,
        b->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(b->triangles.get(), true, true);
    b->edgeInfo = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), b->edgeInfo.get());
    b->shape = std::move(shape);
    return b;
}

// Volume of the scaled vertices' bounding box, not of the mesh itself. A flat 2 x 1 x 0 mesh gives
// 1e-6, while a missing or empty one gives 0.
float MeshCollider::volume(const Vector3& scale) const {
    const auto mesh = ResolveMesh();
    if (!mesh || mesh->vertices.empty()) return 0.0f;
    Vector3 mn = Vector3::Scale(mesh->vertices.front(), scale), mx = mn;
    for (const Vector3& v : mesh->vertices) {
        const Vector3 s = Vector3::Scale(v, scale);
        mn = Vector3::Min(mn, s);
        mx = Vector3::Max(mx, s);
    }
    const Vector3 d = mx - mn;
    return std::max(1e-6f, d.x * d.y * d.z);
}

}  // namespace engine
