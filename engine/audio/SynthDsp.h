#pragma once
// Small signal blocks the synthesiser builds sounds from: a seeded random source, noise colours,
// band-limited oscillators and a biquad filter. Header-only so the inner loops inline.
#include <cmath>
#include <cstdint>

namespace engine::synth {

constexpr double kTwoPi = 6.283185307179586;

// xorshift64*: fast, and the same sequence on every machine for a seed.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    float Uniform01() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * Uniform01(); }
    float Bipolar() { return Uniform01() * 2.0f - 1.0f; }

private:
    uint64_t state_;
};

class PinkNoise {
public:
    // Paul Kellet's economy filter: -3 dB per octave within half a dB over the audio band.
    float Next(float white) {
        b0_ = 0.99765f * b0_ + white * 0.0990460f;
        b1_ = 0.96300f * b1_ + white * 0.2965164f;
        b2_ = 0.57000f * b2_ + white * 1.0526913f;
        return (b0_ + b1_ + b2_ + white * 0.1848f) * 0.25f;
    }

private:
    float b0_ = 0, b1_ = 0, b2_ = 0;
};

class BrownNoise {
public:
    // Leaky integration keeps the rumble from drifting off.
    float Next(float white) {
        last_ = (last_ + 0.02f * white) / 1.02f;
        return last_ * 3.5f;
    }

private:
    float last_ = 0;
};

// sin(2 pi phase) for any phase, to about 4e-6: a 9th-order odd polynomial on the folded
// quarter wave. The synthesiser calls it tens of millions of times at start-up.
inline float SinTurns(double phase) {
    double p = phase - std::floor(phase);  // 0 .. 1
    if (p > 0.5) p -= 1.0;                 // -0.5 .. 0.5
    if (p > 0.25) p = 0.5 - p;             // fold onto -0.25 .. 0.25
    else if (p < -0.25) p = -0.5 - p;
    const double x = p * kTwoPi;
    const double x2 = x * x;
    return static_cast<float>(x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880))))));
}
inline float CosTurns(double phase) { return SinTurns(phase + 0.25); }

// PolyBLEP correction for a step in a naive waveform at phase t (0..1) with increment dt.
inline float PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

inline float Saw(double phase, double dt) { return static_cast<float>(2.0 * phase - 1.0) - PolyBlep(phase, dt); }

inline float Square(double phase, double dt, double width) {
    float v = phase < width ? 1.0f : -1.0f;
    v += PolyBlep(phase, dt);
    double shifted = phase + (1.0 - width);
    if (shifted >= 1.0) shifted -= 1.0;
    v -= PolyBlep(shifted, dt);
    return v;
}

inline float Triangle(double phase) {
    return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
}

// RBJ cookbook biquad (direct form I).
class Biquad {
public:
    enum class Kind { Lowpass, Highpass, Bandpass };
    void Set(Kind kind, float cutoffHz, float q, float sampleRate) {
        const double nyquistSafe = sampleRate * 0.49;
        const double f = cutoffHz < 10.0f ? 10.0 : (cutoffHz > nyquistSafe ? nyquistSafe : cutoffHz);
        const double w = kTwoPi * f / sampleRate;
        const double cw = std::cos(w), sw = std::sin(w);
        const double alpha = sw / (2.0 * (q > 0.05f ? q : 0.05f));
        double b0, b1, b2;
        switch (kind) {
        case Kind::Lowpass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            break;
        case Kind::Highpass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            break;
        default:  // band-pass with 0 dB peak
            b0 = alpha, b1 = 0, b2 = -alpha;
            break;
        }
        const double a0 = 1 + alpha;
        b0_ = static_cast<float>(b0 / a0), b1_ = static_cast<float>(b1 / a0), b2_ = static_cast<float>(b2 / a0);
        a1_ = static_cast<float>(-2 * cw / a0), a2_ = static_cast<float>((1 - alpha) / a0);
    }
    float Process(float x) {
        const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Smooth random drift: new targets at `rate` per second, eased between with a cosine.
class Drift {
public:
    Drift(Rng& rng, float rate, float sampleRate)
        : rng_(rng), step_(rate > 0 ? rate / sampleRate : 0.0f), from_(0), to_(rng.Bipolar()) {}
    float Next() {
        if (step_ <= 0) return 0.0f;
        pos_ += step_;
        if (pos_ >= 1.0f) {
            pos_ -= 1.0f;
            from_ = to_;
            to_ = rng_.Bipolar();
        }
        const float w = 0.5f - 0.5f * std::cos(pos_ * 3.14159265f);
        return from_ + (to_ - from_) * w;
    }

private:
    Rng& rng_;
    float step_;
    float pos_ = 0.0f;
    float from_, to_;
};

}  // namespace engine::synth
