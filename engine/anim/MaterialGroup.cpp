/*
 * Copies the material in one slot of a leading renderer to the same slot of the others, working
 * only when it changes.
 */
#include "engine/anim/MaterialGroup.h"

#include "engine/data/Reflect.h"

namespace engine {

void MaterialGroup::Apply() {
    Renderer* lead = source;
    if (!lead || slot < 0) return;
    const auto& leading = lead->sharedMaterials();
    if (slot >= static_cast<int>(leading.size())) return;
    const std::shared_ptr<Material>& m = leading[slot];
    // Compares pointers: edits inside the same material need no copying, since the members share
    // it.
    if (m == applied_) return;
    applied_ = m;
    for (const Ref<Renderer>& r : renderers) {
        Renderer* member = r;
        if (!member || member == lead) continue;
        std::vector<std::shared_ptr<Material>> list = member->sharedMaterials();
        // With slot 2, a one-material list grows to three, leaving slot 1 null.
        if (slot >= static_cast<int>(list.size())) list.resize(slot + 1);
        list[slot] = m;
        member->setSharedMaterials(std::move(list));
    }
}

SKY_COMPONENT(MaterialGroup, Component) {
    t.Field("source", &MaterialGroup::source);
    t.Field("renderers", &MaterialGroup::renderers);
    t.Field("slot", &MaterialGroup::slot);
    t.Op("Apply", &MaterialGroup::Apply);
}

}  // namespace engine
