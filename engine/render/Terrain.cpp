/*
 * Reads and writes terrain layer weights stored as the colour channels of a splat map, and keeps
 * the list of enabled terrains. Weights are floats at the interface but bytes when read back, so
 * they come in steps of 1/255.
 */
#include "engine/render/Terrain.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/render/RenderFields.h"

namespace engine {

namespace {
std::vector<Terrain*>& Active() {
    static std::vector<Terrain*> terrains;
    return terrains;
}
}  // namespace

float TerrainData::GetAlphamap(int x, int z, int layer) const {
    // Without a splat map, or for a cell or layer out of range, the weight is 0, so callers may
    // probe past the edges.
    if (!splatMap || layer < 0 || layer > 3 || x < 0 || z < 0 || x >= alphamapWidth() || z >= alphamapHeight()) return 0.0f;
    const Color32 c = splatMap->GetPixel32(x, z);
    const uint8_t channel[4] = {c.r, c.g, c.b, c.a};
    // A channel byte of 51 gives 0.2.
    return static_cast<float>(channel[layer]) / 255.0f;
}

std::vector<float> TerrainData::GetAlphamaps(int x, int z, int width, int height) const {
    std::vector<float> out;
    // A negative product would turn into a huge size_t, hence the clamp. Cells outside the map
    // still add zeros, so the weight for (i, j, layer) is at (j * width + i) * 4 + layer.
    out.reserve(static_cast<size_t>(std::max(0, width * height * 4)));
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            for (int layer = 0; layer < 4; ++layer) out.push_back(GetAlphamap(x + i, z + j, layer));
    return out;
}

void TerrainData::SetAlphamap(int x, int z, const float weights[4]) {
    if (!splatMap) return;
    splatMap->SetPixel32(x, z, Color32(Color(weights[0], weights[1], weights[2], weights[3])));
    // Runs for each cell written, so filling a block calls it once per cell.
    splatMap->Apply();
}

void Terrain::OnEnable() { Active().push_back(this); }
void Terrain::OnDisable() {
    auto& a = Active();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

Vector3 Terrain::GetPosition() const { return transform().position(); }

// The list is in order of enabling. With A and B enabled, disabling A makes B active, and enabling
// A again puts it behind B.
Terrain* Terrain::activeTerrain() { return Active().empty() ? nullptr : Active().front(); }

SKY_ASSET(TerrainData, ScriptableObject) {
    t.Field("size", &TerrainData::size);
    t.Field("splatMap", &TerrainData::splatMap);
}
SKY_COMPONENT(Terrain, Component) { t.Field("terrainData", &Terrain::terrainData); }

}  // namespace engine
