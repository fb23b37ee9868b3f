/*
 * Searches an object and its parents or children for components of a type, starting with the
 * object itself. Unless inactive objects are asked for, they are passed over. Templates are exempt
 * from the check on activeInHierarchy, because they never run and a lookup on one would otherwise
 * find nothing.
 */
#pragma once
// Component lookups along the hierarchy (parents, children). Included at the end of Transform.h.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        // Goes on to the parent instead of giving up: an inactive object can still have an active
        // parent.
        if (!includeInactive && !go.activeInHierarchy() && !go.IsTemplate()) continue;
        if (T* c = go.GetComponent<T>()) return c;
    }
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // Depth-first, self first, like the hierarchy reads.
    if (includeInactive || activeInHierarchy_ || IsTemplate()) {
        if (T* c = GetComponent<T>()) return c;
    }
    for (Transform* child : transform_->children()) {
        const GameObject& go = child->gameObject();
        // The child's own flag is enough to drop it with everything below it. It also works inside
        // templates, where an inactive branch is skipped as well.
        if (!includeInactive && !go.activeSelf()) continue;
        if (T* c = go.GetComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto visit = [&](auto& self, const GameObject& go) -> void {
        if (!includeInactive && !go.activeSelf()) return;
        for (T* c : go.GetComponents<T>()) out.push_back(c);
        for (Transform* child : go.transform().children()) self(self, child->gameObject());
    };
    // The starting object is handled outside visit because its own flag is not enough here: it may
    // be set while a parent is inactive.
    if (includeInactive || activeInHierarchy_ || IsTemplate()) {
        for (T* c : GetComponents<T>()) out.push_back(c);
    }
    // Below an inactive object nothing is active, so the children need no visit.
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return out;
    for (Transform* child : transform_->children()) visit(visit, child->gameObject());
    return out;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!includeInactive && !go.activeInHierarchy() && !go.IsTemplate()) continue;
        for (T* c : go.GetComponents<T>()) out.push_back(c);
    }
    return out;
}

}  // namespace engine
