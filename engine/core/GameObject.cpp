/*
 * Creates, changes and searches scene objects. The work is shared with the Engine: this code keeps
 * an object's own fields, while waking, activation and the object list are the engine's. Creation
 * and attaching therefore take two steps, first an inert object or component, then the call that
 * wakes it. The searches skip inactive objects and return null or an empty list when no engine
 * exists.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : scene_(scene) {
    setName(std::move(name));
    // The Transform goes in first and so takes slot 0 of components_. Engine::CopyInert relies on
    // this and starts copying other components at slot 1. transform_ is a plain pointer into that
    // slot, which owns the Transform.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children are deleted by the engine before their parent; clear the links defensively.
    for (Transform* child : transform_->children_) child->parent_ = nullptr;
    ++Transform::parentingVersion_;
    // Must come after the loop over the children, since clearing the list deletes the Transform
    // that transform_ points to.
    components_.clear();
}

GameObject* GameObject::Create(std::string name) {
    Engine& e = Engine::Get();
    GameObject* go = e.NewObject(std::move(name), e.activeScene());
    e.Activate(*go);
    return go;
}

// An object without a scene counts as a template too.
bool GameObject::IsTemplate() const { return !scene_ || scene_->kind() == Scene::Kind::Templates; }

void GameObject::setTag(std::string_view tag) {
    if (!TagsAndLayers::Get().IsTagDefined(tag)) {
        Debug::LogError(Format("Tag: {0} is not defined.", tag));
        return;
    }
    tag_ = std::string(tag);
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer >= 32) {
        Debug::LogError(Format("A game object can only be in one layer. The layer needs to be in the range [0...31], not {0}", layer));
        return;
    }
    // The counter is shared by all objects and moves only on a real change, so setting the same
    // layer again does not look like a change to code that compares versions.
    if (layer != layer_) ++layerVersion_;
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Only the object's own flag is set here. Whether it is active in the hierarchy also depends
    // on its parents, so that is left to the engine. Without an engine the flag is just stored.
    if (Engine::Exists()) Engine::Get().OnActiveChanged(*this);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Engine& e = Engine::Get();
    // Ownership passes to the object here, so the component is used through the returned pointer
    // from now on.
    Component* c = e.AttachInert(*this, std::move(component));
    e.WakeComponent(*c);
    return c;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // A type without a factory function cannot be built, so the caller gets null and must check
    // for it.
    if (!type.createComponent) {
        Debug::LogError(Format("Cannot add a component of the abstract type {0}", type.name));
        return nullptr;
    }
    return Attach(type.createComponent());
}

void GameObject::RemoveComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](const auto& p) { return p.get() == component; });
    // Erasing the entry deletes the component, so the caller's pointer is dead afterwards. A
    // component that is not in the list is ignored.
    if (it != components_.end()) components_.erase(it);
}

void GameObject::MoveToScene(Scene& scene) {
    if (scene_ == &scene) return;
    // Only objects without a parent are in a scene's root list. For a child the lists stay as they
    // are and just the scene pointers change.
    if (!transform_->parent()) {
        auto& roots = scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
        scene.roots_.push_back(this);
    }
    // Every descendant stores its own scene pointer, and IsTemplate reads it, so the whole
    // hierarchy has to be updated. The lambda is passed to itself because it cannot call itself by
    // name.
    auto visit = [&](auto& self, GameObject& go) -> void {
        go.scene_ = &scene;
        for (Transform* child : go.transform().children()) self(self, child->gameObject());
    };
    visit(visit, *this);
}

static GameObject* FindByPathFrom(const std::vector<GameObject*>& roots, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots) {
        // Several roots may share a name. If one lacks the rest of the path, or the object found
        // there is inactive, the search goes on with the next. For "A/B/C" the root must be A, and
        // "B/C" is left to Transform::Find.
        if (!root->activeInHierarchy() || root->name() != first) continue;
        if (slash == std::string_view::npos) return root;
        Transform* t = root->transform().Find(path.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::Find(std::string_view pathOrName) {
    // The empty check also protects front() below, which is undefined on an empty view.
    if (!Engine::Exists() || pathOrName.empty()) return nullptr;
    Engine& e = Engine::Get();
    if (pathOrName.front() == '/') pathOrName.remove_prefix(1);
    if (pathOrName.find('/') != std::string_view::npos) {
        // The active scene wins when both scenes hold the path.
        if (GameObject* go = FindByPathFrom(e.activeScene().GetRootGameObjects(), pathOrName)) return go;
        return FindByPathFrom(e.dontDestroyOnLoadScene().GetRootGameObjects(), pathOrName);
    }
    GameObject* found = nullptr;
    e.ForEachObject([&](GameObject& go) {
        // ForEachObject cannot be stopped early, so the test on found keeps the first match in
        // creation order.
        if (!found && go.activeInHierarchy() && !go.IsPendingDestroy() && go.name() == pathOrName) found = &go;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    if (!Engine::Exists()) return nullptr;
    GameObject* found = nullptr;
    Engine::Get().ForEachObject([&](GameObject& go) {
        if (!found && go.activeInHierarchy() && !go.IsPendingDestroy() && go.tag_ == tag) found = &go;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (!Engine::Exists()) return out;
    // The tag is not checked against the defined tags; an unknown one simply matches nothing.
    Engine::Get().ForEachObject([&](GameObject& go) {
        if (go.activeInHierarchy() && !go.IsPendingDestroy() && go.tag_ == tag) out.push_back(&go);
    });
    return out;
}

}  // namespace engine
