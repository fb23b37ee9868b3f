#pragma once
// Accumulates vertices and triangles for the procedural mesh generators. Triangles are clockwise
// seen from their front (our left-handed convention); the flat helpers split vertices so each
// face gets its own normal, which gives the low-poly look.
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

class MeshBuilder {
public:
    int AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c);
    void AddTriangle(int a, int b, int c) { Indices().insert(Indices().end(), {a, b, c}); }
    // One flat face: a, b, c (and d) clockwise from the front.
    void FlatTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color);
    void FlatQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color);
    // A box (any orientation) given its centre, half axes and colour; all faces flat.
    void Box(const Vector3& center, const Vector3& halfX, const Vector3& halfY, const Vector3& halfZ, const Color& color);
    // Later triangles go to this sub-mesh.
    void BeginSubMesh(int index);
    // Moves every vertex added so far by m (position and normal).
    void Transform(const Matrix4x4& m);

    std::shared_ptr<Mesh> Build(const std::string& name) const;

    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;

private:
    std::vector<int>& Indices() { return subMeshes_[static_cast<size_t>(current_)]; }
    std::vector<std::vector<int>> subMeshes_{1};
    int current_ = 0;
};

}  // namespace engine
