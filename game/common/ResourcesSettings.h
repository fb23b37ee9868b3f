#pragma once
// ResourcesSettings: the templates the game creates on demand (the player's rig, the main camera,
// the ground registry), kept in content/assets/ResourcesSettings.json and reached through
// B::ResourcesSettings(). Any of them may be null while content has no such template. Each is
// built when first asked for: a run makes one rig of the two, and a scene may bring its own
// camera and ground registry.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/data/TemplateRef.h"

namespace game {

class ResourcesSettings : public engine::ScriptableObject {
public:
    engine::TemplateRef PlayerControllerTemplate;
    engine::TemplateRef PlayerControllerTemplate_ForMobile;
    engine::TemplateRef KivMainCamera;
    engine::TemplateRef DefaultGroundDetection;
};

}  // namespace game
