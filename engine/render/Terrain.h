#pragma once
// Terrain data with texture weight maps: a splat map whose RGBA channels are the weights of up to
// four texture layers, one texel per cell, readable at run time (the ground-type lookup reads
// the dominant layer under a wheel). Kept as an asset:
//   content/assets/Name.json  {"type": "TerrainData", "size": [200, 20, 200], "splatMap": {"png": "..."}}
// and used by a Terrain component: {"type": "Terrain", "terrainData": {"asset": "Name"}}.
// Cell (x, z) covers the terrain's local x from x * size.x / width, and z likewise; texel rows
// run along z from the terrain's origin (the texture's bottom row is z = 0).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture2D.h"

namespace engine {

class TerrainData : public ScriptableObject {
public:
    Vector3 size{100, 10, 100};           // metres
    std::shared_ptr<Texture2D> splatMap;  // RGBA = weights of layers 0..3

    int alphamapWidth() const { return splatMap ? splatMap->width() : 0; }
    int alphamapHeight() const { return splatMap ? splatMap->height() : 0; }
    int alphamapLayers() const { return splatMap ? 4 : 0; }
    // Weight 0..1 of one layer at cell (x, z); 0 outside the map.
    float GetAlphamap(int x, int z, int layer) const;
    // Weights of a block of cells, [z][x][layer] flattened.
    std::vector<float> GetAlphamaps(int x, int z, int width, int height) const;
    void SetAlphamap(int x, int z, const float weights[4]);
};

class Terrain : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    Ref<TerrainData> terrainData;
    Vector3 GetPosition() const;
    // The first enabled terrain.
    static Terrain* activeTerrain();
};

}  // namespace engine
