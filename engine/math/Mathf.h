/*
 * Provides stateless scalar helpers as static functions, most of them small enough to be inline.
 * The angle functions are built in layers: Repeat wraps a value, DeltaAngle turns that into a
 * shortest signed turn, and the angle versions of interpolation, stepping and damping add that
 * turn to the current angle before using the linear logic. Their results are therefore continuous
 * with the starting angle and may lie outside 0..360. Only the damping functions carry anything
 * between calls, through the caller's velocity variable.
 */
#pragma once
// Scalar maths with the behaviour game programmers know from Mathf: degrees where angles are
// involved, clamped Lerp, Sign(0) == 1, ties-to-even rounding.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float, a denormal (1.4e-45), as Mathf.Epsilon is; not FLT_EPSILON.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static constexpr float Abs(float f) noexcept { return f < 0.0f ? -f : f; }
    static constexpr int Abs(int i) noexcept { return i < 0 ? -i : i; }
    // 1 for zero, as Mathf.Sign.
    static constexpr float Sign(float f) noexcept { return f >= 0.0f ? 1.0f : -1.0f; }

    // When either argument is NaN the comparison fails and b is returned, so the order of
    // arguments matters; Max behaves the same way.
    static constexpr float Min(float a, float b) noexcept { return a < b ? a : b; }
    static constexpr float Max(float a, float b) noexcept { return a > b ? a : b; }
    static constexpr int Min(int a, int b) noexcept { return a < b ? a : b; }
    static constexpr int Max(int a, int b) noexcept { return a > b ? a : b; }
    // An empty list gives 0, as in Mathf.
    static constexpr float Min(std::initializer_list<float> values) noexcept {
        if (values.size() == 0) return 0.0f;
        // Starting from the first element rather than 0 keeps the result a member of the list: {3,
        // 5} gives 3.
        float m = *values.begin();
        for (float v : values) m = v < m ? v : m;
        return m;
    }
    static constexpr float Max(std::initializer_list<float> values) noexcept {
        if (values.size() == 0) return 0.0f;
        // Seeded from the list so that all-negative input works: {-3, -1} gives -1, not 0.
        float m = *values.begin();
        for (float v : values) m = v > m ? v : m;
        return m;
    }

    // NaN fails both comparisons and passes through unchanged. The lower bound is tested first, so
    // it wins for values below it even if min exceeds max.
    static constexpr float Clamp(float value, float min, float max) noexcept {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) noexcept {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) noexcept { return Clamp(value, 0.0f, 1.0f); }

    // Mixed int and float (or double) arguments promote to float, as in C#, instead of being ambiguous.
    template <typename A, typename B>
        requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
                 (std::is_floating_point_v<A> || std::is_floating_point_v<B>) &&
                 (!(std::is_same_v<A, float> && std::is_same_v<B, float>))
    static constexpr float Min(A a, B b) noexcept {
        // The casts select the plain float overload; the constraint excludes two floats, so this
        // cannot call itself. Double arguments lose precision here.
        return Min(static_cast<float>(a), static_cast<float>(b));
    }
    template <typename A, typename B>
        requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
                 (std::is_floating_point_v<A> || std::is_floating_point_v<B>) &&
                 (!(std::is_same_v<A, float> && std::is_same_v<B, float>))
    static constexpr float Max(A a, B b) noexcept {
        return Max(static_cast<float>(a), static_cast<float>(b));
    }
    template <typename V, typename L, typename H>
        requires std::is_arithmetic_v<V> && std::is_arithmetic_v<L> && std::is_arithmetic_v<H> &&
                 (std::is_floating_point_v<V> || std::is_floating_point_v<L> || std::is_floating_point_v<H>) &&
                 (!(std::is_same_v<V, float> && std::is_same_v<L, float> && std::is_same_v<H, float>))
    static constexpr float Clamp(V value, L min, H max) noexcept {
        return Clamp(static_cast<float>(value), static_cast<float>(min), static_cast<float>(max));
    }

    // t is limited to 0..1, so Lerp(10, 20, 1.5) gives 20, where LerpUnclamped gives 25.
    static constexpr float Lerp(float a, float b, float t) noexcept { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) noexcept { return a + (b - a) * t; }
    // 0 when a == b, as Mathf.InverseLerp.
    static constexpr float InverseLerp(float a, float b, float value) noexcept {
        // Descending ranges work too: a = 10, b = 0, value = 7.5 gives -2.5 / -10 = 0.25.
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    static constexpr float MoveTowards(float current, float target, float maxDelta) noexcept {
        // Landing exactly on target when it is within reach stops repeated calls from oscillating
        // around it. A negative maxDelta never passes this test and moves current away from
        // target.
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static constexpr float SmoothStep(float from, float to, float t) noexcept {
        t = Clamp01(t);
        // The cubic 3t^2 - 2t^3 has zero slope at both ends. For t = 0.25 it gives 0.1875 -
        // 0.03125 = 0.15625.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // Relative to the larger magnitude, with a floor of 8 denormal epsilons.
    static constexpr bool Approximately(float a, float b) noexcept {
        // The floor lets 0 equal 0, because the comparison is strict. It is so tiny that comparing
        // with zero is nearly exact: 0 and 1e-10 differ, while around 1000 the tolerance is about
        // 0.001.
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    static float Repeat(float t, float length) noexcept {
        // Floor, unlike truncation, wraps negatives upwards: Repeat(-30, 360) is -30 + 360 = 330.
        // The clamp catches rounding that lands just outside the range.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    static float PingPong(float t, float length) noexcept {
        // One full cycle is up and back, hence twice the length: PingPong(7, 5) keeps t at 7 and
        // returns 5 - 2 = 3.
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest signed difference in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) noexcept {
        // From 350 to 10 the difference of -340 wraps to 20; from 10 to 350 it is 340, which the
        // next line turns into -20. Exactly 180 stays positive.
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    static float LerpAngle(float a, float b, float t) noexcept {
        // The sum is not wrapped: LerpAngle(350, 10, 1) returns 370.
        return a + DeltaAngle(a, b) * Clamp01(t);
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) noexcept {
        float delta = DeltaAngle(current, target);
        // Within reach the target is returned as the caller wrote it. Otherwise the goal becomes
        // current + delta, so the linear step goes the short way: from 350 towards 10 with
        // maxDelta 5 it aims at 370 and returns 355.
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }
    // A critically damped spring towards target; never overshoots. deltaTime is explicit because
    // this library knows nothing of the frame clock.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) noexcept;
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime) noexcept {
        // The goal is recomputed relative to current on each call, so crossing 0/360 causes no
        // jump in the velocity.
        return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime,
                          maxSpeed, deltaTime);
    }

    static float Sqrt(float f) noexcept { return std::sqrt(f); }
    static float Pow(float f, float p) noexcept { return std::pow(f, p); }
    static float Exp(float f) noexcept { return std::exp(f); }
    static float Log(float f) noexcept { return std::log(f); }
    // Change of base: Log(8, 2) is ln 8 / ln 2 = 3.
    static float Log(float f, float base) noexcept { return std::log(f) / std::log(base); }
    static float Log10(float f) noexcept { return std::log10(f); }
    // Trigonometry in radians, as Mathf's.
    static float Sin(float f) noexcept { return std::sin(f); }
    static float Cos(float f) noexcept { return std::cos(f); }
    static float Tan(float f) noexcept { return std::tan(f); }
    static float Asin(float f) noexcept { return std::asin(f); }
    static float Acos(float f) noexcept { return std::acos(f); }
    static float Atan(float f) noexcept { return std::atan(f); }
    static float Atan2(float y, float x) noexcept { return std::atan2(y, x); }

    static float Floor(float f) noexcept { return std::floor(f); }
    static float Ceil(float f) noexcept { return std::ceil(f); }
    // Ties go to the even neighbour (Round(2.5) == 2), as Mathf.Round does.
    static float Round(float f) noexcept { return std::nearbyint(f); }
    // Floor must come before the cast, which truncates towards zero: -1.5 gives -2, not -1. The
    // result has to fit in an int.
    static int FloorToInt(float f) noexcept { return static_cast<int>(std::floor(f)); }
    static int CeilToInt(float f) noexcept { return static_cast<int>(std::ceil(f)); }
    // nearbyint follows the current floating-point rounding mode; ties go to even under the
    // default one.
    static int RoundToInt(float f) noexcept { return static_cast<int>(std::nearbyint(f)); }

    // True for 0 as well, as Mathf.IsPowerOfTwo is.
    static constexpr bool IsPowerOfTwo(int value) noexcept {
        // Subtracting 1 flips the lowest set bit and those below it, so the AND is zero only if no
        // higher bit remains: 8 & 7 = 0, but 6 & 5 = 4. Unsigned arithmetic keeps the subtraction
        // defined for every int.
        return (static_cast<unsigned>(value) & (static_cast<unsigned>(value) - 1u)) == 0u;
    }
    static constexpr int NextPowerOfTwo(int value) noexcept {
        // Subtracting first keeps exact powers unchanged: 8 becomes 7 and returns to 8. The shifts
        // copy the top bit into every lower place, so 5 becomes 4, then 7, then 8. Zero wraps to
        // all ones and comes back as 0.
        unsigned v = static_cast<unsigned>(value) - 1u;
        v |= v >> 16;
        v |= v >> 8;
        v |= v >> 4;
        v |= v >> 2;
        v |= v >> 1;
        return static_cast<int>(v + 1u);
    }
    // Halfway values go up (3 -> 4, 6 -> 8).
    static constexpr int ClosestPowerOfTwo(int value) noexcept {
        int next = NextPowerOfTwo(value);
        int prev = next >> 1;
        // For an exact power, next equals value, so the strict test fails and value itself is
        // returned. 5 lies 1 from 4 and 3 from 8, giving 4.
        return value - prev < next - value ? prev : next;
    }

    // Smooth 2D gradient noise, deterministic, with values in 0..1.
    static float PerlinNoise(float x, float y) noexcept;

    // Raises |value| / absmax to gamma, keeping the sign; values beyond absmax pass through.
    static float Gamma(float value, float absmax, float gamma) noexcept {
        bool negative = value < 0.0f;
        float absval = Abs(value);
        if (absval > absmax) return negative ? -absval : absval;
        // The power works on the magnitude because a negative base with a fractional exponent
        // gives NaN. Scaling by absmax makes the curve meet the pass-through range at absmax.
        // Gamma(-0.5, 1, 2) gives -0.25.
        float result = std::pow(absval / absmax, gamma) * absmax;
        return negative ? -result : result;
    }
    // The exact sRGB curves (values above 1 use a plain 2.2 power).
    static float GammaToLinearSpace(float value) noexcept {
        // Negative values also take this linear branch and stay negative.
        if (value <= 0.04045f) return value / 12.92f;
        if (value < 1.0f) return std::pow((value + 0.055f) / 1.055f, 2.4f);
        return std::pow(value, 2.2f);
    }
    static float LinearToGammaSpace(float value) noexcept {
        // Negatives become 0 here, so they do not survive a round trip through both conversions.
        if (value <= 0.0f) return 0.0f;
        // The threshold is the image of the other curve's: 0.04045 / 12.92 is about 0.0031308.
        if (value <= 0.0031308f) return 12.92f * value;
        if (value < 1.0f) return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
        return std::pow(value, 1.0f / 2.2f);
    }
};

}  // namespace engine
