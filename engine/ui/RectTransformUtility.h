#pragma once
// Screen points and rectangles of a screen-space canvas (screen pixels, origin bottom left).
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class RectTransform;

class RectTransformUtility {
public:
    // The point in the rectangle's local space where the screen point's ray (straight into the
    // screen) meets the rectangle's plane; false when it runs parallel to it.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
    // World positions of overlay canvases are screen pixels.
    static Vector2 WorldToScreenPoint(const Vector3& worldPoint) { return {worldPoint.x, worldPoint.y}; }
};

}  // namespace engine
