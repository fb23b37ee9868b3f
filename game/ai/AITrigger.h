#pragma once
// AITrigger: a boost zone on the track, a trigger volume beside a boost pad. An AI vehicle that
// enters it draws once whether it boosts through the zone (BaseAIControl::SetActiveTrigger).
#include "engine/core/Component.h"

namespace game {

class AITrigger : public engine::Component {
public:
    float BoostProbability = 0.0f;  // 0..1, chance that an AI vehicle entering the zone boosts

    bool Boost() const { return BoostProbability > 0.0f; }
    bool WantsUpdates() const override { return false; }
};

}  // namespace game
