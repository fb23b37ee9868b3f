#pragma once
// Sending a pointer event to an object: every enabled component on it that implements the
// handler interface receives it. ExecuteHierarchy and GetEventHandler look from the object up
// through its parents for the first one that has such a handler (a hit on a button's label
// reaches the button).
//   ExecuteEvents::Execute<IPointerClickHandler>(go, [&](auto& h) { h.OnPointerClick(e); });
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class ExecuteEvents {
public:
    template <typename I>
    static bool CanHandle(const GameObject& go) {
        if (!go.activeInHierarchy()) return false;
        for (const auto& c : go.components()) {
            if (c->isActiveAndEnabled() && !c->IsPendingDestroy() && dynamic_cast<I*>(c.get())) return true;
        }
        return false;
    }

    // Calls `f(handler)` on each handler of the object; true when there was one.
    template <typename I, typename F>
    static bool Execute(GameObject* go, F&& f) {
        if (!go || !go->activeInHierarchy()) return false;
        std::vector<Ref<Component>> targets;
        for (const auto& c : go->components()) {
            if (c->isActiveAndEnabled() && !c->IsPendingDestroy() && dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
        }
        for (const Ref<Component>& t : targets) {
            Component* c = t.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<I*>(c)) f(*h);
        }
        return !targets.empty();
    }

    // The object itself or its nearest parent that handles I.
    template <typename I>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
            if (CanHandle<I>(t->gameObject())) return &t->gameObject();
        }
        return nullptr;
    }

    // Sends to the object's nearest handler of I; returns the object that handled it.
    template <typename I, typename F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
        GameObject* handler = GetEventHandler<I>(go);
        if (handler) Execute<I>(handler, f);
        return handler;
    }
};

}  // namespace engine
