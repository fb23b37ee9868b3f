/*
 * Turns a rectangle, or a pie-shaped part of it, into triangles in a UIMesh. Both entry points
 * build their corners with MakeVertex(), which measures texture position and shader data against
 * the whole shape, so a partial fill crops the picture instead of squeezing it. Shapes with
 * nothing to show return before touching the mesh.
 */
#include "engine/ui/UIShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

Vertex2D MakeVertex(const UIDrawFrame& f, const Rect& shape, Vector2 q, const UIShapeStyle& s) {
    Vertex2D v;
    v.position = f.ToPixels(q);
    const float u = shape.width > 0 ? (q.x - shape.x) / shape.width : 0.0f;
    const float w = shape.height > 0 ? (q.y - shape.y) / shape.height : 0.0f;
    // With uv starting at 0.2 and 0.4 wide, a point halfway across the shape gets 0.4.
    v.uv = Vector2(s.uv.x + u * s.uv.width, s.uv.y + w * s.uv.height);
    v.color = s.color;
    const float hw = shape.width * 0.5f * f.sx, hh = shape.height * 0.5f * f.sy;
    const Vector2 c = shape.center();
    v.rect = Vector4((q.x - c.x) * f.sx, (q.y - c.y) * f.sy, hw, hh);
    // In pixels, at most half the shorter side: a 100 by 40 shape at scale 2 limits a radius of 60
    // to 40.
    const float radius = std::clamp(s.radius, 0.0f, std::fmin(hw, hh));
    v.params = Vector4(radius, static_cast<float>(static_cast<int>(s.shade)), s.thickness, 0.0f);
    return v;
}

float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -90 has to be lifted to 270.
    return a < 0 ? a + 360.0f : a;
}

}  // namespace

void AddShapeQuad(UIMesh& mesh, const UIDrawFrame& f, const Rect& shape, const Rect& part, const UIShapeStyle& s) {
    if (part.width <= 0 || part.height <= 0 || s.color.a <= 0.0f) return;
    mesh.Use(s.texture);
    const uint32_t a = mesh.Vertex(MakeVertex(f, shape, {part.xMin(), part.yMin()}, s));
    const uint32_t b = mesh.Vertex(MakeVertex(f, shape, {part.xMax(), part.yMin()}, s));
    const uint32_t c = mesh.Vertex(MakeVertex(f, shape, {part.xMax(), part.yMax()}, s));
    const uint32_t d = mesh.Vertex(MakeVertex(f, shape, {part.xMin(), part.yMax()}, s));
    mesh.Triangle(a, b, c);
    mesh.Triangle(a, c, d);
}

void AddShapeRadial(UIMesh& mesh, const UIDrawFrame& f, const Rect& shape, float fill, int origin, bool clockwise,
                    const UIShapeStyle& s) {
    if (fill <= 0.0f || s.color.a <= 0.0f || shape.width <= 0 || shape.height <= 0) return;
    if (fill >= 1.0f) {
        AddShapeQuad(mesh, f, shape, shape, s);
        return;
    }
    const Vector2 c = shape.center();
    const float hw = shape.width * 0.5f, hh = shape.height * 0.5f;
    const float dir = clockwise ? -1.0f : 1.0f;
    static const float kOriginAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    // Start angles for origins 0 to 3 are bottom, right, top and left, with local y up; other
    // values are clamped.
    const float a0 = kOriginAngle[std::clamp(origin, 0, 3)];
    const float sweep = fill * 360.0f;
    // Where a ray from the centre at angle a leaves the rectangle.
    auto edge = [&](float a) {
        const Vector2 d(std::cos(a * Mathf::Deg2Rad), std::sin(a * Mathf::Deg2Rad));
        // A ray along an axis never meets the sides parallel to it; the huge value avoids dividing
        // by zero and lets the other side win.
        const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
        const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
        return c + d * std::fmin(tx, ty);
    };
    std::vector<std::pair<float, Vector2>> pts = {{0.0f, edge(a0)}};
    const Vector2 corners[4] = {{hw, hh}, {-hw, hh}, {-hw, -hh}, {hw, -hh}};
    // Corners inside the sweep become fan points, as a straight chord would slice them off. On a
    // square with fill 0.25, origin 2 and clockwise, the sweep is 90 and only the top right
    // corner, at distance 45, is kept, giving two triangles.
    for (const Vector2& k : corners) {
        const float ac = std::atan2(k.y, k.x) * Mathf::Rad2Deg;
        const float dist = dir > 0 ? Wrap360(ac - a0) : Wrap360(a0 - ac);
        // Strict limits skip a corner that coincides with the start or end point, which would add
        // an empty triangle.
        if (dist > 0.0f && dist < sweep) pts.push_back({dist, c + k});
    }
    pts.push_back({sweep, edge(a0 + dir * sweep)});
    // Corners were found in a fixed order; the fan needs them by distance along the sweep.
    std::sort(pts.begin(), pts.end(), [](const auto& l, const auto& r) { return l.first < r.first; });

    // Set before the first vertex so the whole fan lands in one command.
    mesh.Use(s.texture);
    const uint32_t centre = mesh.Vertex(MakeVertex(f, shape, c, s));
    uint32_t prev = mesh.Vertex(MakeVertex(f, shape, pts[0].second, s));
    for (size_t i = 1; i < pts.size(); ++i) {
        const uint32_t next = mesh.Vertex(MakeVertex(f, shape, pts[i].second, s));
        mesh.Triangle(centre, prev, next);
        prev = next;
    }
}

}  // namespace engine
