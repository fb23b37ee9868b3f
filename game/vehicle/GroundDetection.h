#pragma once
// GroundDetection: the scene's registry of ground configurations. It maps each ground type to
// its GroundConfig (the first record of a type wins), caches which scene object carries which
// ground entity, and gives wheels the default configuration when they are in the air or on an
// unmarked object. Created by the scene, or on first need from the settings' template.
#include <unordered_map>
#include <vector>

#include "game/common/Singleton.h"
#include "game/vehicle/GroundTypes.h"

namespace game {

class GroundDetection : public Singleton<GroundDetection> {
public:
    game::GroundType DefaultGroundType = game::GroundType::Asphalt;
    std::vector<GroundConfig> Configs;

    bool WantsUpdates() const override { return false; }

    // The default configuration, creating the registry from ResourcesSettings'
    // DefaultGroundDetection template when the scene has none. Null without either.
    static const GroundConfig* GetDefaultGroundConfig();
    // The configuration of a type, or the default one when no record has that type. Without a
    // registry: an error and an empty configuration.
    static const GroundConfig* GetGroundConfig(game::GroundType type);
    // The ground entity of a scene object (cached, misses included). Without a registry: an
    // error and null.
    static IGroundEntity* GetGroundEntity(engine::GameObject* sceneObject);

    const GroundConfig* DefaultGroundConfig() const { return defaultGroundConfig_; }
    // What callers get without a registry: an empty configuration (stiffness 0).
    static const GroundConfig& EmptyConfig();
    // Whether `config` is one of this registry's records.
    bool Owns(const GroundConfig* config) const;

protected:
    void AwakeSingleton() override;
    void OnDestroy() override;

private:
    const GroundConfig* Find(game::GroundType type) const;

    // Keyed by address; the object's own reference guards against a new object at a freed address.
    struct CachedEntity {
        engine::Ref<engine::GameObject> object;
        engine::Ref<IGroundEntity> entity;
    };
    std::unordered_map<const engine::GameObject*, CachedEntity> groundsDictionary_;
    std::unordered_map<int, const GroundConfig*> configsDict_;
    const GroundConfig* defaultGroundConfig_ = nullptr;
};

}  // namespace game
