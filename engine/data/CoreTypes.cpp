// Scene-data registration of the engine core's own types.
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace engine {

SKY_REGISTER_TYPE_(Object, void, TypeKind::Asset) {}

SKY_REGISTER_TYPE_(GameObject, Object, TypeKind::Asset) {
    t.Op("SetActive", &GameObject::SetActive);
}

SKY_COMPONENT(Component, Object) {
    t.Op("setEnabled", &Component::setEnabled);
}

// Transforms are written as an object's "position", "rotation" and "scale".
SKY_COMPONENT(Transform, Component) {}

SKY_ASSET(ScriptableObject, Object) {}

}  // namespace engine
