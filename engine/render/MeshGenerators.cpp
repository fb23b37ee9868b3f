/*
 * Builds each shape as rows of points around or along an axis, or as single faces, and hands them
 * to a local MeshBuilder. AddSurface and the Oriented helpers settle which way faces point, so the
 * code here only supplies an outward direction. Shapes with smooth sides pass through Finish,
 * which turns them to the wanted axis, builds the mesh and then fills in the shared normals. Box,
 * Plane and Ramp have their normals already and call Build directly.
 */
#include "engine/render/MeshGenerators.h"

#include <cmath>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshSurface.h"

namespace engine {

namespace {

constexpr float kTau = 6.28318530718f;

// Shapes are built along y; these turn y into the requested axis without mirroring.
Matrix4x4 AxisMatrix(MeshAxis axis) {
    // Columns are the images of x, y and z (cyclic, so nothing is mirrored).
    if (axis == MeshAxis::X) return Matrix4x4({0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1});
    // Here x goes to y, y to z and z to x, so the top of a shape ends up at +z.
    if (axis == MeshAxis::Z) return Matrix4x4({0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1});
    return Matrix4x4::identity;
}

// Points straight away from the y axis, so it only suits shapes that have not been turned by
// Finish yet.
Vector3 AxisHint(const Vector3& p) { return {p.x, 0.0f, p.z}; }

// Smoothing comes last because it works on the built mesh, and it needs the zero normals left by
// AddSurface to pass through Transform still zero.
std::shared_ptr<Mesh> Finish(MeshBuilder& b, const std::string& name, MeshAxis axis, bool smooth) {
    b.Transform(AxisMatrix(axis));
    auto mesh = b.Build(name);
    if (smooth) SmoothSharedNormals(*mesh);
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> MeshGenerators::Box(const Vector3& size, const Color& color) {
    MeshBuilder b;
    b.Box(Vector3::zero, {size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, {0, 0, size.z * 0.5f}, color);
    return b.Build("Box");
}

std::shared_ptr<Mesh> MeshGenerators::Cylinder(float radius, float height, int segments, bool smooth, MeshAxis axis,
                                               float radiusTop, const Color& color) {
    segments = segments < 3 ? 3 : segments;
    // Only a negative value means "same as radius"; 0 is kept and makes a cone.
    if (radiusTop < 0.0f) radiusTop = radius;
    MeshBuilder b;
    // Each ring lists its points once, without repeating the first, because the closed surface
    // joins the last column back to it.
    Grid rows(2);
    for (int j = 0; j < segments; ++j) {
        const float a = kTau * static_cast<float>(j) / static_cast<float>(segments);
        rows[0].push_back({std::cos(a) * radius, -height * 0.5f, std::sin(a) * radius});
        rows[1].push_back({std::cos(a) * radiusTop, height * 0.5f, std::sin(a) * radiusTop});
    }
    AddSurface(b, rows, true, smooth, color, AxisHint);
    AddCap(b, rows[0], {0, -height * 0.5f, 0}, Vector3::down, color);
    // A cone's top ring is a single point, so there is nothing to cap. Caps have their own flat
    // vertices, which keeps the rim sharp even when the side is smooth.
    if (radiusTop > 0.0f) AddCap(b, rows[1], {0, height * 0.5f, 0}, Vector3::up, color);
    return Finish(b, "Cylinder", axis, smooth);
}

std::shared_ptr<Mesh> MeshGenerators::Sphere(float radius, int segments, int rings, bool smooth, const Color& color) {
    segments = segments < 3 ? 3 : segments;
    rings = rings < 2 ? 2 : rings;
    MeshBuilder b;
    Grid rows;
    for (int i = 0; i <= rings; ++i) {
        // Runs from -90 to +90 degrees, so 2 rings give rows at -90, 0 and 90. The first and last
        // rows shrink to the poles and close the sphere without caps.
        const float phi = Mathf::PI * static_cast<float>(i) / static_cast<float>(rings) - Mathf::PI * 0.5f;
        std::vector<Vector3> row;
        for (int j = 0; j < segments; ++j) {
            const float a = kTau * static_cast<float>(j) / static_cast<float>(segments);
            row.push_back(Vector3(std::cos(a) * std::cos(phi), std::sin(phi), std::sin(a) * std::cos(phi)) * radius);
        }
        rows.push_back(std::move(row));
    }
    AddSurface(b, rows, true, smooth, color, [](const Vector3& p) { return p; });
    return Finish(b, "Sphere", MeshAxis::Y, smooth);
}

std::shared_ptr<Mesh> MeshGenerators::Capsule(float radius, float height, int segments, MeshAxis axis, const Color& color) {
    segments = segments < 4 ? 4 : segments;
    // Half the length of the straight part. A height below twice the radius gives 0, and the
    // result is a full sphere taller than asked.
    const float half = Mathf::Max(height * 0.5f - radius, 0.0f);
    const int cap = Mathf::Max(2, segments / 4);
    MeshBuilder b;
    Grid rows;
    for (int i = 0; i <= 2 * cap + 1; ++i) {
        // Bottom half-sphere rings 0..cap, top half-sphere rings cap+1..2cap+1.
        const bool top = i > cap;
        // The equator is used twice, once at each end of the straight part. With 16 segments cap
        // is 4, and rows 4 and 5 both get k = 4 and phi = 0, but at -half and +half; the quads
        // between them form the wall.
        const int k = top ? i - 1 : i;
        const float phi = Mathf::PI * static_cast<float>(k) / static_cast<float>(2 * cap) - Mathf::PI * 0.5f;
        const float cy = top ? half : -half;
        std::vector<Vector3> row;
        for (int j = 0; j < segments; ++j) {
            const float a = kTau * static_cast<float>(j) / static_cast<float>(segments);
            row.push_back({std::cos(a) * std::cos(phi) * radius, cy + std::sin(phi) * radius, std::sin(a) * std::cos(phi) * radius});
        }
        rows.push_back(std::move(row));
    }
    AddSurface(b, rows, true, true, color, [half](const Vector3& p) {
        // Outward from the nearest point of the core line: with half = 1, a point at y = 0.4 gives
        // a level direction and one at y = 1.5 gives y = 0.5.
        return p - Vector3(0, Mathf::Clamp(p.y, -half, half), 0);
    });
    return Finish(b, "Capsule", axis, true);
}

std::shared_ptr<Mesh> MeshGenerators::Plane(float width, float depth, int subdivisions, const Color& color) {
    const int n = subdivisions < 1 ? 1 : subdivisions;
    MeshBuilder b;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(n), v = static_cast<float>(i) / static_cast<float>(n);
            b.AddVertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::up, {u, v}, color);
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // c is the vertex one row further along +z. With n = 2 a row has 3 vertices, so cell i
            // = 1, j = 0 has a = 3 and c = 6, giving triangles 3, 6, 7 and 3, 7, 4.
            const int a = i * (n + 1) + j, c = a + n + 1;
            b.AddTriangle(a, c, c + 1);
            b.AddTriangle(a, c + 1, a + 1);
        }
    }
    return b.Build("Plane");
}

std::shared_ptr<Mesh> MeshGenerators::Ramp(float width, float length, float height, const Color& color) {
    MeshBuilder b;
    const float x = width * 0.5f, z = length * 0.5f;
    const Vector3 bl{-x, 0, -z}, br{x, 0, -z}, fl{-x, 0, z}, fr{x, 0, z}, tl{-x, height, z}, tr{x, height, z};
    // Perpendicular to the rise (0, height, length) and pointing up. The low end needs no face
    // because its height is 0.
    OrientedQuad(b, bl, tl, tr, br, Vector3(0, length, -height), color);  // the slope
    OrientedQuad(b, fl, tl, tr, fr, Vector3::forward, color);             // the drop at the top end
    OrientedQuad(b, bl, fl, fr, br, Vector3::down, color);
    OrientedTriangle(b, bl, fl, tl, Vector3::left, color);
    OrientedTriangle(b, br, fr, tr, Vector3::right, color);
    return b.Build("Ramp");
}

std::shared_ptr<Mesh> MeshGenerators::Loft(const std::vector<LoftSection>& sections, int sides, float roundness,
                                           bool smooth, const Color& color) {
    sides = sides < 3 ? 3 : sides;
    // Exponent applied to cosine and sine: roundness 2 gives 1, an ellipse; 4 gives 0.5, which
    // moves the 45 degree point from 0.71 to 0.84 of the half size, towards the corner.
    const float e = 2.0f / Mathf::Max(roundness, 0.5f);
    MeshBuilder b;
    Grid rows;
    std::vector<Vector3> centres;
    for (const auto& s : sections) {
        std::vector<Vector3> row;
        for (int j = 0; j < sides; ++j) {
            // Start at the top so an even side count keeps the body symmetric left to right.
            const float a = kTau * static_cast<float>(j) / static_cast<float>(sides) + Mathf::PI * 0.5f;
            const float c = std::cos(a), sn = std::sin(a);
            // The power is taken of the absolute value and the sign put back, since a negative
            // base with a fractional exponent gives NaN.
            const float px = Mathf::Sign(c) * std::pow(Mathf::Abs(c), e) * s.width * 0.5f;
            const float py = Mathf::Sign(sn) * std::pow(Mathf::Abs(sn), e) * s.height * 0.5f;
            row.push_back({px, s.y + py, s.z});
        }
        rows.push_back(std::move(row));
        centres.push_back({0, s.y, s.z});
    }
    // One section has no surface and no end direction, so the mesh comes back empty; the code
    // below reads centres[1].
    if (rows.size() < 2) return b.Build("Loft");
    AddSurface(b, rows, true, smooth, color, [&](const Vector3& p) {
        // Outward from the nearest section centre.
        size_t best = 0;
        for (size_t i = 1; i < centres.size(); ++i) {
            if (Mathf::Abs(centres[i].z - p.z) < Mathf::Abs(centres[best].z - p.z)) best = i;
        }
        return Vector3(p.x, p.y - centres[best].y, 0.0f);
    });
    // Each cap faces away from the neighbouring section, so the sections may run towards +z or -z.
    const Vector3 dirStart = (centres.front() - centres[1]).normalized();
    const Vector3 dirEnd = (centres.back() - centres[centres.size() - 2]).normalized();
    AddCap(b, rows.front(), centres.front(), dirStart, color);
    AddCap(b, rows.back(), centres.back(), dirEnd, color);
    return Finish(b, "Loft", MeshAxis::Y, smooth);
}

}  // namespace engine
