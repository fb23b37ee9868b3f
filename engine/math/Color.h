#pragma once
// Colours: Color holds floats (0..1, or above for HDR), Color32 holds bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() noexcept = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) noexcept : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color(const Vector4& v) noexcept : r(v.x), g(v.y), b(v.z), a(v.w) {}
    // Bytes over 255. Defined below Color32.
    explicit constexpr Color(const Color32& c) noexcept;

    // Throws std::out_of_range for an index outside 0..3.
    float& operator[](int index);
    float operator[](int index) const;

    static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

    // Perceived brightness (Rec. 601 weights).
    constexpr float grayscale() const noexcept { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const noexcept { return Mathf::Max(Mathf::Max(r, g), b); }
    // sRGB to linear and back; alpha is left alone.
    Color linear() const noexcept;
    Color gamma() const noexcept;

    static constexpr Color Lerp(const Color& a, const Color& b, float t) noexcept;
    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) noexcept;

    // Hue, saturation and value all in 0..1. With hdr (the default) values above 1 pass through.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true) noexcept;
    static void RGBToHSV(const Color& c, float& h, float& s, float& v) noexcept;

    // Parses "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits in either case). On failure
    // returns false and leaves out as it was.
    static bool FromHex(std::string_view text, Color& out) noexcept;

    // "RGBA(r.rrr, g.ggg, b.bbb, a.aaa)"
    std::string ToString() const;
};

constexpr Color operator+(const Color& x, const Color& y) noexcept {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(const Color& x, const Color& y) noexcept {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
constexpr Color operator*(const Color& x, const Color& y) noexcept {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(const Color& c, float d) noexcept { return {c.r * d, c.g * d, c.b * d, c.a * d}; }
constexpr Color operator*(float d, const Color& c) noexcept { return {c.r * d, c.g * d, c.b * d, c.a * d}; }
constexpr Color operator/(const Color& c, float d) noexcept { return {c.r / d, c.g / d, c.b / d, c.a / d}; }
// Approximate, through Vector4's rule.
constexpr bool operator==(const Color& x, const Color& y) noexcept { return Vector4(x) == Vector4(y); }
constexpr bool operator!=(const Color& x, const Color& y) noexcept { return !(x == y); }

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// Not pure yellow: a warmer (1, 0.92, 0.016).
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

constexpr Vector4::Vector4(const Color& c) noexcept : x(c.r), y(c.g), z(c.b), w(c.a) {}

constexpr Color Color::Lerp(const Color& a, const Color& b, float t) noexcept {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
constexpr Color Color::LerpUnclamped(const Color& a, const Color& b, float t) noexcept {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() noexcept = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255) noexcept
        : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to 0..1, times 255, rounded.
    explicit Color32(const Color& c) noexcept;

    static Color32 Lerp(Color32 x, Color32 y, float t) noexcept { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color32 LerpUnclamped(Color32 x, Color32 y, float t) noexcept;

    // "RGBA(255, 255, 255, 255)"
    std::string ToString() const;
};

constexpr bool operator==(Color32 x, Color32 y) noexcept {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(Color32 x, Color32 y) noexcept { return !(x == y); }

constexpr Color::Color(const Color32& c) noexcept
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

}  // namespace engine
