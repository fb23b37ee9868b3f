#pragma once
// The icon shapes of the sprite atlas as signed distance functions in icon space (-1..1, y up):
// negative inside. `shade` is the grey level inside (1 = white) for icons with detail (the coin's
// rim and star, the hand's outline); the image colour tints it.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine::icons {

struct Sample {
    float distance;
    float shade = 1.0f;
};

struct Icon {
    std::string name;
    // p in icon space; texel = icon units per atlas texel (for antialiased inner detail).
    std::function<Sample(Vector2 p, float texel)> shape;
};

const std::vector<Icon>& All();

}  // namespace engine::icons
