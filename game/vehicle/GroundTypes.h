#pragma once
// Ground types: what kind of surface a wheel touches. A GroundConfig per type carries the
// wheel's friction stiffness on it and the surface's effects; ground entities on the objects of
// colliders say which type they are (one type per object, or one per terrain cell).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/math/Vector3.h"
#include "engine/render/Terrain.h"

namespace game {

enum class GroundType { Default = 0, Asphalt = 1, Ground = 2, Sand = 3, Gravel = 4, Dirt = 5, Desert = 6 };
SKY_ENUM(GroundType, {"Default", 0}, {"Asphalt", 1}, {"Ground", 2}, {"Sand", 3}, {"Gravel", 4}, {"Dirt", 5},
         {"Desert", 6})

// One surface. A record made without scene data is empty, with stiffness 0.
struct GroundConfig {
    std::string Caption;                               // label for authors
    game::GroundType GroundType = game::GroundType::Default;
    engine::Ref<engine::GameObject> IdleParticles;     // effect template while rolling without slip
    engine::Ref<engine::GameObject> SlipParticles;     // effect template while slipping
    bool TemperatureDependent = false;                 // emission scales with the wheel's temperature
    bool SpeedDependent = false;                       // emission scales with speed
    float WheelStiffness = 0.0f;                       // friction stiffness multiplier on this surface
};

// Marks the surface of a collider's object.
class IGroundEntity : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
    // The configuration at a world position on this entity's surface; null when the registry
    // has none.
    virtual const GroundConfig* GetGroundConfig(const engine::Vector3& position) const = 0;
};

// One ground type for the whole object.
class ObjectGroundEntity : public IGroundEntity {
public:
    game::GroundType GroundType = game::GroundType::Default;
    const GroundConfig* GetGroundConfig(const engine::Vector3& position) const override;
};

struct TerrainGroundConfig {
    std::string Caption;
    uint8_t TextureIndex = 0;
    game::GroundType GroundType = game::GroundType::Default;
};

// A ground type per cell of a terrain, from the terrain's dominant texture layer. The dominant
// layer of every cell is cached while authoring (CacheDominantTextures) and stored with the scene,
// with the grid it was taken from, so a lookup is one array read and one map lookup.
class TerrainGroundEntity : public IGroundEntity {
public:
    game::GroundType DefaultType = game::GroundType::Asphalt;
    std::vector<TerrainGroundConfig> GroundConfigs;
    std::vector<uint8_t> DominateTextures;  // strongest layer per cell, at x * TextureMapHeight + z
    float StepX = 1.0f;                     // m per cell along x
    float StepZ = 1.0f;                     // m per cell along z
    int TextureMapWidth = 0;                // cells along x, as cached
    int TextureMapHeight = 0;               // cells along z, as cached

    std::unordered_map<int, game::GroundType> GroundConfigsDictionary;
    engine::Ref<engine::Terrain> Terrain;
    engine::Ref<engine::TerrainData> TerrainData;
    engine::Vector3 TerrainPos;

    void Awake() override;
    const GroundConfig* GetGroundConfig(const engine::Vector3& position) const override;
    // Authoring: reads the terrain's texture-weight map into DominateTextures.
    void CacheDominantTextures();
};

}  // namespace game
