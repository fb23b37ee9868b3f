#pragma once
// Layer: one layer number (0..31) as a settings or tuning value. Reads as an int wherever a layer
// is wanted; in scene data it is a layer name from tags.json ("AIDetection") or a number.
#include <string>

#include "engine/core/Layers.h"
#include "engine/data/FieldTraits.h"

namespace game {

struct Layer {
    int LayerIndex = 0;

    constexpr Layer() = default;
    constexpr explicit Layer(int index) : LayerIndex(index) {}
    constexpr operator int() const { return LayerIndex; }

    // The mask holding just this layer; empty for a number outside 0..31.
    constexpr engine::LayerMask Mask() const {
        return LayerIndex >= 0 && LayerIndex < 32 ? engine::LayerMask(1u << LayerIndex) : engine::LayerMask();
    }
};

}  // namespace game

namespace engine {
template <>
struct FieldTraits<game::Layer> {
    static std::string TypeName() { return "Layer"; }
    static void Load(game::Layer& target, const Json& v, LoadContext& ctx) {
        target = game::Layer(fields::LayerNumber(v, ctx));
    }
    static void Copy(const game::Layer& s, game::Layer& t, const CopyContext&) { t = s; }
};
}  // namespace engine
