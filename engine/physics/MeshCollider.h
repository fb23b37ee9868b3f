#pragma once
// MeshCollider: a triangle mesh. Static meshes (no body above) keep every triangle, with
// internal-edge correction so bodies and wheels glide over the seams; on a body the mesh must be
// convex (its hull is used). Replacing or changing the mesh rebuilds the shape.
//
// Where the triangles come from: `sharedMesh` when set; otherwise the mesh source hook, which
// the render module registers so a collider picks up the mesh of its object's mesh filter.
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Vertices and triangle indices (three per triangle), in the object's local space.
struct TriangleMesh {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

class MeshCollider final : public Collider {
public:
    using MeshSource = std::function<std::shared_ptr<const TriangleMesh>(const GameObject&)>;
    // Set once by the module that owns meshes (render); null for none.
    static void SetMeshSource(MeshSource source);

    const std::shared_ptr<const TriangleMesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<const TriangleMesh> mesh);
    // The mesh's triangles were edited in place (denting): rebuild.
    void MeshChanged() { ShapeChanged(); }
    bool convex() const { return convex_; }
    void setConvex(bool convex);

    std::unique_ptr<detail::ShapeBundle> BuildShape(const Vector3& scale) const override;
    float volume(const Vector3& scale) const override;

private:
    friend struct ColliderFields;
    std::shared_ptr<const TriangleMesh> ResolveMesh() const;
    std::shared_ptr<const TriangleMesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
