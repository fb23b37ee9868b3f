#pragma once
// Builds scene objects from their JSON description (scenes and templates), without waking them.
#include <vector>

#include "engine/data/LoadContext.h"

namespace engine {

class GameObject;
class Scene;
class Component;

class SceneBuilder {
public:
    SceneBuilder(LoadContext& ctx, Scene& scene) : ctx_(ctx), scene_(scene) {}

    // Builds one object (and its children) under `parent` (null: a root of the scene).
    GameObject* BuildObject(const Json& desc, GameObject* parent);
    // Every root built so far, for discarding after an error.
    const std::vector<GameObject*>& built() const { return built_; }

private:
    void ApplyObjectKeys(const Json& desc, GameObject& go, bool isInstance);
    void ApplyComponents(const Json& list, GameObject& go, bool modifyExisting);
    void LoadFields(const Json& desc, Component& c);
    std::string PathOf(const GameObject& go) const;

    LoadContext& ctx_;
    Scene& scene_;
    std::vector<GameObject*> built_;
};

}  // namespace engine
