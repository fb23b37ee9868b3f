#pragma once
// Mesh: vertex positions, normals, uvs and colours with triangle lists (one per sub-mesh) and a
// bounding box. Meshes are shared assets (std::shared_ptr); a MeshFilter hands out its own copy
// on write access. Vertices stay readable and writable at run time: the GPU copy is refreshed
// lazily whenever the data changed (version() moves on every edit).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Something a graphics backend keeps for an asset (buffers, textures); freed with the asset.
struct GpuResource {
    virtual ~GpuResource() = default;
};

class Mesh : public Object {
public:
    Mesh() = default;
    // A deep copy (the GPU copy is not shared); the name gets " (Instance)".
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    void setVertices(std::vector<Vector3> v);
    const std::vector<Vector3>& normals() const { return normals_; }
    void setNormals(std::vector<Vector3> n);
    const std::vector<Vector2>& uv() const { return uv_; }
    void setUv(std::vector<Vector2> uv);
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> c);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // All sub-meshes' indices in order; setting it makes one sub-mesh.
    std::vector<int> triangles() const;
    void setTriangles(std::vector<int> t) {
        subMeshes_.assign(1, std::move(t));
        Touch();
    }
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void setSubMeshCount(int count);
    const std::vector<int>& GetTriangles(int subMesh) const;
    void SetTriangles(std::vector<int> triangles, int subMesh);

    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& b) { bounds_ = b; }

    // Area-weighted vertex normals from the triangles (shared vertices come out smooth,
    // split vertices flat).
    void RecalculateNormals();
    void RecalculateBounds();
    // Hints that the vertices change often (the GPU buffer is made for streaming).
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    // Procedural and content meshes are always readable; kept for code that asks.
    bool isReadable() const { return true; }
    void Clear();

    // Moves on whenever vertex or index data changes; backends re-upload when it differs.
    uint64_t version() const { return version_; }
    // Backend slot; owned by the mesh so it dies with it.
    mutable std::unique_ptr<GpuResource> gpu;

private:
    void Touch() { ++version_; }
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<int>> subMeshes_{1};
    Bounds bounds_;
    bool dynamic_ = false;
    uint64_t version_ = 1;
};

}  // namespace engine
