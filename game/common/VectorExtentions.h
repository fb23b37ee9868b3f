#pragma once
// Vector helpers: flattening onto the ground plane, and a lerp that chases a moving target.
#include <cmath>

#include "engine/math/Vector3.h"

namespace game::VectorExtentions {

inline engine::Vector3 ZeroHeight(const engine::Vector3& v) { return {v.x, 0.0f, v.z}; }

// Follows a target that moved from targetOld to targetNow during `time`, without the lag of a
// plain exponential lerp: with t = time * speed and f = (targetNow - targetOld) / t the result is
// targetNow - f + (current - targetOld + f) * e^-t.
//
// Written as targetNow - (targetNow - targetOld) * k + (current - targetOld) * e^-t with
// k = (1 - e^-t) / t, which is the same value but stays exact for small t, where f would blow up.
// At t == 0 no time has passed and k is 1, so the result is `current` (the formula's limit).
inline float SuperSmoothLerpFactor(float t) {
    if (t == 0.0f) return 1.0f;
    return static_cast<float>(-std::expm1(-static_cast<double>(t)) / static_cast<double>(t));
}

inline float SuperSmoothLerp(float current, float targetOld, float targetNow, float time, float speed) {
    const float t = time * speed;
    const float k = SuperSmoothLerpFactor(t);
    const float decay = std::exp(-t);
    return targetNow - (targetNow - targetOld) * k + (current - targetOld) * decay;
}

inline engine::Vector3 SuperSmoothLerp(const engine::Vector3& current, const engine::Vector3& targetOld,
                                       const engine::Vector3& targetNow, float time, float speed) {
    const float t = time * speed;
    const float k = SuperSmoothLerpFactor(t);
    const float decay = std::exp(-t);
    return targetNow - (targetNow - targetOld) * k + (current - targetOld) * decay;
}

}  // namespace game::VectorExtentions
