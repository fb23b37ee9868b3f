/*
 * Stores a gradient's colour and alpha keys in time order and blends between neighbours. SetKeys
 * never leaves a list empty, which Sample relies on because it reads the first key
 * unconditionally. Evaluate samples the two lists separately.
 */
#include "engine/render/RenderCurves.h"

#include <algorithm>

namespace engine {

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    std::sort(colors.begin(), colors.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::sort(alphas.begin(), alphas.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    colorKeys = colors.empty() ? std::vector<GradientColorKey>{{Color::white, 0.0f}} : std::move(colors);
    alphaKeys = alphas.empty() ? std::vector<GradientAlphaKey>{{1.0f, 0.0f}} : std::move(alphas);
}

namespace {
template <typename Key, typename V, typename Get>
V Sample(const std::vector<Key>& keys, float t, Get get) {
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            // With keys at 0.2 and 0.6, t = 0.3 gives k = 0.25, a quarter of the way to the later
            // key.
            const float span = keys[i].time - keys[i - 1].time;
            const float k = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * k;
        }
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float time) const {
    Color c = Sample<GradientColorKey, Color>(colorKeys, time, [](const GradientColorKey& k) { return k.color; });
    // Alpha comes from the alpha keys alone; the alpha of a colour key is overwritten.
    c.a = Sample<GradientAlphaKey, float>(alphaKeys, time, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

}  // namespace engine
