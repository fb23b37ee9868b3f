/*
 * Implements a spring-like smoothing step and 2D gradient noise. The smoothing step keeps no state
 * of its own: the caller must hand the velocity it writes back to the next call. The noise hashes
 * the four corners of a lattice cell through a permutation table built at compile time, turns each
 * hash into a gradient and blends the results with eased weights.
 */
#include "engine/math/Mathf.h"

#include <array>
#include <cstdint>

namespace engine {

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) noexcept {
    // Game Programming Gems 4, ch. 1.10: a critically damped spring with a cheap exp() fit.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;

    // Caps speed by pulling the goal closer: from 0 to 10 with maxSpeed 5 and smoothTime 1, change
    // is cut from -10 to -5, so this step aims at 5. originalTo keeps the real goal for the
    // overshoot test.
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;

    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // Never step past the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

namespace {

// A fixed shuffle of 0..255, doubled so corner hashes never need a wrap.
constexpr std::array<std::uint8_t, 512> MakePermutation() {
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // The xorshift state must start nonzero, since zero would only ever produce zero.
    std::uint32_t state = 0x9E3779B9u;
    for (int i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        auto j = static_cast<std::size_t>(state % static_cast<std::uint32_t>(i + 1));
        std::uint8_t t = p[static_cast<std::size_t>(i)];
        p[static_cast<std::size_t>(i)] = p[j];
        p[j] = t;
    }
    std::array<std::uint8_t, 512> doubled{};
    for (std::size_t i = 0; i < 512; ++i) doubled[i] = p[i & 255u];
    return doubled;
}

constexpr std::array<std::uint8_t, 512> kPerm = MakePermutation();

// Eight gradients of length sqrt(2): with that length the noise spans exactly -1..1.
float Gradient(int hash, float dx, float dy) {
    constexpr float r2 = 1.41421356f;
    switch (hash & 7) {
        case 0: return dx + dy;
        case 1: return -dx + dy;
        case 2: return dx - dy;
        case 3: return -dx - dy;
        case 4: return r2 * dx;
        case 5: return -r2 * dx;
        case 6: return r2 * dy;
        default: return -r2 * dy;
    }
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without visible creases.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Negative cells wrap upwards: -1 gives -1 + 256 = 255.
int Lattice(float flooredCoordinate) {
    // Integer cell index modulo 256 without overflowing an int for large inputs.
    float wrapped = flooredCoordinate - 256.0f * std::floor(flooredCoordinate / 256.0f);
    return static_cast<int>(wrapped) & 255;
}

}  // namespace

float Mathf::PerlinNoise(float x, float y) noexcept {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    float fx = std::floor(x);
    float fy = std::floor(y);
    float rx = x - fx;
    float ry = y - fy;
    int ix = Lattice(fx);
    int iy = Lattice(fy);

    // Indices stay inside the doubled table: i is at most 256, and the inner value plus j at most
    // 255 + 256 = 511. Entry 256 repeats entry 0, so the noise tiles every 256 units.
    auto hash = [](int i, int j) {
        return static_cast<int>(kPerm[static_cast<std::size_t>(kPerm[static_cast<std::size_t>(i)] + j)]);
    };
    float n00 = Gradient(hash(ix, iy), rx, ry);
    float n10 = Gradient(hash(ix + 1, iy), rx - 1.0f, ry);
    float n01 = Gradient(hash(ix, iy + 1), rx, ry - 1.0f);
    float n11 = Gradient(hash(ix + 1, iy + 1), rx - 1.0f, ry - 1.0f);

    float u = Fade(rx);
    float v = Fade(ry);
    float n = LerpUnclamped(LerpUnclamped(n00, n10, u), LerpUnclamped(n01, n11, u), v);
    // At whole-number coordinates n is 0, giving 0.5.
    return Clamp01(0.5f + 0.5f * n);
}

}  // namespace engine
