#pragma once
// Value types of particle and trail settings: a colour gradient, a number that is constant or
// random between two constants (MinMaxCurve), and the same for colours (MinMaxGradient).
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct GradientColorKey {
    Color color;
    float time = 0.0f;
};
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

// Colour and alpha keys blended linearly; outside the keys the end keys hold.
struct Gradient {
    std::vector<GradientColorKey> colorKeys{{Color::white, 0.0f}, {Color::white, 1.0f}};
    std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    Color Evaluate(float time) const;
};

enum class ParticleSystemCurveMode { Constant = 0, TwoConstants = 3 };

struct MinMaxCurve {
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constant = 0.0f;
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    MinMaxCurve() = default;
    MinMaxCurve(float value) : constant(value), constantMin(value), constantMax(value) {}
    MinMaxCurve(float min, float max) : mode(ParticleSystemCurveMode::TwoConstants), constant(max), constantMin(min), constantMax(max) {}
    // t in 0..1 picks between the two constants.
    float Evaluate(float t) const { return mode == ParticleSystemCurveMode::Constant ? constant : constantMin + (constantMax - constantMin) * t; }
};

enum class ParticleSystemGradientMode { Color = 0, TwoColors = 2 };

struct MinMaxGradient {
    ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
    engine::Color color = engine::Color::white;
    engine::Color colorMin = engine::Color::white;
    engine::Color colorMax = engine::Color::white;
    MinMaxGradient() = default;
    MinMaxGradient(const engine::Color& c) : color(c), colorMin(c), colorMax(c) {}
    MinMaxGradient(const engine::Color& a, const engine::Color& b) : mode(ParticleSystemGradientMode::TwoColors), color(b), colorMin(a), colorMax(b) {}
    engine::Color Evaluate(float t) const {
        return mode == ParticleSystemGradientMode::Color ? color : engine::Color::Lerp(colorMin, colorMax, t);
    }
};

}  // namespace engine
