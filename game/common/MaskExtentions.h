#pragma once
// Layer-mask membership, as ray casts and triggers use it.
#include "engine/core/Layers.h"

namespace game::MaskExtentions {

// Bit `layer` of the mask; a layer outside 0..31 is in no mask.
inline bool LayerInMask(engine::LayerMask mask, int layer) {
    return layer >= 0 && layer < 32 && ((mask.value >> layer) & 1u) != 0;
}

}  // namespace game::MaskExtentions
