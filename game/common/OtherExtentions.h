#pragma once
// Scene-object helpers: switching a component's object on or off, and moving a whole hierarchy
// to one layer (vehicles put their detection boxes and bodies on their own layers).
namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game::OtherExtentions {

// Activates or deactivates the component's scene object (not just the component).
void SetActive(engine::Component& component, bool active);
// Sets the layer of the object and of every descendant, inactive ones included.
void SetLayerRecursively(engine::GameObject& gameObject, int layer);

}  // namespace game::OtherExtentions
