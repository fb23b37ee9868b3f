/*
 * Merges the boxes of a vehicle's enabled, drawn meshes into one and finds the largest of them,
 * and tells whether any of a list of views is visible.
 */
#include "game/vehicle/VehicleViews.h"

#include "engine/core/GameObject.h"

namespace game::VehicleViews {

bool Measure(engine::GameObject& root, engine::Bounds& box, ViewRenderer** largest) {
    bool any = false;
    // Starting below zero lets even a mesh with a zero-size box become the largest.
    float best = -1.0f;
    if (largest) *largest = nullptr;
    for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->enabled() || !r->drawnMesh()) continue;
        const engine::Bounds b = r->bounds();
        if (!any) {
            // The first box replaces the caller's value, so whatever it held before does not widen
            // the result.
            box = b;
            any = true;
        } else {
            box.Encapsulate(b);
        }
        const float diag = b.size().sqrMagnitude();
        if (diag > best) {
            best = diag;
            if (largest) *largest = r;
        }
    }
    return any;
}

bool AnyVisible(const std::vector<engine::Ref<ViewRenderer>>& views) {
    for (const auto& v : views) {
        if (v && v->isVisible()) return true;
    }
    return false;
}

}  // namespace game::VehicleViews
