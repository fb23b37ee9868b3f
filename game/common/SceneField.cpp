/*
 * Turns a JSON value into a scene reference by looking the name up in the build list, which needs
 * a running engine.
 */
#include "game/common/SceneField.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace game {

void LoadSceneField(SceneField& target, const engine::Json& v, engine::LoadContext& ctx) {
    // Reset first, so that null in the data clears a scene the field already held.
    target = SceneField{};
    if (v.is_null()) return;
    if (!v.is_string()) ctx.Fail(v, "expected a scene name or null");
    const std::string name = v.get<std::string>();
    if (!engine::Engine::Exists()) ctx.Fail(v, "scene names can only be checked while an engine runs");
    const int index = engine::SceneManager::GetBuildIndexByName(name);
    if (index < 0) ctx.Fail(v, "scene '" + name + "' is not in the build list");
    const engine::BuildEntry* entry = engine::SceneManager::GetBuildEntry(index);
    target.SceneName = name;
    // The path stays empty if the list gives no entry for the index.
    target.SceneAsset = entry ? entry->path : std::string();
}

}  // namespace game
