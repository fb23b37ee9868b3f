/*
 * Loads a scene by name, through the bound Load operation or when the Escape key goes down and
 * escapeTo is set.
 */
#include "engine/ui/SceneLink.h"

#include "engine/core/Scene.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"

namespace engine {

void SceneLink::Update() {
    if (!escapeTo.empty() && Input::GetKeyDown(KeyCode::Escape)) Load(escapeTo);
}

void SceneLink::Load(std::string sceneName) { SceneManager::LoadScene(sceneName); }

SKY_COMPONENT(SceneLink, Component) {
    t.Field("escapeTo", &SceneLink::escapeTo);
    t.Op("Load", &SceneLink::Load);
}

}  // namespace engine
