/*
 * Turns a surface type or a touched scene object into the GroundConfig that applies there. The
 * registry indexes its Configs once at awake, and later lookups hand out pointers to those records
 * instead of copies. An object entity passes its single type to the registry, while a terrain
 * entity first converts the world position to a grid cell, reads the dominant layer stored for it
 * and maps that layer to a type. The grid has to be filled by CacheDominantTextures beforehand;
 * until then the terrain answers with its default type.
 */
#include "game/vehicle/GroundDetection.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "game/common/B.h"

namespace game {

const GroundConfig& GroundDetection::EmptyConfig() {
    static const GroundConfig empty;
    return empty;
}

bool GroundDetection::Owns(const GroundConfig* config) const {
    return !Configs.empty() && config >= Configs.data() && config < Configs.data() + Configs.size();
}

// The index stores addresses of elements in Configs, so the vector must not grow, shrink or be
// reassigned afterwards, or the stored pointers dangle.
void GroundDetection::AwakeSingleton() {
    configsDict_.clear();
    for (const GroundConfig& config : Configs) {
        const int key = static_cast<int>(config.GroundType);
        if (configsDict_.count(key)) {
            engine::Debug::LogError("Has duplicate type configs");
            continue;
        }
        configsDict_[key] = &config;
    }
    // Must follow the loop, because Find reads the finished index. On the first run Find's own
    // fallback is still null, so a default type without a record leaves the default null, and
    // unlisted types then also resolve to null.
    defaultGroundConfig_ = Find(DefaultGroundType);
}

void GroundDetection::OnDestroy() { groundsDictionary_.clear(); }

const GroundConfig* GroundDetection::Find(game::GroundType type) const {
    auto it = configsDict_.find(static_cast<int>(type));
    return it != configsDict_.end() ? it->second : defaultGroundConfig_;
}

const GroundConfig* GroundDetection::GetDefaultGroundConfig() {
    if (!Instance()) {
        engine::GameObject* prefab = B::ResourcesSettings().DefaultGroundDetection.get();
        if (prefab) engine::Instantiate(prefab);
    }
    // Instance() is read again after the template was instantiated, so a template that brings no
    // registry ends in null instead of a bad access.
    GroundDetection* self = Instance();
    return self ? self->defaultGroundConfig_ : nullptr;
}

// Unlike GetDefaultGroundConfig, this does not create a registry; callers that need one made go
// through that method first.
const GroundConfig* GroundDetection::GetGroundConfig(game::GroundType type) {
    GroundDetection* self = Instance();
    if (!self) {
        engine::Debug::LogError("Scene without GroundDetection");
        return &EmptyConfig();
    }
    return self->Find(type);
}

IGroundEntity* GroundDetection::GetGroundEntity(engine::GameObject* sceneObject) {
    GroundDetection* self = Instance();
    if (!self) {
        engine::Debug::LogError("Scene without GroundDetection");
        return nullptr;
    }
    if (!sceneObject) return nullptr;
    auto it = self->groundsDictionary_.find(sceneObject);
    // A hit counts only if the stored reference still resolves to the same object; otherwise the
    // lookup is redone and the slot overwritten. A cached null entity is returned as it is, so an
    // entity has to be on its object before the first query.
    if (it != self->groundsDictionary_.end() && it->second.object.get() == sceneObject) return it->second.entity.get();
    IGroundEntity* entity = sceneObject->GetComponent<IGroundEntity>();
    self->groundsDictionary_[sceneObject] = CachedEntity{sceneObject, entity};
    return entity;
}

// The position is ignored, as the whole object has one type.
const GroundConfig* ObjectGroundEntity::GetGroundConfig(const engine::Vector3&) const {
    return GroundDetection::GetGroundConfig(GroundType);
}

void TerrainGroundEntity::Awake() {
    GroundConfigsDictionary.clear();
    for (const TerrainGroundConfig& record : GroundConfigs) {
        const int index = record.TextureIndex;
        if (GroundConfigsDictionary.count(index)) {
            engine::Debug::LogError(
                engine::Format("[TerrainGroundDetection.GroundConfigs] The value [{0}] is already in the dictionary", index));
            continue;
        }
        GroundConfigsDictionary[index] = record.GroundType;
    }
    Terrain = gameObject().GetComponent<engine::Terrain>();
    TerrainData = Terrain ? Terrain->terrainData.get() : nullptr;
    // Read once, so the terrain has to stay where it was at awake for cell lookups to match.
    TerrainPos = Terrain ? Terrain->GetPosition() : transform().position();
}

// Starts from DefaultType and replaces it only if every step succeeds. With the terrain at the
// origin, steps of 2 m and a map height of 512, position x = 5, z = 7 gives cell (2, 3) and index
// 2 * 512 + 3 = 1027.
const GroundConfig* TerrainGroundEntity::GetGroundConfig(const engine::Vector3& position) const {
    game::GroundType type = DefaultType;
    if (StepX > 0.0f && StepZ > 0.0f) {
        // Truncation toward zero, as the cell rule has it; anything outside the grid (negative
        // offsets included) is not read from the map and gets the terrain's default type.
        const float fx = std::trunc((position.x - TerrainPos.x) / StepX);
        const float fz = std::trunc((position.z - TerrainPos.z) / StepZ);
        // The range is checked on the floats before the casts, because converting a negative, huge
        // or NaN float to size_t is undefined; NaN fails the comparisons and keeps the default.
        if (fx >= 0.0f && fz >= 0.0f && fx < static_cast<float>(TextureMapWidth) &&
            fz < static_cast<float>(TextureMapHeight)) {
            const size_t i = static_cast<size_t>(fx) * static_cast<size_t>(TextureMapHeight) + static_cast<size_t>(fz);
            // Guards against a stored array shorter than the stored width and height imply.
            if (i < DominateTextures.size()) {
                auto it = GroundConfigsDictionary.find(DominateTextures[i]);
                if (it != GroundConfigsDictionary.end()) type = it->second;
            }
        }
    }
    return GroundDetection::GetGroundConfig(type);
}

void TerrainGroundEntity::CacheDominantTextures() {
    engine::Terrain* terrain = gameObject().GetComponent<engine::Terrain>();
    engine::TerrainData* data = terrain ? terrain->terrainData.get() : nullptr;
    const int width = data ? data->alphamapWidth() : 0;
    const int height = data ? data->alphamapHeight() : 0;
    // Leaves before any member is written, so a failed run keeps the previous cache.
    if (width <= 0 || height <= 0) {
        engine::Debug::LogError("[TerrainGroundDetection] no terrain with a texture-weight map on this object");
        return;
    }
    TextureMapWidth = width;
    TextureMapHeight = height;
    // A terrain 1000 m wide with 500 cells gives 2 m per cell.
    StepX = data->size.x / static_cast<float>(width);
    StepZ = data->size.z / static_cast<float>(height);
    // Cell (x, z) is stored at x * height + z: every cell has its own slot whatever the map's shape.
    DominateTextures.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const int layers = data->alphamapLayers();
    for (int x = 0; x < width; ++x) {
        for (int z = 0; z < height; ++z) {
            int best = 0;
            float bestWeight = 0.0f;
            for (int l = 0; l < layers; ++l) {
                const float w = data->GetAlphamap(x, z, l);
                // The strict comparison lets the lowest layer win a tie: weights 0.2, 0.4, 0.4
                // give layer 1. A cell whose weights are all zero gets layer 0.
                if (w > bestWeight) {
                    bestWeight = w;
                    best = l;
                }
            }
            DominateTextures[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(z)] =
                static_cast<uint8_t>(best);
        }
    }
    engine::Debug::Log("Dominant textures cached");
}

SKY_RECORD(GroundConfig) {
    t.Field("Caption", &GroundConfig::Caption);
    t.Field("GroundType", &GroundConfig::GroundType);
    t.Field("IdleParticles", &GroundConfig::IdleParticles);
    t.Field("SlipParticles", &GroundConfig::SlipParticles);
    t.Field("TemperatureDependent", &GroundConfig::TemperatureDependent);
    t.Field("SpeedDependent", &GroundConfig::SpeedDependent);
    t.Field("WheelStiffness", &GroundConfig::WheelStiffness);
}

SKY_RECORD(TerrainGroundConfig) {
    t.Field("Caption", &TerrainGroundConfig::Caption);
    t.Field("TextureIndex", &TerrainGroundConfig::TextureIndex);
    t.Field("GroundType", &TerrainGroundConfig::GroundType);
}

SKY_COMPONENT(IGroundEntity, engine::Component) {}
SKY_COMPONENT(ObjectGroundEntity, game::IGroundEntity) { t.Field("GroundType", &ObjectGroundEntity::GroundType); }
// The layer dictionary, the terrain references and the position are not listed, since Awake
// rebuilds them; the grid and its cells are listed because nothing recomputes them at awake.
SKY_COMPONENT(TerrainGroundEntity, game::IGroundEntity) {
    t.Field("DefaultType", &TerrainGroundEntity::DefaultType);
    t.Field("GroundConfigs", &TerrainGroundEntity::GroundConfigs);
    t.Field("DominateTextures", &TerrainGroundEntity::DominateTextures);
    t.Field("StepX", &TerrainGroundEntity::StepX);
    t.Field("StepZ", &TerrainGroundEntity::StepZ);
    t.Field("TextureMapWidth", &TerrainGroundEntity::TextureMapWidth);
    t.Field("TextureMapHeight", &TerrainGroundEntity::TextureMapHeight);
    t.Op("CacheDominantTextures", &TerrainGroundEntity::CacheDominantTextures);
}

SKY_COMPONENT(GroundDetection, engine::Component) {
    RegisterSingletonFields(t);
    t.Field("DefaultGroundType", &GroundDetection::DefaultGroundType);
    t.Field("Configs", &GroundDetection::Configs);
}

}  // namespace game
