/*
 * Stores vertex arrays and per-sub-mesh index lists; edits to them go through Touch(), which moves
 * the version that backends compare. Setting vertices updates neither normals nor bounds, so
 * callers run the Recalculate methods afterwards when they need them.
 */
#include "engine/render/Mesh.h"

namespace engine {

// version_ and gpu are left out, so the copy starts at version 1 with an empty backend slot.
Mesh::Mesh(const Mesh& other)
    : Object(),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uv_(other.uv_),
      colors_(other.colors_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_) {
    setName(other.name() + " (Instance)");
}

void Mesh::setVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    Touch();
}
void Mesh::setNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    Touch();
}
void Mesh::setUv(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Touch();
}
void Mesh::setColors(std::vector<Color> c) {
    colors_ = std::move(c);
    Touch();
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// At least one sub-mesh remains; shrinking drops the last lists and growing adds empty ones.
void Mesh::setSubMeshCount(int count) {
    subMeshes_.resize(static_cast<size_t>(count < 1 ? 1 : count));
    Touch();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    static const std::vector<int> none;
    if (subMesh < 0 || subMesh >= subMeshCount()) return none;
    return subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0) return;
    // Setting index 3 on a mesh with one sub-mesh grows it to four, with 1 and 2 left empty.
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3::zero);
    const int count = vertexCount();
    for (const auto& tris : subMeshes_) {
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
            // Skips triangles with indices outside the vertex array, which would otherwise read
            // and write out of bounds.
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            // Clockwise triangles face the viewer in our left-handed space, so b-a x c-a points out.
            const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product is left unnormalised: its length is twice the triangle's area,
            // which gives larger faces more weight.
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    }
    // Vertices with no usable triangle have a zero sum and get up as their normal.
    for (auto& v : n) v = v.sqrMagnitude() > 0.0f ? v.normalized() : Vector3::up;
    normals_ = std::move(n);
    Touch();
}

// No Touch() here, since bounds are not part of the vertex or index data.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    // Keeps one empty sub-mesh, the same minimum as setSubMeshCount.
    subMeshes_.assign(1, {});
    bounds_ = Bounds();
    Touch();
}

}  // namespace engine
