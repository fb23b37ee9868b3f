/*
 * Collects 2D shapes, images and text as one growing list of vertices and indices, cut into
 * batches that share a texture and a clip rect. Rects, images and glyphs go through Quad, which
 * applies the current alpha and transform and appends to the batch that BatchFor picks;
 * DrawTriangles does the same for ready-made geometry. Transform, clip and alpha are baked in at
 * submission, so a later change affects only what is submitted after it. Clear must run once the
 * batches have been consumed, or the next frame would draw them again.
 */
#include "engine/render/Canvas2D.h"

#include <cmath>

namespace engine {

// Rotate(90) takes (1, 0) to (0, 1), which is downwards on a screen with y down.
Affine2D Affine2D::Rotate(float degrees) {
    const float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

// Translate(10, 0) * Scale(2, 2) moves (3, 0) to (16, 0); the other order gives (26, 0).
Affine2D operator*(const Affine2D& l, const Affine2D& r) {
    return {l.a * r.a + l.c * r.b, l.b * r.a + l.d * r.b, l.a * r.c + l.c * r.d,
            l.b * r.c + l.d * r.d, l.a * r.tx + l.c * r.ty + l.tx, l.b * r.tx + l.d * r.ty + l.ty};
}

Canvas2D& Canvas2D::Get() {
    static Canvas2D canvas;
    return canvas;
}

void Canvas2D::PushClipRect(const Rect& r) {
    Rect clip = r;
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        const float x0 = Mathf::Max(o.x, r.x), y0 = Mathf::Max(o.y, r.y);
        const float x1 = Mathf::Min(o.xMax(), r.xMax()), y1 = Mathf::Min(o.yMax(), r.yMax());
        // Rects that do not overlap give a size of 0, not a negative one, because BatchFor uses a
        // negative width for no clipping.
        clip = {x0, y0, Mathf::Max(0.0f, x1 - x0), Mathf::Max(0.0f, y1 - y0)};
    }
    clips_.push_back(clip);
}

void Canvas2D::PopClipRect() {
    if (!clips_.empty()) clips_.pop_back();
}

// Stores the product, so nested fades multiply (0.5 inside 0.5 draws at 0.25) and a pop restores
// the outer value.
void Canvas2D::PushAlpha(float alpha) { alphas_.push_back((alphas_.empty() ? 1.0f : alphas_.back()) * alpha); }
void Canvas2D::PopAlpha() {
    if (!alphas_.empty()) alphas_.pop_back();
}

Color Canvas2D::Faded(const Color& c) const {
    return alphas_.empty() ? c : Color(c.r, c.g, c.b, c.a * alphas_.back());
}

Canvas2D::Batch& Canvas2D::BatchFor(const std::shared_ptr<Texture2D>& texture) {
    const Rect clip = clips_.empty() ? Rect(0, 0, -1, -1) : clips_.back();
    // Compares with the last batch only, to keep the submission order: textures A, B, A give three
    // batches.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip) {
        // A batch starts at the current end of the indices, so call this before appending them;
        // the returned reference holds only until the next batch is added.
        batches_.push_back({texture, clip, static_cast<uint32_t>(indices_.size()), 0});
    }
    return batches_.back();
}

void Canvas2D::Quad(const Rect& r, const Rect& uv, const Color& color, const std::shared_ptr<Texture2D>& texture,
                    float radius, float mode, float thickness) {
    if (r.width <= 0 || r.height <= 0) return;
    const Color c = Faded(color);
    if (c.a <= 0.0f) return;
    Batch& batch = BatchFor(texture);
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // A radius beyond half the shorter side is cut: 60 on a 300 by 90 rect becomes 45.
    const float rad = Mathf::Min(radius, Mathf::Min(hw, hh));
    const Vector2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    // Texture v runs up, screen y runs down: the top of the rect takes uv.yMax.
    const Vector2 uvs[4] = {{uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}, {uv.x, uv.y}};
    // Left untransformed, so the corner shape is described in the rect's own pixels whatever the
    // transform.
    const Vector2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({transform_.Apply(corners[i]), uvs[i], c, {local[i].x, local[i].y, hw, hh}, {rad, mode, thickness, 0}});
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batch.indexCount += 6;
}

void Canvas2D::FillRect(const Rect& r, const Color& c) { Quad(r, {0, 0, 1, 1}, c, nullptr, 0, 0, 0); }

void Canvas2D::DrawImage(const Rect& r, const std::shared_ptr<Texture2D>& t, const Rect& uv, const Color& tint) {
    Quad(r, uv, tint, t, 0, 0, 0);
}

void Canvas2D::FillRoundedRect(const Rect& r, float radius, const Color& c) { Quad(r, {0, 0, 1, 1}, c, nullptr, radius, 2, 0); }

void Canvas2D::DrawRoundedImage(const Rect& r, float radius, const std::shared_ptr<Texture2D>& t, const Rect& uv,
                                const Color& tint) {
    Quad(r, uv, tint, t, radius, 2, 0);
}

void Canvas2D::StrokeRoundedRect(const Rect& r, float radius, float thickness, const Color& c) {
    Quad(r, {0, 0, 1, 1}, c, nullptr, radius, 3, thickness);
}

void Canvas2D::DrawTriangles(const std::vector<Vertex2D>& vertices, const std::vector<uint32_t>& indices,
                             const std::shared_ptr<Texture2D>& texture) {
    if (vertices.empty() || indices.empty()) return;
    Batch& batch = BatchFor(texture);
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    for (Vertex2D v : vertices) {
        v.position = transform_.Apply(v.position);
        v.color = Faded(v.color);
        vertices_.push_back(v);
    }
    // The caller's indices count from its own first vertex, so shift them to where those vertices
    // landed.
    for (uint32_t i : indices) indices_.push_back(base + i);
    batch.indexCount += static_cast<uint32_t>(indices.size());
}

void Canvas2D::DrawText(std::string_view utf8, const Vector2& topLeft, const TextStyle& style, const Color& color) {
    std::shared_ptr<Font> font = Font::Get(style.font);
    if (!font || utf8.empty()) return;
    const FontAtlas& atlas = font->Atlas(style.size);
    const float lineH = atlas.lineHeight() * style.lineSpacing;
    float penX = topLeft.x, baseline = topLeft.y + atlas.ascent;
    uint32_t prev = 0;
    // No step here: NextCodepoint moves i on past what it read.
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = Font::NextCodepoint(utf8, i);
        if (cp == '\n') {
            penX = topLeft.x;
            baseline += lineH;
            prev = 0;
            continue;
        }
        const Glyph* g = atlas.Find(cp);
        // A missing glyph takes no space, and prev stays, so the next glyph kerns against the one
        // before it.
        if (!g) continue;
        if (prev) penX += atlas.Kern(prev, cp);
        prev = cp;
        if (g->x1 > g->x0) {
            // Atlas rows run top-down like the screen: the glyph's top is v0, and Quad puts
            // uv.yMax at the top, so the uv rect runs from v1 "up" to v0.
            const Rect r{penX + g->x0, baseline + g->y0, g->x1 - g->x0, g->y1 - g->y0};
            Quad(r, Rect(g->u0, g->v1, g->u1 - g->u0, g->v0 - g->v1), color, atlas.texture, 0, 1, 0);
        }
        penX += g->advance;
    }
}

void Canvas2D::DrawTextBox(std::string_view utf8, const Rect& box, const TextStyle& style, const Color& c,
                           TextAlign align, TextVAlign valign, bool wrap) {
    std::shared_ptr<Font> font = Font::Get(style.font);
    if (!font) return;
    const std::vector<std::string> lines =
        wrap ? font->WrapLines(utf8, style.size, box.width) : font->WrapLines(utf8, style.size, 1e9f);
    const float lineH = LineHeight(style);
    const float total = lineH * static_cast<float>(lines.size());
    float y = box.y;
    // Text taller than the box sticks out evenly: 120 in a box of 100 starts 10 above it.
    if (valign == TextVAlign::Middle) y += (box.height - total) * 0.5f;
    if (valign == TextVAlign::Bottom) y += box.height - total;
    for (const auto& line : lines) {
        const float w = font->MeasureWidth(line, style.size);
        float x = box.x;
        if (align == TextAlign::Center) x += (box.width - w) * 0.5f;
        if (align == TextAlign::Right) x += box.width - w;
        // Only the drawn position is rounded; y keeps its fraction, so from 0 a line height of
        // 28.4 gives 0, 28, 57 rather than drifting.
        DrawText(line, {std::round(x), std::round(y)}, style, c);
        y += lineH;
    }
}

float Canvas2D::MeasureText(std::string_view utf8, const TextStyle& style) {
    std::shared_ptr<Font> font = Font::Get(style.font);
    return font ? font->MeasureWidth(utf8, style.size) : 0.0f;
}

float Canvas2D::LineHeight(const TextStyle& style) {
    std::shared_ptr<Font> font = Font::Get(style.font);
    return font ? font->LineHeight(style.size) * style.lineSpacing : 0.0f;
}

std::vector<std::string> Canvas2D::WrapText(std::string_view utf8, const TextStyle& style, float maxWidth) {
    std::shared_ptr<Font> font = Font::Get(style.font);
    return font ? font->WrapLines(utf8, style.size, maxWidth) : std::vector<std::string>{std::string(utf8)};
}

void Canvas2D::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    // Also drops pushes that were never popped, so they cannot leak into the next frame.
    clips_.clear();
    alphas_.clear();
    transform_ = {};
}

}  // namespace engine
