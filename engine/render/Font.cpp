/*
 * Loads TrueType files, bakes them into glyph atlases and uses those atlases to measure and wrap
 * UTF-8 text. Font::Get reads a file's bytes once per name, and Atlas makes glyph quads, kerning
 * and a texture from those bytes the first time a pixel size is asked for. MeasureWidth and
 * WrapLines get their numbers through Atlas, so merely measuring text can set off a bake. The name
 * cache and the per-size map take no lock, so calls belong on one thread.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

const char* const kFontDirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                 "/usr/local/share/fonts/dejavu"};

// The code points baked into an atlas: 95 from ASCII, 96 from Latin-1, then the listed symbols.
// U+FFFD has to stay in the list, because Find falls back to it.
std::vector<uint32_t> Coverage() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (uint32_t c : {0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2713u, 0x2605u, 0x2212u, 0x00D7u,
                       0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0xFFFDu}) {
        cps.push_back(c);
    }
    return cps;
}

}  // namespace

// Null comes back when the replacement glyph is absent too, as in the empty atlas of an unreadable
// font, so callers must check.
const Glyph* FontAtlas::Find(uint32_t codepoint) const {
    auto it = glyphs.find(codepoint);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find(0xFFFDu);
    return it != glyphs.end() ? &it->second : nullptr;
}

// The pair makes one key with left in the high 32 bits, so (65, 86) and (86, 65) are separate
// entries. Atlas stores non-zero pairs only, hence 0 for a missing key.
float FontAtlas::Kern(uint32_t left, uint32_t right) const {
    auto it = kerning.find((static_cast<uint64_t>(left) << 32) | right);
    return it == kerning.end() ? 0.0f : it->second;
}

std::shared_ptr<Font> Font::Get(std::string_view name) {
    // A failed search is cached as null as well, so later calls do not go back to the disk.
    // std::less<> lets a string_view be looked up without building a string.
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Font> font;
    for (const char* dir : kFontDirs) {
        const auto path = std::filesystem::path(dir) / (std::string(name) + ".ttf");
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        font = std::make_shared<Font>();
        font->name_ = std::string(name);
        font->ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        break;
    }
    if (!font) Debug::LogError(Format("Font '{0}' not found (install fonts-dejavu-core); text will not show", name));
    cache.emplace(std::string(name), font);
    return font;
}

const FontAtlas& Font::Atlas(int pixelSize) {
    // Clamped before the lookup, so sizes 1 to 4 share one atlas, and a request for 300 gets the
    // 256 one with the metrics of 256.
    pixelSize = pixelSize < 4 ? 4 : (pixelSize > 256 ? 256 : pixelSize);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return *it->second;
    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = pixelSize;
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0))) {
        Debug::LogError(Format("Font '{0}' could not be read", name_));
        // This atlas is cached like a good one. It has no glyphs and zero metrics, so text in it
        // measures 0 wide.
        atlas->texture = Texture2D::whiteTexture();
        return *atlases_.emplace(pixelSize, std::move(atlas)).first->second;
    }
    // Turns font units into pixels: if ascent minus descent is 2000 units, 20 px gives 0.01, and
    // an ascent of 1600 units becomes 16 px.
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    atlas->ascent = static_cast<float>(asc) * scale;
    atlas->descent = static_cast<float>(desc) * scale;
    atlas->lineGap = static_cast<float>(gap) * scale;

    const std::vector<uint32_t> cps = Coverage();
    std::vector<int> codepoints(cps.begin(), cps.end());
    std::vector<stbtt_packedchar> packed(cps.size());
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(pixelSize);
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    int side = 128;
    std::vector<unsigned char> bitmap;
    // The side doubles from 128 until the glyphs fit, with a cleared bitmap for each try; 4096 is
    // the last size tried.
    for (;; side *= 2) {
        bitmap.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pc;
        stbtt_PackBegin(&pc, bitmap.data(), side, side, 0, 1, nullptr);
        // Below 24 px, glyphs get twice the horizontal resolution, which helps small text at
        // fractional pen positions.
        stbtt_PackSetOversampling(&pc, pixelSize < 24 ? 2 : 1, 1);
        const int ok = stbtt_PackFontRanges(&pc, ttf_.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok || side >= 4096) break;
    }
    atlas->texture = std::make_shared<Texture2D>(side, side, TextureFormat::Alpha8);
    atlas->texture->setName(Format("{0} {1}px", name_, pixelSize));
    atlas->texture->setWrapMode(TextureWrapMode::Clamp);
    // The bitmap goes in as it is: row 0 on top, matching stb's texture coordinates.
    atlas->texture->mutableData() = bitmap;
    atlas->texture->Apply();
    for (size_t i = 0; i < cps.size(); ++i) {
        // stbtt_GetPackedQuad moves x on by the advance, so the pen restarts at 0 for each glyph
        // to keep the quad relative to it.
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), side, side, static_cast<int>(i), &x, &y, &q, 0);
        atlas->glyphs[cps[i]] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i].xadvance};
    }
    // Kerning for the printable ASCII pairs, where the font has it.
    for (uint32_t a = 32; a < 127; ++a) {
        for (uint32_t b = 32; b < 127; ++b) {
            const int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b));
            if (k != 0) atlas->kerning[(static_cast<uint64_t>(a) << 32) | b] = static_cast<float>(k) * scale;
        }
    }
    // The map holds atlases by unique_ptr, so the returned reference stays good when other sizes
    // are added.
    return *atlases_.emplace(pixelSize, std::move(atlas)).first->second;
}

// Needs i < s.size(). The lead byte tells how many continuation bytes follow, each adding six
// bits: for E2 82 AC, extra is 2, cp goes 0x2, 0x82, 0x20AC, and i moves by 3.
uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A stray continuation byte, or a sequence cut off by the end of the text, uses up one byte,
    // so a caller's loop still advances.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xFFFDu;
    }
    uint32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
    for (int k = 1; k <= extra; ++k) {
        const unsigned char n = byte(i + static_cast<size_t>(k));
        if ((n & 0xC0) != 0x80) {
            // Stops at the offending byte without using it up: C3 41 gives U+FFFD, and the next
            // call returns 'A'.
            i += static_cast<size_t>(k);
            return 0xFFFDu;
        }
        cp = (cp << 6) | (n & 0x3Fu);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

float Font::MeasureWidth(std::string_view utf8, int pixelSize) {
    const FontAtlas& a = Atlas(pixelSize);
    float w = 0, best = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodepoint(utf8, i);
        if (cp == '\n') {
            // With several lines the widest one counts, and clearing prev keeps kerning from
            // reaching across the break.
            best = best > w ? best : w;
            w = 0;
            prev = 0;
            continue;
        }
        if (const Glyph* g = a.Find(cp)) w += g->advance + (prev ? a.Kern(prev, cp) : 0.0f);
        prev = cp;
    }
    return best > w ? best : w;
}

std::vector<std::string> Font::WrapLines(std::string_view utf8, int pixelSize, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= gives the text after a final '\n' its own pass: "ab\n" yields "ab" and an empty line,
    // and empty text yields one empty line.
    while (start <= utf8.size()) {
        const size_t nl = utf8.find('\n', start);
        std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Greedy word wrap inside one paragraph.
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            size_t j = para.find(' ', i);
            if (j == std::string_view::npos) j = para.size();
            const std::string word(para.substr(i, j - i));
            const std::string candidate = line.empty() ? word : line + " " + word;
            // The whole candidate is measured, so spaces and kerning count. A word wider than
            // maxWidth is kept unbroken on its own line, because an empty line accepts whatever
            // comes first.
            if (!line.empty() && MeasureWidth(candidate, pixelSize) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            i = j + 1;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace engine
