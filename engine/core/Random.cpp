/*
 * Draws everything from one shared xorshift128 generator that starts from seed 0. Results depend
 * on the seed and the exact order of calls, so one extra draw shifts all later values.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
struct XorShift128 {
    uint32_t x = 0, y = 0, z = 0, w = 0;
    void Seed(uint32_t seed) {
        // Spread the seed over the four words with a linear congruential fill.
        x = seed;
        // The added 1 keeps the state from being all zero, where xorshift would stay stuck: seed 0
        // gives y = 1 and z = 1812433254.
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    uint32_t Next() {
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
XorShift128& Gen() {
    static XorShift128 g = [] {
        XorShift128 r;
        r.Seed(0);
        return r;
    }();
    return g;
}
}  // namespace

void Random::InitState(uint32_t seed) { Gen().Seed(seed); }
uint32_t Random::NextUInt() { return Gen().Next(); }

float Random::value() {
    // 23 random mantissa bits over [0, 1] inclusive.
    return static_cast<float>(Gen().Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because max - min can overflow an int. For -2 and 3 the span is 5, giving
    // -2 to 2. An empty range returns earlier without using a draw.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Gen().Next() % span));
}

Vector2 Random::insideUnitCircle() {
    const float a = value() * 6.28318530718f;
    // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, which
    // encloses a quarter of the disc.
    const float r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
}

Vector3 Random::onUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float a = value() * 6.28318530718f;
    // Clamped so that rounding cannot put a negative number under the root.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {std::cos(a) * r, std::sin(a) * r, z};
}

// The cube root does the same for volume: 0.125 gives radius 0.5.
Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Quaternion Random::rotation() {
    // Uniform over rotations (Shoemake).
    const float u1 = value(), u2 = value() * 6.28318530718f, u3 = value() * 6.28318530718f;
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3));
}

}  // namespace engine
