#pragma once
// Helpers shared by the generators: parametric surfaces from rows of points, caps, and faces
// oriented towards a wanted side (so no generator hand-tunes winding).
#include <functional>
#include <vector>

#include "engine/render/MeshBuilder.h"

namespace engine {

using Grid = std::vector<std::vector<Vector3>>;

// Quads between consecutive rows (and around each row when closed). The whole surface is wound
// so that its faces point, on balance, along outwardHint(point). Smooth surfaces share vertices
// (normals come from SmoothSharedNormals afterwards); flat ones split them per face.
void AddSurface(MeshBuilder& b, const Grid& rows, bool closed, bool smooth, const Color& color,
                const std::function<Vector3(const Vector3&)>& outwardHint);
// A fan from centre to the ring, facing `normal`.
void AddCap(MeshBuilder& b, const std::vector<Vector3>& ring, const Vector3& centre, const Vector3& normal,
            const Color& color);
void OrientedQuad(MeshBuilder& b, const Vector3& a, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                  const Vector3& want, const Color& color);
void OrientedTriangle(MeshBuilder& b, const Vector3& a, const Vector3& p1, const Vector3& p2, const Vector3& want,
                      const Color& color);
// Normals of the vertices that smooth surfaces share; split (flat) vertices keep their own.
void SmoothSharedNormals(Mesh& mesh);

}  // namespace engine
