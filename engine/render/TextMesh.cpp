/*
 * Turns a string into a mesh of textured quads, one per glyph with a visible width. Setters only
 * mark the text dirty; mesh() and atlasTexture() then rebuild on demand, so several changes cost
 * one rebuild. Layout is done in raster pixels with y down, then scaled to local units and
 * flipped. The quads' texture coordinates belong to the atlas picked in the same rebuild, so mesh
 * and atlas have to be used together.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/render/RenderFields.h"

namespace engine {

TextMesh::TextMesh() {
    // Created once and shared by all TextMesh objects.
    static const std::shared_ptr<Material> textMaterial = [] {
        auto m = std::make_shared<Material>("Text");
        m->setName("Text");
        return m;
    }();
    materials_ = {textMaterial};
    shadowCasting_ = ShadowCastingMode::Off;
    receiveShadows_ = false;
}

void TextMesh::OnEnable() {
    // Reflected fields point straight at the members and bypass Set(), so enabling forces a
    // rebuild with whatever values they hold by then.
    dirty_ = true;
    Renderer::OnEnable();
}

std::shared_ptr<Texture2D> TextMesh::atlasTexture() {
    if (dirty_) Rebuild();
    return atlas_;
}

const Mesh& TextMesh::mesh() {
    if (dirty_) Rebuild();
    return *mesh_;
}

void TextMesh::Rebuild() {
    // Cleared first, so a missing font or empty text also counts as built and is not retried until
    // something marks it dirty again.
    dirty_ = false;
    std::shared_ptr<Font> font = Font::Get(font_);
    mesh_->Clear();
    if (!font || text_.empty()) {
        atlas_ = nullptr;
        return;
    }
    // Rasterise at a size that stays crisp up close; scale to the requested pixels.
    const int raster = Mathf::Clamp(fontSize_ < 48 ? 48 : fontSize_, 8, 160);
    const FontAtlas& atlas = font->Atlas(raster);
    atlas_ = atlas.texture;
    // Local units per raster pixel. With the defaults, fontSize 32 is rasterised at 48, and 0.03 *
    // 32 / 10 / 48 = 0.002. The raster size cancels out, so it affects sharpness and not the size
    // of the text.
    const float unit = characterSize_ * static_cast<float>(fontSize_) / 10.0f / static_cast<float>(raster);
    // The enormous width keeps any line from being wrapped for its length.
    const std::vector<std::string> lines = font->WrapLines(text_, raster, 1e9f);
    const float lineH = atlas.lineHeight() * lineSpacing_;
    float widest = 0;
    for (const auto& l : lines) widest = Mathf::Max(widest, font->MeasureWidth(l, raster));
    const float total = lineH * static_cast<float>(lines.size());
    const int a = static_cast<int>(anchor_);
    // LowerCenter is 7: 7 % 3 = 1 gives ax 0.5, and 7 / 3 = 2 gives ay 1.
    const float ax = (a % 3) * 0.5f, ay = (a / 3) * 0.5f;  // 0 left/top, 1 right/bottom
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<Color> c;
    std::vector<int> tris;
    for (size_t li = 0; li < lines.size(); ++li) {
        const float w = font->MeasureWidth(lines[li], raster);
        const float align = alignment_ == TextAlignment::Left ? 0.0f : alignment_ == TextAlignment::Center ? 0.5f : 1.0f;
        // Places the line inside the widest one, then shifts the whole block by the anchor. With
        // widest 100, w 60 and both centred, the pen starts at 40 * 0.5 - 50 = -30 and the line
        // runs from -30 to 30.
        float pen = (widest - w) * align - widest * ax;
        const float baseline = static_cast<float>(li) * lineH + atlas.ascent - total * ay;
        uint32_t prev = 0;
        // There is no increment here because NextCodepoint moves i past the bytes it reads.
        for (size_t i = 0; i < lines[li].size();) {
            const uint32_t cp = Font::NextCodepoint(lines[li], i);
            const Glyph* g = atlas.Find(cp);
            // A character the atlas lacks takes no space and leaves prev alone, so kerning applies
            // between the glyphs found on either side of it.
            if (!g) continue;
            if (prev) pen += atlas.Kern(prev, cp);
            prev = cp;
            // A glyph without width adds no quad but still advances the pen below.
            if (g->x1 > g->x0) {
                // Layout runs y down; the world runs y up.
                const float x0 = (pen + g->x0) * unit, x1 = (pen + g->x1) * unit;
                const float y0 = -(baseline + g->y0) * unit, y1 = -(baseline + g->y1) * unit;
                // Taken before the corners are added, so the indices refer to this quad: the
                // second one has base 4 and triangles 4, 5, 6 and 4, 6, 7.
                const int base = static_cast<int>(v.size());
                v.insert(v.end(), {{x0, y1, 0}, {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}});
                uv.insert(uv.end(), {{g->u0, g->v1}, {g->u0, g->v0}, {g->u1, g->v0}, {g->u1, g->v1}});
                for (int k = 0; k < 4; ++k) {
                    n.push_back(Vector3::back);
                    // Colour is stored per vertex, which lets texts of different colours share one
                    // material.
                    c.push_back(color_);
                }
                tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            pen += g->advance;
        }
    }
    mesh_->setVertices(std::move(v));
    mesh_->setNormals(std::move(n));
    mesh_->setUv(std::move(uv));
    mesh_->setColors(std::move(c));
    mesh_->setTriangles(std::move(tris));
    mesh_->RecalculateBounds();
}

Bounds TextMesh::bounds() const {
    if (billboard_) {
        const Bounds& local = mesh_->bounds();
        // A billboard can turn any way about its pivot, so the box has to hold a sphere around the
        // pivot that reaches the farthest corner. The length of the scale vector is at least its
        // largest axis, so the box may be too big but not too small: r = 1 at scale (1, 1, 1)
        // gives sides of about 3.46.
        const float r = local.extents.magnitude() + local.center.magnitude();
        return Bounds(transform().position(), Vector3::one * (2.0f * r * transform().lossyScale().magnitude()));
    }
    return TransformBounds(mesh_->bounds(), transform().localToWorldMatrix());
}

struct TextMeshFields {
    static void Reflect(TypeBuilder<TextMesh>& t) {
        t.Field("text", &TextMesh::text_);
        t.Field("fontSize", &TextMesh::fontSize_);
        t.Field("characterSize", &TextMesh::characterSize_);
        t.Field("lineSpacing", &TextMesh::lineSpacing_);
        t.Field("anchor", &TextMesh::anchor_);
        t.Field("alignment", &TextMesh::alignment_);
        t.Field("color", &TextMesh::color_);
        t.Field("font", &TextMesh::font_);
        t.Field("billboard", &TextMesh::billboard_);
    }
};

SKY_COMPONENT(TextMesh, Renderer) { TextMeshFields::Reflect(t); }

}  // namespace engine
