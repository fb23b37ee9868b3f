/*
 * Turns rows of points, rings and loose faces into MeshBuilder triangles that face a wanted way,
 * by comparing cross products with a given direction and reversing the order when they disagree.
 * Smooth surfaces are finished in two stages: AddSurface stores shared vertices with a zero
 * normal, and after the mesh is built SmoothSharedNormals replaces just those. Flat faces and caps
 * get their normal at once and keep it.
 */
#include "engine/render/MeshSurface.h"

namespace engine {

void AddSurface(MeshBuilder& b, const Grid& rows, bool closed, bool smooth, const Color& color,
                const std::function<Vector3(const Vector3&)>& outwardHint) {
    if (rows.size() < 2) return;
    // The first row sets the column count, so the other rows must be at least as long, and an open
    // surface needs a non-empty row because n - 1 is unsigned.
    const size_t n = rows[0].size();
    const size_t cols = closed ? n : n - 1;
    // Decide the winding once for the whole surface from the sum over its quads.
    float vote = 0.0f;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        for (size_t j = 0; j < cols; ++j) {
            const size_t k = (j + 1) % n;
            const Vector3 &a = rows[i][j], &p1 = rows[i + 1][j], &p2 = rows[i + 1][k], &p3 = rows[i][k];
            const Vector3 nrm = Vector3::Cross(p1 - a, p2 - a) + Vector3::Cross(p2 - a, p3 - a);
            // Larger quads count for more, since the cross product grows with area, so a few odd
            // or collapsed quads don't turn the whole surface.
            vote += Vector3::Dot(nrm, outwardHint((a + p2) * 0.5f));
        }
    }
    const bool flip = vote < 0.0f;
    if (!smooth) {
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            for (size_t j = 0; j < cols; ++j) {
                const size_t k = (j + 1) % n;
                if (flip) b.FlatQuad(rows[i][k], rows[i + 1][k], rows[i + 1][j], rows[i][j], color);
                else b.FlatQuad(rows[i][j], rows[i + 1][j], rows[i + 1][k], rows[i][k], color);
            }
        }
        return;
    }
    std::vector<std::vector<int>> idx(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < n; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(n);
            const float v = static_cast<float>(i) / static_cast<float>(rows.size() - 1);
            // The zero normal is the mark that SmoothSharedNormals looks for; a real normal here
            // would be left as it is.
            idx[i].push_back(b.AddVertex(rows[i][j], Vector3::zero, {u, v}, color));
        }
    }
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        for (size_t j = 0; j < cols; ++j) {
            const size_t k = (j + 1) % n;
            const int a = idx[i][j], p1 = idx[i + 1][j], p2 = idx[i + 1][k], p3 = idx[i][k];
            if (flip) {
                // Both windings split the quad along a-p2, so flipping doesn't change the shape of
                // a bent quad.
                b.AddTriangle(a, p2, p1);
                b.AddTriangle(a, p3, p2);
            } else {
                b.AddTriangle(a, p1, p2);
                b.AddTriangle(a, p2, p3);
            }
        }
    }
}

void AddCap(MeshBuilder& b, const std::vector<Vector3>& ring, const Vector3& centre, const Vector3& normal,
            const Color& color) {
    // Each triangle is turned on its own, so the ring may run either way round. Ring points that
    // coincide give triangles that FlatTriangle drops.
    for (size_t j = 0; j < ring.size(); ++j) {
        OrientedTriangle(b, centre, ring[j], ring[(j + 1) % ring.size()], normal, color);
    }
}

void OrientedQuad(MeshBuilder& b, const Vector3& a, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                  const Vector3& want, const Color& color) {
    const Vector3 n = Vector3::Cross(p1 - a, p2 - a) + Vector3::Cross(p2 - a, p3 - a);
    // Only the sign counts, so want need not be unit length; a result of 0 keeps the given order.
    if (Vector3::Dot(n, want) < 0.0f) b.FlatQuad(p3, p2, p1, a, color);
    else b.FlatQuad(a, p1, p2, p3, color);
}

void OrientedTriangle(MeshBuilder& b, const Vector3& a, const Vector3& p1, const Vector3& p2, const Vector3& want,
                      const Color& color) {
    if (Vector3::Dot(Vector3::Cross(p1 - a, p2 - a), want) < 0.0f) b.FlatTriangle(a, p2, p1, color);
    else b.FlatTriangle(a, p1, p2, color);
}

void SmoothSharedNormals(Mesh& mesh) {
    // Flat faces already carry their normals; only the shared vertices (marked with a zero
    // normal by AddSurface) are recomputed, area-weighted.
    std::vector<Vector3> normals = mesh.normals();
    std::vector<Vector3> sum(normals.size(), Vector3::zero);
    const auto& v = mesh.vertices();
    const std::vector<int> tris = mesh.triangles();
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const int a = tris[i], p1 = tris[i + 1], p2 = tris[i + 2];
        // Left unnormalized: its length is twice the triangle's area, which gives the weighting,
        // and collapsed triangles add nothing.
        const Vector3 face = Vector3::Cross(v[p1] - v[a], v[p2] - v[a]);
        sum[a] += face;
        sum[p1] += face;
        sum[p2] += face;
    }
    for (size_t i = 0; i < normals.size(); ++i) {
        // The up vector covers vertices without a triangle of any area, which would otherwise keep
        // a zero normal.
        if (normals[i].sqrMagnitude() == 0.0f) normals[i] = sum[i].sqrMagnitude() > 0.0f ? sum[i].normalized() : Vector3::up;
    }
    mesh.setNormals(std::move(normals));
}

}  // namespace engine
