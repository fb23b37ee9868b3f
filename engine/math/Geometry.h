#pragma once
// Rays, planes and 2D rectangles.
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward;  // unit length when built through the constructor

    constexpr Ray() noexcept = default;
    // Normalises direction.
    Ray(const Vector3& origin_, const Vector3& direction_) noexcept
        : origin(origin_), direction(direction_.normalized()) {}

    constexpr Vector3 GetPoint(float distance) const noexcept { return origin + direction * distance; }

    // "Origin: (x, y, z), Dir: (x, y, z)"
    std::string ToString() const;
};

// The points p with Dot(normal, p) + distance == 0.
struct Plane {
    Vector3 normal = Vector3::up;
    float distance = 0.0f;

    constexpr Plane() noexcept = default;
    // Normalises inNormal; the plane passes through inPoint.
    Plane(const Vector3& inNormal, const Vector3& inPoint) noexcept
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    Plane(const Vector3& inNormal, float d) noexcept : normal(inNormal.normalized()), distance(d) {}
    // Through three points; the normal follows Cross(b - a, c - a).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c) noexcept
        : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

    // Signed: positive on the side the normal points to.
    constexpr float GetDistanceToPoint(const Vector3& point) const noexcept {
        return Vector3::Dot(normal, point) + distance;
    }
    // True on the side the normal points to.
    constexpr bool GetSide(const Vector3& point) const noexcept { return GetDistanceToPoint(point) > 0.0f; }
    constexpr bool SameSide(const Vector3& a, const Vector3& b) const noexcept { return GetSide(a) == GetSide(b); }
    constexpr Vector3 ClosestPointOnPlane(const Vector3& point) const noexcept {
        return point - normal * GetDistanceToPoint(point);
    }
    constexpr Plane flipped() const noexcept { return Plane(-normal, -distance, 0); }
    constexpr void Flip() noexcept { *this = flipped(); }
    // True when the ray meets the plane in front of its origin; enter is the distance along the
    // ray. A plane behind the ray gives false with a negative enter, a parallel ray false with
    // enter 0.
    bool Raycast(const Ray& ray, float& enter) const noexcept;

    // "(normal:(x, y, z), distance:d)"
    std::string ToString() const;

private:
    // Takes the normal as it is (already unit length).
    constexpr Plane(const Vector3& unitNormal, float d, int) noexcept : normal(unitNormal), distance(d) {}
};

// An axis-aligned rectangle from (x, y) spanning width and height; y points whichever way its
// space does (up on screen, down in a GUI layout).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() noexcept = default;
    constexpr Rect(float x_, float y_, float width_, float height_) noexcept
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) noexcept
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) noexcept {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const noexcept { return x; }
    constexpr float yMin() const noexcept { return y; }
    constexpr float xMax() const noexcept { return x + width; }
    constexpr float yMax() const noexcept { return y + height; }
    constexpr Vector2 position() const noexcept { return {x, y}; }
    constexpr Vector2 size() const noexcept { return {width, height}; }
    constexpr Vector2 center() const noexcept { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr Vector2 min() const noexcept { return {xMin(), yMin()}; }
    constexpr Vector2 max() const noexcept { return {xMax(), yMax()}; }

    // Moving one edge keeps the opposite edge where it is.
    constexpr void setXMin(float v) noexcept { float oldMax = xMax(); x = v; width = oldMax - x; }
    constexpr void setYMin(float v) noexcept { float oldMax = yMax(); y = v; height = oldMax - y; }
    constexpr void setXMax(float v) noexcept { width = v - x; }
    constexpr void setYMax(float v) noexcept { height = v - y; }
    constexpr void setMin(Vector2 v) noexcept { setXMin(v.x); setYMin(v.y); }
    constexpr void setMax(Vector2 v) noexcept { setXMax(v.x); setYMax(v.y); }
    constexpr void setPosition(Vector2 v) noexcept { x = v.x; y = v.y; }
    constexpr void setSize(Vector2 v) noexcept { width = v.x; height = v.y; }
    // Moves the rect, size unchanged.
    constexpr void setCenter(Vector2 v) noexcept { x = v.x - width / 2.0f; y = v.y - height / 2.0f; }

    // The x and y edges inside, the far edges outside. With allowInverse a negative
    // width or height is accepted (then x or y itself is the outside edge).
    constexpr bool Contains(Vector2 point) const noexcept {
        return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
    }
    constexpr bool Contains(Vector2 point, bool allowInverse) const noexcept {
        if (!allowInverse) return Contains(point);
        bool inX = width < 0.0f ? (point.x <= xMin() && point.x > xMax()) : (point.x >= xMin() && point.x < xMax());
        bool inY = height < 0.0f ? (point.y <= yMin() && point.y > yMax()) : (point.y >= yMin() && point.y < yMax());
        return inX && inY;
    }
    // True when the interiors overlap; touching edges do not count.
    constexpr bool Overlaps(const Rect& other) const noexcept {
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
    }
    constexpr bool Overlaps(const Rect& other, bool allowInverse) const noexcept {
        return allowInverse ? OrderMinMax(*this).Overlaps(OrderMinMax(other)) : Overlaps(other);
    }
    // 0..1 across the rect to a point and back.
    constexpr Vector2 NormalizedToPoint(Vector2 normalized) const noexcept {
        return {Mathf::Lerp(x, xMax(), normalized.x), Mathf::Lerp(y, yMax(), normalized.y)};
    }
    constexpr Vector2 PointToNormalized(Vector2 point) const noexcept {
        return {Mathf::InverseLerp(x, xMax(), point.x), Mathf::InverseLerp(y, yMax(), point.y)};
    }

    // "(x:0.00, y:0.00, width:0.00, height:0.00)"
    std::string ToString() const;

private:
    static constexpr Rect OrderMinMax(const Rect& r) noexcept {
        return MinMaxRect(Mathf::Min(r.xMin(), r.xMax()), Mathf::Min(r.yMin(), r.yMax()),
                          Mathf::Max(r.xMin(), r.xMax()), Mathf::Max(r.yMin(), r.yMax()));
    }
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

// Exact, as Rect's equality is.
constexpr bool operator==(const Rect& a, const Rect& b) noexcept {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) noexcept { return !(a == b); }

}  // namespace engine
