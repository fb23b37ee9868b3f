/*
 * Converts colours between float and byte channels, RGB and HSV, and text. Float to byte goes two
 * ways: the Color32 constructor rounds, while byte interpolation truncates through ClampToByte.
 * FromHex builds bytes first and then widens them to a Color, so parsed channels are multiples of
 * 1/255.
 */
#include "engine/math/Color.h"

#include <cstdio>
#include <stdexcept>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The caller passes the largest channel as dominant, the other two in hue order, and the offset of
// the dominant colour in sixths of the circle: red 0, green 2, blue 4. For (1, 0.5, 0) the hue is
// (0 + 0.5) / 6, about 0.083.
void RGBToHSVHelper(float offset, float dominant, float one, float two, float& h, float& s, float& v) {
    v = dominant;
    // Black has no hue or saturation, and s would divide by zero below.
    if (v == 0.0f) {
        s = 0.0f;
        h = 0.0f;
        return;
    }
    float smallest = one > two ? two : one;
    float diff = v - smallest;
    if (diff != 0.0f) {
        s = diff / v;
        h = offset + (one - two) / diff;
    } else {
        s = 0.0f;
        h = offset + (one - two);
    }
    h /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.083, which wraps to about
    // 0.917.
    if (h < 0.0f) h += 1.0f;
}

std::uint8_t ClampToByte(float f) {
    // Negated so that NaN also gives 0; converting NaN or an out-of-range float to a byte is
    // undefined.
    if (!(f > 0.0f)) return 0;
    if (f >= 255.0f) return 255;
    return static_cast<std::uint8_t>(f);
}

}  // namespace

float& Color::operator[](int index) {
    switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Invalid Color index!");
    }
}

// The cast only reuses the index check of the other overload; nothing is written.
float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }

Color Color::linear() const noexcept {
    return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::gamma() const noexcept {
    return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) noexcept {
    if (s == 0.0f) return {v, v, v, 1.0f};
    if (v == 0.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
    float h6 = h * 6.0f;
    // Hues outside -1/6..7/6 come out black; the range check also keeps the cast defined.
    int sector = h6 >= -1.0f && h6 < 7.0f ? static_cast<int>(std::floor(h6)) : 99;
    // t is the position within the sector. At full saturation p is 0, q falls from v as t grows
    // and u rises towards v. Hue 0.25 with s and v at 1 gives sector 1, t = 0.5 and the colour
    // (0.5, 1, 0).
    float t = h6 - static_cast<float>(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * t);
    float u = v * (1.0f - s * (1.0f - t));
    Color c = white;
    // Hue 1 (sector 6) and slightly negative hues (sector -1) wrap round the circle.
    switch (sector) {
        case 0: c.r = v; c.g = u; c.b = p; break;
        case 1: c.r = q; c.g = v; c.b = p; break;
        case 2: c.r = p; c.g = v; c.b = u; break;
        case 3: c.r = p; c.g = q; c.b = v; break;
        case 4: c.r = u; c.g = p; c.b = v; break;
        case 5: c.r = v; c.g = p; c.b = q; break;
        case 6: c.r = v; c.g = u; c.b = p; break;
        case -1: c.r = v; c.g = p; c.b = q; break;
        default: c.r = 0.0f; c.g = 0.0f; c.b = 0.0f; break;
    }
    if (!hdr) {
        c.r = Mathf::Clamp01(c.r);
        c.g = Mathf::Clamp01(c.g);
        c.b = Mathf::Clamp01(c.b);
    }
    return c;
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) noexcept {
    // Strict comparisons send ties onward, so greys reach the red case and get hue 0. Yellow (1,
    // 1, 0) also lands there and gets 1/6.
    if (c.b > c.g && c.b > c.r) RGBToHSVHelper(4.0f, c.b, c.r, c.g, h, s, v);
    else if (c.g > c.r) RGBToHSVHelper(2.0f, c.g, c.b, c.r, h, s, v);
    else RGBToHSVHelper(0.0f, c.r, c.g, c.b, h, s, v);
}

bool Color::FromHex(std::string_view text, Color& out) noexcept {
    if (text.empty() || text[0] != '#') return false;
    std::string_view hex = text.substr(1);
    int digits[8];
    // Stops at 8 digits to stay inside the array; longer text is rejected by the size switch.
    for (std::size_t i = 0; i < hex.size() && i < 8; ++i) {
        digits[i] = HexDigit(hex[i]);
        if (digits[i] < 0) return false;
    }
    // Alpha stays 255 when the text has no alpha digits.
    int channels[4] = {0, 0, 0, 255};
    switch (hex.size()) {
        case 3:
        case 4:
            // Short form: each digit doubled, "#F80" == "#FF8800".
            for (std::size_t i = 0; i < hex.size(); ++i) channels[i] = digits[i] * 17;
            break;
        case 6:
        case 8:
            for (std::size_t i = 0; i < hex.size() / 2; ++i) channels[i] = digits[2 * i] * 16 + digits[2 * i + 1];
            break;
        default: return false;
    }
    // Written only after every check has passed, so a failed parse leaves out alone.
    out = Color(Color32(static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
                        static_cast<std::uint8_t>(channels[2]), static_cast<std::uint8_t>(channels[3])));
    return true;
}

std::string Color::ToString() const {
    // Large enough for any float: each takes at most 44 characters at three decimals, so four plus
    // the fixed text and terminator need 189.
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(r),
                  static_cast<double>(g), static_cast<double>(b), static_cast<double>(a));
    return buffer;
}

// Clamping before scaling keeps the value within a byte's range for the cast; 0.2 becomes 51 and
// anything above 1 becomes 255.
Color32::Color32(const Color& c) noexcept
    : r(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.r) * 255.0f))),
      g(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.g) * 255.0f))),
      b(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.b) * 255.0f))),
      a(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.a) * 255.0f))) {}

Color32 Color32::LerpUnclamped(Color32 x, Color32 y, float t) noexcept {
    // Truncates to the byte below; clamped so an unclamped t cannot wrap around.
    auto channel = [t](std::uint8_t from, std::uint8_t to) {
        // Computed in float so a falling channel can have a negative difference. From 0 to 255 at
        // t = 0.5 gives 127; from 10 to 20 at t = -2 gives -10, clamped to 0.
        return ClampToByte(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t);
    };
    return {channel(x.r, y.r), channel(x.g, y.g), channel(x.b, y.b), channel(x.a, y.a)};
}

std::string Color32::ToString() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "RGBA(%u, %u, %u, %u)", static_cast<unsigned>(r), static_cast<unsigned>(g),
                  static_cast<unsigned>(b), static_cast<unsigned>(a));
    return buffer;
}

}  // namespace engine
