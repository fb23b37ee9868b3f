/*
 * Configures one driver for the level saved in the player prefs: Awake reads the number into
 * index, and waitt switches that level's path on and passes it to the driver with the pace factor.
 * Calling waitt again uses whatever index holds then.
 */
#include "game/ai/AIManager.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/ai/RaceAIControl.h"
#include "game/common/PrefKeys.h"

namespace game {

void AIManager::Awake() {
    instance_ = this;
    // Replaces any index from the scene data; level 0 when nothing is saved.
    index = engine::PlayerPrefs::GetInt(PrefKeys::SelectedLevel, 0);
    waitt();
}

void AIManager::waitt() {
    // A level without a path here is a content error: the driver keeps whatever path it has.
    if (index < 0 || index >= static_cast<int>(_aiPaths.size()) || !_aiPaths[static_cast<size_t>(index)]) {
        engine::Debug::LogError(engine::Format("[{0}] AIManager has no AI path for level {1}", gameObject().name(), index));
        return;
    }
    AIPath* path = _aiPaths[static_cast<size_t>(index)].get();
    path->gameObject().SetActive(true);
    if (!_racecontrol) return;
    _racecontrol->AIPath = path;
    const auto i = static_cast<size_t>(index);
    // With two entries in PaceByLevel, level 2 gets 1.0, unscaled.
    _racecontrol->LevelPace = i < PaceByLevel.size() ? PaceByLevel[i] : 1.0f;
}

SKY_COMPONENT(AIManager, engine::Component) {
    t.Field("_racecontrol", &AIManager::_racecontrol);
    t.Field("_aiPaths", &AIManager::_aiPaths);
    t.Field("index", &AIManager::index);
    t.Field("PaceByLevel", &AIManager::PaceByLevel);
    t.Op("waitt", &AIManager::waitt);
}

}  // namespace game
