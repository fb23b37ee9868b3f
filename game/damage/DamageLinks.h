#pragma once
// What the damage parts need of the sound set-up above them: a glass part that breaks asks the
// vehicle's sound effects to play its shards. The vehicle's sound component implements
// IGlassShardsSFX, so the parts never name it.
#include "engine/core/Reflection.h"
#include "engine/math/Vector3.h"

namespace game {

// Strength of a glass-breaking sound; None plays nothing.
enum class GlassShardsType { None = 0, Easy = 1, Medium = 2, Hard = 3 };
SKY_ENUM(GlassShardsType, {"None", 0}, {"Easy", 1}, {"Medium", 2}, {"Hard", 3})

class IGlassShardsSFX {
public:
    virtual ~IGlassShardsSFX() = default;
    // A glass part broke at `position` (world space).
    virtual void PlayGlassShards(GlassShardsType shardsType, const engine::Vector3& position) = 0;
};

}  // namespace game
