#pragma once
// An axis-aligned bounding box, stored as centre and half-size.
#include <string>

#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    constexpr Bounds() noexcept = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size) noexcept : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const noexcept { return extents * 2.0f; }
    constexpr void setSize(const Vector3& v) noexcept { extents = v * 0.5f; }
    constexpr Vector3 min() const noexcept { return center - extents; }
    constexpr Vector3 max() const noexcept { return center + extents; }
    // Moving one corner keeps the opposite one where it is.
    constexpr void setMin(const Vector3& v) noexcept { SetMinMax(v, max()); }
    constexpr void setMax(const Vector3& v) noexcept { SetMinMax(min(), v); }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) noexcept {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Grows the box just enough to hold the point or the other box.
    constexpr void Encapsulate(const Vector3& point) noexcept {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    constexpr void Encapsulate(const Bounds& other) noexcept {
        Encapsulate(other.center - other.extents);
        Encapsulate(other.center + other.extents);
    }
    // Grows the size (not the extents) by amount on every axis.
    constexpr void Expand(float amount) noexcept { extents += Vector3(amount, amount, amount) * 0.5f; }
    constexpr void Expand(const Vector3& amount) noexcept { extents += amount * 0.5f; }

    // Faces count as inside.
    constexpr bool Contains(const Vector3& p) const noexcept {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Touching boxes intersect.
    constexpr bool Intersects(const Bounds& o) const noexcept {
        Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
        return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
    }
    // The point itself when inside.
    constexpr Vector3 ClosestPoint(const Vector3& p) const noexcept {
        return Vector3::Min(Vector3::Max(p, min()), max());
    }
    // Squared distance from the point to the box; 0 inside.
    constexpr float SqrDistance(const Vector3& p) const noexcept { return (ClosestPoint(p) - p).sqrMagnitude(); }
    // True when the ray meets the box ahead of its origin; distance is where it enters. A ray
    // starting inside gives a negative distance (where it would have entered).
    bool IntersectRay(const Ray& ray, float& distance) const noexcept;
    bool IntersectRay(const Ray& ray) const noexcept {
        float ignored = 0.0f;
        return IntersectRay(ray, ignored);
    }

    // "Center: (x, y, z), Extents: (x, y, z)"
    std::string ToString() const;
};

// Approximate, through Vector3's rule.
constexpr bool operator==(const Bounds& a, const Bounds& b) noexcept {
    return a.center == b.center && a.extents == b.extents;
}
constexpr bool operator!=(const Bounds& a, const Bounds& b) noexcept { return !(a == b); }

// The world-space box around a local box moved by m (any affine matrix): the smallest
// axis-aligned box holding all eight transformed corners.
constexpr Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) noexcept {
    Bounds out;
    out.center = m.MultiplyPoint3x4(local.center);
    const Vector3& e = local.extents;
    out.extents = {Mathf::Abs(m(0, 0)) * e.x + Mathf::Abs(m(0, 1)) * e.y + Mathf::Abs(m(0, 2)) * e.z,
                   Mathf::Abs(m(1, 0)) * e.x + Mathf::Abs(m(1, 1)) * e.y + Mathf::Abs(m(1, 2)) * e.z,
                   Mathf::Abs(m(2, 0)) * e.x + Mathf::Abs(m(2, 1)) * e.y + Mathf::Abs(m(2, 2)) * e.z};
    return out;
}

}  // namespace engine
