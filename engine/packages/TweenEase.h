#pragma once
// Easing curves for tweens: t in 0..1 to progress (0 at the start, 1 at the end; back and
// elastic overshoot on the way).
#include "engine/core/Reflection.h"

namespace engine {

enum class Ease {
    Linear = 0,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce
};
SKY_ENUM(Ease, {"Linear", 0}, {"InQuad", 1}, {"OutQuad", 2}, {"InOutQuad", 3}, {"InCubic", 4}, {"OutCubic", 5},
         {"InOutCubic", 6}, {"InBack", 7}, {"OutBack", 8}, {"InOutBack", 9}, {"InElastic", 10}, {"OutElastic", 11},
         {"InOutElastic", 12}, {"InBounce", 13}, {"OutBounce", 14}, {"InOutBounce", 15})

float EaseValue(Ease ease, float t);

}  // namespace engine
