#pragma once
// Small numeric helpers used across the game: clamps, wrap-around counters, and the byte packing
// of values in -1..1. Called as MathExtentions::Clamp(v) and so on.
#include <cmath>
#include <cstdint>
#include <limits>

namespace game::MathExtentions {

inline float Clamp(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }

inline float Abs(float v) { return std::fabs(v); }
// |INT_MIN| does not fit in an int; it saturates to INT_MAX rather than overflow.
inline int Abs(int v) {
    if (v == std::numeric_limits<int>::min()) return std::numeric_limits<int>::max();
    return v < 0 ? -v : v;
}

inline float AbsClamp(float v) { return Clamp(Abs(v), 0.0f, 1.0f); }
inline float AbsClamp(float v, float min, float max) { return Clamp(Abs(v), min, max); }

// Wraps v into min..max inclusive, as if adding or subtracting (max - min + 1) until it fits,
// but in one step so far-out values cost nothing. An inverted range (max < min) gives min.
inline int Repeat(int v, int min, int max) {
    if (max < min) return min;
    const int64_t range = static_cast<int64_t>(max) - min + 1;
    int64_t r = (static_cast<int64_t>(v) - min) % range;
    if (r < 0) r += range;
    return static_cast<int>(min + r);
}

// Wraps v into [min, max), as if adding or subtracting (max - min) until it fits. An empty or
// inverted range gives min; a non-finite v stays non-finite (NaN).
inline float Repeat(float v, float min, float max) {
    const float range = max - min;
    if (!(range > 0.0f)) return min;
    float r = std::fmod(v - min, range);
    if (r < 0.0f) r += range;
    const float out = min + r;
    // A tiny negative remainder plus the range can round up to max itself.
    return out >= max ? min : out;
}

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever the FPU rounding
// mode. NaN gives 0; values beyond the int range saturate.
inline int ToInt(float v) {
    if (std::isnan(v)) return 0;
    const double d = v;
    double f = std::floor(d);
    const double diff = d - f;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
    if (f >= 2147483647.0) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

// Packs -1..1 into a byte: clamp(v, -1, 1) * 128 + 128, truncated. +1 would be 256, which a byte
// cannot hold: it saturates to 255 (wrapping would turn full scale into 0, i.e. -1). NaN packs
// as 128, the zero value.
inline uint8_t ToByte01(float v) {
    if (std::isnan(v)) return 128;
    const float scaled = Clamp(v, -1.0f, 1.0f) * 128.0f + 128.0f;
    if (scaled >= 255.0f) return 255;
    return static_cast<uint8_t>(scaled);
}

// Unpacks a byte of ToByte01: (b - 128) / 128, so 0 -> -1, 128 -> 0, 255 -> 0.9921875.
inline float ToFloat01(uint8_t b) { return (static_cast<float>(b) - 128.0f) / 128.0f; }

}  // namespace game::MathExtentions
