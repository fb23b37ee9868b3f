#include "game/common/B.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace game {

namespace {

constexpr const char* kSettingsAsset = "Settings";

// Code defaults, used when content has no usable settings (and when no engine runs at all).
struct Defaults {
    game::Settings settings;
    game::GameSettings gameSettings;
    game::ResourcesSettings resourcesSettings;

    explicit Defaults(int aiDetectionLayer) {
        gameSettings.LayerForAiDetection = Layer(aiDetectionLayer);
        settings.GameSettings = &gameSettings;
        settings.ResourcesSettings = &resourcesSettings;
    }
};

struct Cache {
    // An inert object in the engine's template scene: it dies with that engine, so a null marker
    // means the cache was filled by an engine that is gone. (The engine's address alone can't
    // tell: the next engine often lands at the same address.)
    engine::Ref<engine::GameObject> marker;
    engine::Ref<game::Settings> loaded;
    std::unique_ptr<Defaults> defaults;
    bool missingGameLogged = false;
    bool missingResourcesLogged = false;
};

Cache& State() {
    static Cache cache;
    return cache;
}

Defaults& DefaultsFor(Cache& cache) {
    if (!cache.defaults) {
        // Without a GameSettings asset, still keep AI detection on its own layer when content names one.
        const int layer = engine::TagsAndLayers::Get().NameToLayer("AIDetection");
        cache.defaults = std::make_unique<Defaults>(layer >= 0 ? layer : 0);
    }
    return *cache.defaults;
}

void Load(Cache& cache) {
    engine::Engine& e = engine::Engine::Get();
    cache = Cache{};
    cache.marker = e.NewObject("[B settings cache]", e.templateScene());
    const std::string file = (e.content().root() / "assets" / (std::string(kSettingsAsset) + ".json")).string();
    if (!e.content().HasAsset(kSettingsAsset)) {
        engine::Debug::LogError(engine::Format("Settings asset not found: {0} does not exist; using default settings", file));
    } else {
        cache.loaded = engine::Resources::Load<game::Settings>(kSettingsAsset);
        if (!cache.loaded) {
            engine::Debug::LogError(engine::Format("Settings asset {0} could not be loaded as Settings; using default settings", file));
        }
    }
}

Cache& Current() {
    Cache& cache = State();
    if (!cache.marker) Load(cache);
    return cache;
}

}  // namespace

game::Settings& B::Settings() {
    if (!engine::Engine::Exists()) {
        static Defaults offline(0);
        return offline.settings;
    }
    Cache& cache = Current();
    if (game::Settings* s = cache.loaded.get()) return *s;
    return DefaultsFor(cache).settings;
}

game::GameSettings& B::GameSettings() {
    game::Settings& settings = Settings();
    if (game::GameSettings* g = settings.GameSettings.get()) return *g;
    Cache& cache = State();
    if (!cache.missingGameLogged) {
        cache.missingGameLogged = true;
        engine::Debug::LogError("Settings asset has no GameSettings; using default game settings");
    }
    return DefaultsFor(cache).gameSettings;
}

game::ResourcesSettings& B::ResourcesSettings() {
    game::Settings& settings = Settings();
    if (game::ResourcesSettings* r = settings.ResourcesSettings.get()) return *r;
    Cache& cache = State();
    if (!cache.missingResourcesLogged) {
        cache.missingResourcesLogged = true;
        engine::Debug::LogError("Settings asset has no ResourcesSettings; using default resources settings");
    }
    return DefaultsFor(cache).resourcesSettings;
}

}  // namespace game
