#pragma once
// Fonts through stb_truetype: "DejaVuSans" and "DejaVuSans-Bold" (from the system's DejaVu
// folder), rasterised into one alpha atlas per pixel size on first use. Covers ASCII, Latin-1 and
// a few symbols (bullet, ellipsis, euro, arrows, check mark, star). Measures are in pixels of the
// requested size; y runs down from the top of a line.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

struct Glyph {
    float x0, y0, x1, y1;  // quad relative to the pen on the baseline, y down
    float u0, v0, u1, v1;  // atlas coordinates
    float advance;
};

class FontAtlas {
public:
    int pixelSize = 0;
    float ascent = 0, descent = 0, lineGap = 0;  // descent is negative
    float lineHeight() const { return ascent - descent + lineGap; }
    std::shared_ptr<Texture2D> texture;  // Alpha8
    const Glyph* Find(uint32_t codepoint) const;
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::unordered_map<uint64_t, float> kerning;  // (left << 32 | right) -> pixels
    float Kern(uint32_t left, uint32_t right) const;
};

class Font {
public:
    // Cached per name; null (error logged once) when the file is missing.
    static std::shared_ptr<Font> Get(std::string_view name);
    const std::string& name() const { return name_; }

    const FontAtlas& Atlas(int pixelSize);
    float LineHeight(int pixelSize) { return Atlas(pixelSize).lineHeight(); }
    // Width of one line (no wrapping) in pixels.
    float MeasureWidth(std::string_view utf8, int pixelSize);
    // Splits into lines no wider than maxWidth, at spaces where possible; '\n' always breaks.
    std::vector<std::string> WrapLines(std::string_view utf8, int pixelSize, float maxWidth);

    // Decodes the next code point (U+FFFD for a bad byte) and advances i.
    static uint32_t NextCodepoint(std::string_view s, size_t& i);

private:
    std::string name_;
    std::vector<unsigned char> ttf_;
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace engine
