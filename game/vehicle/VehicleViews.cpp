#include "game/vehicle/VehicleViews.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/core/Transform.h"

namespace game::VehicleViews {

namespace {
void Grow(engine::Bounds& box, bool& any, const engine::Bounds& b) {
    if (!any) {
        box = b;
        any = true;
        return;
    }
    box.Encapsulate(b);
}
}  // namespace

bool Measure(engine::GameObject& root, engine::Bounds& box, ViewRenderer** largest) {
    bool any = false;
    float best = -1.0f;
    if (largest) *largest = nullptr;
#ifdef SKY_VEHICLE_HAS_VIEWS
    for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->enabled() || !r->drawnMesh()) continue;
        const engine::Bounds b = r->bounds();
        Grow(box, any, b);
        const float diag = b.size().sqrMagnitude();
        if (diag > best) {
            best = diag;
            if (largest) *largest = r;
        }
    }
#else
    // No renderer in this build: the solid colliders stand in for the meshes.
    // Boxes only, measured from their own fields: at creation they are not in the world yet.
    for (engine::BoxCollider* c : root.GetComponentsInChildren<engine::BoxCollider>()) {
        if (!c->enabled() || c->isTrigger()) continue;
        const engine::Bounds b =
            engine::TransformBounds(engine::Bounds(c->center(), c->size()), c->transform().localToWorldMatrix());
        if (b.size().sqrMagnitude() <= 0.0f) continue;
        Grow(box, any, b);
        const float diag = b.size().sqrMagnitude();
        if (diag > best) {
            best = diag;
            if (largest) *largest = c;
        }
    }
#endif
    return any;
}

bool AnyVisible(const std::vector<engine::Ref<ViewRenderer>>& views) {
#ifdef SKY_VEHICLE_HAS_VIEWS
    for (const auto& v : views) {
        if (v && v->isVisible()) return true;
    }
#else
    (void)views;
#endif
    return false;
}

}  // namespace game::VehicleViews
