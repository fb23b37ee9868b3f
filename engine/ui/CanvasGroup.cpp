/*
 * Works out how the CanvasGroups on an object and its ancestors combine: StateAt collects the
 * parent chain and Fold applies one object's groups at a time, from the root down, so that a group
 * can discard what came from above it.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace engine {

void CanvasGroup::Fold(const GameObject& go, State& state) {
    for (const auto& c : go.components()) {
        auto* g = dynamic_cast<CanvasGroup*>(c.get());
        if (!g || !g->enabled() || g->IsPendingDestroy()) continue;
        // Drops what was folded so far, including groups earlier in this object's component list.
        // With a parent alpha of 0.5 and an own alpha of 0.8 the result is 0.8, not 0.4.
        if (g->ignoreParentGroups_) state = State{};
        state.alpha *= g->alpha_;
        state.interactable = state.interactable && g->interactable_;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts_;
    }
}

CanvasGroup::State CanvasGroup::StateAt(const GameObject& go) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &go.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    State state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) Fold(**it, state);
    return state;
}

struct CanvasGroupFields {
    static void Reflect(TypeBuilder<CanvasGroup>& t) {
        t.Field("alpha", &CanvasGroup::alpha_);
        t.Field("interactable", &CanvasGroup::interactable_);
        t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_);
        t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
    }
};

SKY_COMPONENT(CanvasGroup, Component) { CanvasGroupFields::Reflect(t); }

}  // namespace engine
