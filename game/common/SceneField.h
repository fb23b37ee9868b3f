#pragma once
// SceneField: a reference to a scene of the build, kept by name. Reads as its scene name, which
// is what SceneManager::LoadScene takes. In scene data it is the scene's name, checked against
// the build list when the data loads, so a misspelt scene fails at load, not at the first tap.
#include <string>
#include <string_view>

#include "engine/data/FieldTraits.h"

namespace game {

struct SceneField {
    // Where the scene's file sits in the content folder ("scenes/GamePlay.json"): the scene
    // itself, taken from the build list. Empty when the field names no scene.
    std::string SceneAsset;
    std::string SceneName;

    operator const std::string&() const { return SceneName; }
    operator std::string_view() const { return SceneName; }  // so SceneManager::LoadScene(field) reads
};

// null (no scene) or the name of a scene in the build list.
void LoadSceneField(SceneField& target, const engine::Json& v, engine::LoadContext& ctx);

}  // namespace game

namespace engine {
template <>
struct FieldTraits<game::SceneField> {
    static std::string TypeName() { return "SceneField"; }
    static void Load(game::SceneField& target, const Json& v, LoadContext& ctx) { game::LoadSceneField(target, v, ctx); }
    static void Copy(const game::SceneField& s, game::SceneField& t, const CopyContext&) { t = s; }
};
}  // namespace engine
