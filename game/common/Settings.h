#pragma once
// Settings: the root settings asset, content/assets/Settings.json, naming the GameSettings and
// ResourcesSettings assets ({"asset": "GameSettings"}). Loaded and cached by B.
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "game/common/GameSettings.h"
#include "game/common/ResourcesSettings.h"

namespace game {

class Settings : public engine::ScriptableObject {
public:
    engine::Ref<game::GameSettings> GameSettings;
    engine::Ref<game::ResourcesSettings> ResourcesSettings;
};

}  // namespace game
