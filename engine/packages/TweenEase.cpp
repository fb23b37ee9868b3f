/*
 * Maps progress to an eased fraction that starts at 0 and ends at 1. Bounce and elastic are
 * written once as Out curves; In is the mirror 1 - f(1 - t), and InOut fits the mirror and the
 * curve into two halves that meet at 0.5. Back and elastic results leave 0..1 on the way, so
 * callers must accept that.
 */
#include "engine/packages/TweenEase.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Sets the overshoot of the Back curves: InBack dips to about -0.1.
constexpr float kBack = 1.70158f;

// Four parabolas joined where they reach 1. At t = 1 / 2.75 the first gives 1, and the second
// starts at 0.25 + 0.75 = 1.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t) {
    // The ends are returned exactly; at t = 1 the formula would give about 1.0005.
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the larger factor keeps the overshoot near
            // 0.1.
            const float c = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                            : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) / 2.0f;
        }
        case Ease::InElastic: return 1.0f - OutElastic(1.0f - t);
        case Ease::OutElastic: return OutElastic(t);
        case Ease::InOutElastic:
            // At t = 0.75 the second half reads the curve at 0.5.
            return t < 0.5f ? (1.0f - OutElastic(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutElastic(2.0f * t - 1.0f)) / 2.0f;
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the cases, which then acts as Linear.
    return t;
}

}  // namespace engine
