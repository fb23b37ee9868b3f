/*
 * Fills the object with a copy of its level template in Awake and keeps the copy in level_ for
 * Level(); an empty or unknown templateName logs an error and leaves level_ null.
 */
#include "game/race/LevelContent.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/data/Reflect.h"

namespace game {

void LevelContent::Awake() {
    if (templateName.empty()) {
        engine::Debug::LogError(engine::Format("[{0}] LevelContent without templateName", gameObject().name()));
        return;
    }
    // Load is checked before the copy is made, so Instantiate gets a real template.
    engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>(templateName);
    if (!prefab) {
        engine::Debug::LogError(engine::Format("[{0}] no level template '{1}'", gameObject().name(), templateName));
        return;
    }
    level_ = engine::Instantiate(prefab, &transform(), false);
}

SKY_COMPONENT(LevelContent, engine::Component) { t.Field("templateName", &LevelContent::templateName); }

}  // namespace game
