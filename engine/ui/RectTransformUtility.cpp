/*
 * Meets a ray along +z from a screen point with the plane of a rectangle and gives the hit in the
 * rectangle's local space, where it can be compared with rect(). Screen pixels are taken as world
 * x and y.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                               Vector2& localPoint) {
    const Transform& t = rect.transform();
    const Vector3 normal = t.rotation() * Vector3::forward;
    const Vector3 origin = t.position();
    // Ray from the screen point along +z.
    const float denom = normal.z;
    // An edge-on rectangle has no single hit; localPoint is then left untouched.
    if (std::fabs(denom) < 1e-6f) return false;
    const Vector3 start(screenPoint.x, screenPoint.y, 0.0f);
    const float dist = Vector3::Dot(origin - start, normal) / denom;
    const Vector3 hit = start + Vector3::forward * dist;
    const Vector3 local = t.InverseTransformPoint(hit);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
    const Rect r = rect.rect();
    // Points exactly on an edge count as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
