/*
 * Looks up the asset that holds the menu's link addresses and declares its fields for loading.
 */
#include "game/menus/BuildSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace game {

namespace {
constexpr const char* kAsset = "BuildSettings";
}

// Callers must handle null, which means either no engine is running or the content lacks the
// asset. The asset's presence is checked before loading, so a missing one is reported here.
const BuildSettings* BuildSettings::Get() {
    if (!engine::Engine::Exists()) return nullptr;
    engine::ContentLoader& content = engine::Engine::Get().content();
    if (!content.HasAsset(kAsset)) {
        // Once per engine: the marker dies with the engine's template scene.
        static engine::Ref<engine::GameObject> reported;
        // The marker object makes the reference non-null, which silences later calls until that
        // object is gone.
        if (!reported) {
            engine::Debug::LogError(std::string("No ") + kAsset + " asset in the content: the menu's links open nothing");
            reported = engine::Engine::Get().NewObject("BuildSettingsMissing", engine::Engine::Get().templateScene());
        }
        return nullptr;
    }
    return engine::Resources::Load<BuildSettings>(kAsset);
}

SKY_ASSET(BuildSettings, engine::ScriptableObject) {
    t.Field("privacyPolicyUrl", &BuildSettings::privacyPolicyUrl);
    t.Field("moreGamesUrl", &BuildSettings::moreGamesUrl);
    t.Field("rateUsUrl", &BuildSettings::rateUsUrl);
}

}  // namespace game
