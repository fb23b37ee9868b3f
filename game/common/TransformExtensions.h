#pragma once
// Setting one coordinate of a position, and a few hierarchy questions.
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game::TransformExtensions {

void SetGlobalX(engine::Transform& t, float x);
void SetGlobalY(engine::Transform& t, float y);
void SetGlobalZ(engine::Transform& t, float z);
void SetLocalX(engine::Transform& t, float x);
void SetLocalY(engine::Transform& t, float y);
void SetLocalZ(engine::Transform& t, float z);

// UI anchored positions. Written against any rect type with anchoredPosition() and
// setAnchoredPosition() (a Vector2 or a Vector3), so the UI's rect transform plugs straight in.
template <typename Rect>
void SetAnchoredX(Rect& rect, float x) {
    auto p = rect.anchoredPosition();
    p.x = x;
    rect.setAnchoredPosition(p);
}

template <typename Rect>
void SetAnchoredY(Rect& rect, float y) {
    auto p = rect.anchoredPosition();
    p.y = y;
    rect.setAnchoredPosition(p);
}

template <typename Rect>
concept HasAnchoredPosition3D = requires(Rect& r) {
    r.anchoredPosition3D();
    r.setAnchoredPosition3D(r.anchoredPosition3D());
};

// Z lives in the 3D anchored position when the rect has one; otherwise the anchored position
// itself must be 3D. A rect with only a 2D anchored position has no z to set and won't compile.
template <typename Rect>
void SetAnchoredZ(Rect& rect, float z) {
    if constexpr (HasAnchoredPosition3D<Rect>) {
        auto p = rect.anchoredPosition3D();
        p.z = z;
        rect.setAnchoredPosition3D(p);
    } else {
        auto p = rect.anchoredPosition();
        static_assert(requires { p.z; }, "SetAnchoredZ needs anchoredPosition3D() or a 3D anchoredPosition()");
        p.z = z;
        rect.setAnchoredPosition(p);
    }
}

// True when `parent` is one of t's ancestors (t itself does not count).
bool CheckParent(const engine::Transform& t, const engine::Transform& parent);

// The component of type T on the root of t's hierarchy (t's own when t is the root), or null.
template <typename T>
T* GetTopmostParentComponent(const engine::Transform& t) {
    return t.root().gameObject().template GetComponent<T>();
}

}  // namespace game::TransformExtensions
