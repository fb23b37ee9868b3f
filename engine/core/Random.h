#pragma once
// The engine's one random source (xorshift128), seedable so a headless race replays exactly.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    static uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    static float value();
    // Floats: [min, max] inclusive. Ints: [min, max) with max excluded (min when max <= min).
    static float Range(float min, float max);
    static int Range(int min, int max);
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
};

}  // namespace engine
