/*
 * Collects vertices and per-sub-mesh index lists, then copies them into a Mesh on Build. The four
 * vertex arrays run in parallel and AddVertex extends them together, so one index fits them all.
 * The flat helpers go through AddVertex and AddTriangle, and their indices land in the sub-mesh
 * chosen by the last BeginSubMesh, or in 0 if there was none.
 */
#include "engine/render/MeshBuilder.h"

namespace engine {

int MeshBuilder::AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    colors.push_back(c);
    return static_cast<int>(positions.size()) - 1;
}

void MeshBuilder::FlatTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color) {
    const Vector3 cross = Vector3::Cross(b - a, c - a);
    if (cross.sqrMagnitude() < 1e-14f) return;  // degenerate: nothing to see
    const Vector3 n = cross.normalized();
    const int i = AddVertex(a, n, {0, 0}, color);
    AddVertex(b, n, {0, 1}, color);
    AddVertex(c, n, {1, 1}, color);
    AddTriangle(i, i + 1, i + 2);
}

void MeshBuilder::FlatQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color) {
    // Summing the cross products of both halves gives one normal for the quad even when it is
    // bent, or when one half has collapsed to a line, as at a sphere's pole.
    Vector3 cross = Vector3::Cross(b - a, c - a) + Vector3::Cross(c - a, d - a);
    if (cross.sqrMagnitude() < 1e-14f) return;
    const Vector3 n = cross.normalized();
    const int i = AddVertex(a, n, {0, 0}, color);
    AddVertex(b, n, {0, 1}, color);
    AddVertex(c, n, {1, 1}, color);
    AddVertex(d, n, {1, 0}, color);
    AddTriangle(i, i + 1, i + 2);
    AddTriangle(i, i + 2, i + 3);
}

// Cross(x, y) must point to the side of z; a mirrored set of axes would turn the six faces inward.
void MeshBuilder::Box(const Vector3& c, const Vector3& x, const Vector3& y, const Vector3& z, const Color& color) {
    // Corners named by the signs of x, y, z.
    auto p = [&](int sx, int sy, int sz) { return c + x * static_cast<float>(sx) + y * static_cast<float>(sy) + z * static_cast<float>(sz); };
    FlatQuad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), color);  // back (-z)
    FlatQuad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1), color);      // front (+z)
    FlatQuad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), color);  // left (-x)
    FlatQuad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), color);      // right (+x)
    FlatQuad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), color);      // top (+y)
    FlatQuad(p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), color);  // bottom (-y)
}

void MeshBuilder::BeginSubMesh(int index) {
    if (index < 0) index = 0;
    // The list only grows: index 2 on a new builder makes three sub-meshes, with 0 and 1 left
    // empty.
    if (static_cast<size_t>(index) >= subMeshes_.size()) subMeshes_.resize(static_cast<size_t>(index) + 1);
    current_ = index;
}

// Meant for rotation, translation and uniform scale. Indices are not touched, so a mirroring
// matrix would reverse the winding.
void MeshBuilder::Transform(const Matrix4x4& m) {
    for (auto& p : positions) p = m.MultiplyPoint3x4(p);
    for (auto& n : normals) n = m.MultiplyVector(n).normalized();
}

std::shared_ptr<Mesh> MeshBuilder::Build(const std::string& name) const {
    auto mesh = std::make_shared<Mesh>();
    mesh->setName(name);
    mesh->setVertices(positions);
    mesh->setNormals(normals);
    mesh->setUv(uvs);
    mesh->setColors(colors);
    mesh->setSubMeshCount(static_cast<int>(subMeshes_.size()));
    for (size_t i = 0; i < subMeshes_.size(); ++i) mesh->SetTriangles(subMeshes_[i], static_cast<int>(i));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace engine
