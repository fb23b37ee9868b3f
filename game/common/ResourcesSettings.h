#pragma once
// ResourcesSettings: the templates the game creates on demand (the player's rig, the main camera,
// the ground registry), kept in content/assets/ResourcesSettings.json and reached through
// B::ResourcesSettings(). Any of them may be null while content has no such template.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"

namespace game {

class ResourcesSettings : public engine::ScriptableObject {
public:
    engine::Ref<engine::GameObject> PlayerControllerTemplate;
    engine::Ref<engine::GameObject> PlayerControllerTemplate_ForMobile;
    engine::Ref<engine::GameObject> KivMainCamera;
    engine::Ref<engine::GameObject> DefaultGroundDetection;
};

}  // namespace game
