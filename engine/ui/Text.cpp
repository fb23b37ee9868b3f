/*
 * Lays out a string as glyph rectangles in pixels and adds them to a UI mesh as textured quads.
 * Populate scales the box and font sizes to pixels and asks LayoutFor for a layout, which is
 * rebuilt only when an input changed or no atlas was obtained. Build picks the size, wraps, cuts
 * and aligns the lines, and then places each glyph. Setters only store values, so their effect
 * appears at the next Populate. The preferred sizes are measured separately, without the cached
 * layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

constexpr int kMinPixels = 4, kMaxPixels = 256;

int ClampPixels(int px) { return std::clamp(px, kMinPixels, kMaxPixels); }

struct Lines {
    std::vector<std::string> lines;
    float lineHeight = 0;
};

// With wrapping off, the huge width keeps lines from breaking for lack of room. The lower bound of
// 1 covers empty or negative boxes.
Lines Wrap(Font& font, const std::string& text, int px, float width, bool wrap, float spacing) {
    Lines out;
    out.lines = font.WrapLines(text, px, wrap ? std::fmax(width, 1.0f) : 1e9f);
    out.lineHeight = font.LineHeight(px) * spacing;
    return out;
}

// Half a pixel of slack absorbs rounding: three lines of 20 still fit a box 59.5 tall. Widths are
// checked too, since unwrapped lines can exceed the box.
bool Fits(Font& font, const Text::Layout& in, int px) {
    const Lines l = Wrap(font, in.text, px, in.boxWidth, in.wrap, in.lineSpacing);
    if (static_cast<float>(l.lines.size()) * l.lineHeight > in.boxHeight + 0.5f) return false;
    for (const auto& line : l.lines) {
        if (font.MeasureWidth(line, px) > in.boxWidth + 0.5f) return false;
    }
    return true;
}

// Reads the inputs from the same object that receives the results. Without a font it leaves the
// atlas empty, which makes LayoutFor try again next time.
void Build(Text::Layout& out) {
    out.glyphs.clear();
    out.lines = 0;
    out.atlas.reset();
    std::shared_ptr<Font> font = Font::Get(out.font);
    if (!font || out.text.empty()) return;
    int px = ClampPixels(out.pixelSize);
    if (out.bestFit) {
        // The largest size between min and max at which the text fits the box.
        int lo = ClampPixels(out.minPixels), hi = ClampPixels(std::max(out.maxPixels, out.minPixels));
        px = lo;
        // Binary search, relying on smaller sizes fitting wherever larger ones do. From 10 to 40
        // it tries 25; if that fits, 26 to 40 remain, otherwise 10 to 24. px keeps the last size
        // that fitted, or the minimum when none does.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (Fits(*font, out, mid)) px = mid, lo = mid + 1;
            else hi = mid - 1;
        }
    }
    out.usedPixelSize = px;
    const FontAtlas& atlas = font->Atlas(px);
    out.atlas = atlas.texture;
    Lines l = Wrap(*font, out.text, px, out.boxWidth, out.wrap, out.lineSpacing);
    // A box 50 tall with lines of 20 keeps floor(50.5 / 20) = 2 lines.
    if (out.truncate) {
        // Lines that do not fit are cut off; the first one always shows.
        const auto fit = static_cast<size_t>(std::max(1.0f, std::floor((out.boxHeight + 0.5f) / l.lineHeight)));
        if (l.lines.size() > fit) l.lines.resize(fit);
    }
    out.lines = static_cast<int>(l.lines.size());
    // The alignment number is a cell in a 3 by 3 grid read row by row: 5 gives column 2 and row 1,
    // so right and middle.
    const int a = static_cast<int>(out.alignment);
    const int column = a % 3, row = a / 3;
    const float total = l.lineHeight * static_cast<float>(l.lines.size());
    // Measured downwards from the top of the box. Text taller than the box gets a negative start
    // when centred or bottom aligned, so it spills over the top.
    float y = 0;
    if (row == 1) y = (out.boxHeight - total) * 0.5f;
    if (row == 2) y = out.boxHeight - total;
    // The line box is taller than the glyphs' ascent + descent when spacing > 1; centre them in it.
    y += (l.lineHeight - atlas.lineHeight()) * 0.5f;
    for (const std::string& line : l.lines) {
        const float w = font->MeasureWidth(line, px);
        float x = 0;
        if (column == 1) x = (out.boxWidth - w) * 0.5f;
        if (column == 2) x = out.boxWidth - w;
        // The line's start and its y offset are rounded to whole pixels; the advances after that
        // are added as they are.
        float penX = std::round(x);
        const float baseline = std::round(y) + atlas.ascent;
        uint32_t prev = 0;
        // NextCodepoint moves i forward, so the loop has no step of its own.
        for (size_t i = 0; i < line.size();) {
            const uint32_t cp = Font::NextCodepoint(line, i);
            const Glyph* g = atlas.Find(cp);
            // A character without a glyph takes no room and doesn't become prev, so its neighbours
            // are kerned as a pair.
            if (!g) continue;
            if (prev) penX += atlas.Kern(prev, cp);
            prev = cp;
            // Glyphs without width, such as a space, add no rectangle but still move the pen.
            if (g->x1 > g->x0) {
                out.glyphs.push_back({penX + g->x0, baseline + g->y0, penX + g->x1, baseline + g->y1, g->u0, g->v0, g->u1, g->v1});
            }
            penX += g->advance;
        }
        y += l.lineHeight;
    }
}

}  // namespace

Text::Text() { color_ = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f); }

// The comparison has to come before the move, which empties t. Layout is marked dirty only when
// this text's size feeds it and the string really changes.
void Text::setText(std::string t) {
    if (sizedByLayout_ && t != text_) UISystem::MarkLayoutDirty();
    text_ = std::move(t);
}

void Text::setFont(std::string f) {
    if (sizedByLayout_ && f != font_) UISystem::MarkLayoutDirty();
    font_ = std::move(f);
}

void Text::setFontSize(int s) {
    if (sizedByLayout_ && s != fontSize_) UISystem::MarkLayoutDirty();
    fontSize_ = s;
}

void Text::setLineSpacing(float s) {
    if (sizedByLayout_ && s != lineSpacing_) UISystem::MarkLayoutDirty();
    lineSpacing_ = s;
}

// Must cover each input that LayoutFor fills in; one left out would let a change go on showing old
// glyphs.
bool Text::Layout::SameInput(const Layout& o) const {
    return text == o.text && font == o.font && pixelSize == o.pixelSize && boxWidth == o.boxWidth &&
           boxHeight == o.boxHeight && alignment == o.alignment && wrap == o.wrap && truncate == o.truncate &&
           bestFit == o.bestFit && minPixels == o.minPixels && maxPixels == o.maxPixels && lineSpacing == o.lineSpacing;
}

// Holds a single layout, so calls alternating between two sizes rebuild every time. The returned
// reference shows the new contents after the next rebuild. The atlas test retries text whose font
// wasn't available before.
const Text::Layout& Text::LayoutFor(int pixelSize, float boxWidth, float boxHeight, int minPixels, int maxPixels) {
    Layout in;
    in.text = text_;
    in.font = font_;
    in.pixelSize = pixelSize;
    in.boxWidth = boxWidth;
    in.boxHeight = boxHeight;
    in.alignment = alignment_;
    in.wrap = horizontal_ == HorizontalWrapMode::Wrap;
    in.truncate = vertical_ == VerticalWrapMode::Truncate;
    in.bestFit = bestFit_;
    in.minPixels = minPixels;
    in.maxPixels = maxPixels;
    in.lineSpacing = lineSpacing_;
    if (!in.SameInput(layout_) || (!layout_.atlas && !text_.empty())) {
        layout_ = std::move(in);
        Build(layout_);
    }
    return layout_;
}

// Measured at the font size itself, without the frame's scale, and ignoring the box width and best
// fit. The widest line counts.
float Text::preferredWidth() const {
    std::shared_ptr<Font> font = Font::Get(font_);
    if (!font) return 0;
    float w = 0;
    for (const auto& line : font->WrapLines(text_, ClampPixels(fontSize_), 1e9f)) {
        w = std::fmax(w, font->MeasureWidth(line, ClampPixels(fontSize_)));
    }
    return w;
}

// Counts the lines the text has when width never forces a break, so wrapping to a narrow box isn't
// included.
float Text::preferredHeight() const {
    std::shared_ptr<Font> font = Font::Get(font_);
    if (!font || text_.empty()) return 0;
    const auto lines = font->WrapLines(text_, ClampPixels(fontSize_), 1e9f);
    return static_cast<float>(lines.size()) * font->LineHeight(ClampPixels(fontSize_)) * lineSpacing_;
}

// Glyphs are laid out at their final pixel size: font size 14 at a vertical scale of 2 is built at
// 28. Best-fit limits scale the same way.
void Text::Populate(UIMesh& mesh, const UIDrawFrame& frame, const Color& color) {
    if (text_.empty() || color.a <= 0.0f) return;
    const Rect r = rectTransform().rect();
    const float boxW = r.width * frame.sx, boxH = r.height * frame.sy;
    const int px = static_cast<int>(std::lround(static_cast<float>(fontSize_) * frame.sy));
    const int minPx = static_cast<int>(std::lround(static_cast<float>(minSize_) * frame.sy));
    const int maxPx = static_cast<int>(std::lround(static_cast<float>(maxSize_) * frame.sy));
    const Layout& l = LayoutFor(px, boxW, boxH, minPx, maxPx);
    if (l.glyphs.empty()) return;
    const Vector2 topLeft(r.xMin(), r.yMax());
    // Unrotated text sits on whole pixels, so glyphs stay sharp.
    Vector2 snap;
    if (frame.axisAligned) {
        const Vector2 p = frame.ToPixels(topLeft);
        // A corner at 10.3 gives a shift of -0.3. All glyphs get the same shift, so their spacing
        // is kept.
        snap = Vector2(std::round(p.x) - p.x, std::round(p.y) - p.y);
    }
    // Glyph positions are pixels growing downwards from the top left, while the rectangle uses
    // canvas units with y up. Hence the division by the scale and the subtraction in y.
    auto corner = [&](float gx, float gy) {
        return frame.ToPixels(Vector2(topLeft.x + gx / frame.sx, topLeft.y - gy / frame.sy)) + snap;
    };
    mesh.Use(l.atlas);
    const Vector4 params(0, static_cast<float>(static_cast<int>(UIShade::AlphaMask)), 0, 0);
    for (const Glyph& g : l.glyphs) {
        // Atlas rows run top-down: the glyph's top edge samples v0.
        const uint32_t a = mesh.Vertex({corner(g.x0, g.y0), {g.u0, g.v0}, color, {}, params});
        const uint32_t b = mesh.Vertex({corner(g.x1, g.y0), {g.u1, g.v0}, color, {}, params});
        const uint32_t c = mesh.Vertex({corner(g.x1, g.y1), {g.u1, g.v1}, color, {}, params});
        const uint32_t d = mesh.Vertex({corner(g.x0, g.y1), {g.u0, g.v1}, color, {}, params});
        // Two triangles share the diagonal from top left to bottom right, so four vertices make
        // the quad.
        mesh.Triangle(a, b, c);
        mesh.Triangle(a, c, d);
    }
}

struct TextFields {
    static void Reflect(TypeBuilder<Text>& t) {
        t.Field("text", &Text::text_);
        t.Field("font", &Text::font_);
        t.Field("fontSize", &Text::fontSize_);
        t.Field("alignment", &Text::alignment_);
        t.Field("horizontalOverflow", &Text::horizontal_);
        t.Field("verticalOverflow", &Text::vertical_);
        t.Field("lineSpacing", &Text::lineSpacing_);
        t.Field("resizeTextForBestFit", &Text::bestFit_);
        t.Field("resizeTextMinSize", &Text::minSize_);
        t.Field("resizeTextMaxSize", &Text::maxSize_);
        // Runs setText, so a change made this way also marks the layout dirty.
        t.Op("SetText", &Text::setText);
    }
};

SKY_COMPONENT(Text, Graphic) { TextFields::Reflect(t); }

}  // namespace engine
