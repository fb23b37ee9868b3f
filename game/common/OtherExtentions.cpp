#include "game/common/OtherExtentions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game::OtherExtentions {

void SetActive(engine::Component& component, bool active) { component.gameObject().SetActive(active); }

void SetLayerRecursively(engine::GameObject& gameObject, int layer) {
    gameObject.setLayer(layer);
    // A bad layer is refused (and logged) by the root already; don't log it once per child.
    if (layer < 0 || layer >= 32) return;
    for (engine::Transform* child : gameObject.transform().children()) {
        SetLayerRecursively(child->gameObject(), layer);
    }
}

}  // namespace game::OtherExtentions
