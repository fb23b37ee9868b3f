#pragma once
// GameObject: a named scene object with a tag, a layer, an active flag, one Transform and any
// number of components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    // Creates an active object at the root of the active scene.
    static GameObject* Create(std::string name = "GameObject");
    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    GameObject* gameObject() { return this; }

    const std::string& tag() const { return tag_; }
    // Tags must be defined in the content's tag list; an unknown one is logged and ignored.
    void setTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Moves on whenever any object's layer changes.
    static uint64_t layerVersion() { return layerVersion_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // The scene the object lives in; templates live in the engine's template scene and never run.
    Scene* scene() const { return scene_; }
    bool IsTemplate() const;

    template <typename T, typename... Args> T* AddComponent(Args&&... args);
    Component* AddComponent(const TypeInfo& type);
    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finding scene objects (active ones, in the loaded scenes).
    static GameObject* Find(std::string_view pathOrName);
    static GameObject* FindWithTag(std::string_view tag);
    static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class Object;
    explicit GameObject(std::string name, Scene* scene);
    Component* Attach(std::unique_ptr<Component> component);
    void RemoveComponent(Component* component);  // end-of-frame destruction only
    void MoveToScene(Scene& scene);
    size_t poolIndex_ = 0;  // slot in the engine's object list

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline uint64_t layerVersion_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Scene* scene_ = nullptr;
};

// --- template definitions -----------------------------------------------------------------

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->IsPendingDestroy()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->IsPendingDestroy()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T> std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T> std::vector<T*> Component::GetComponentsInParent(bool includeInactive) const {
    return gameObject_->GetComponentsInParent<T>(includeInactive);
}

}  // namespace engine

// Finding in parents and children needs Transform; those definitions follow it.
#include "engine/core/Transform.h"
