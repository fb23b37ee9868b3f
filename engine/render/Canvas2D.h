#pragma once
// Canvas2D: the screen-space 2D batcher the UI draws with. Coordinates are pixels of the drawable
// (Screen::width() x Screen::height()), origin at the TOP-LEFT, y DOWN (as SDL's mouse
// coordinates). Everything submitted during a frame (from Update, LateUpdate, a module's Render
// or an EndOfFrame sequence) is drawn at the end of that frame, after every camera, in submission
// order, alpha-blended, and then cleared.
//
//   Canvas2D& c = Canvas2D::Get();
//   c.FillRoundedRect({40, 40, 300, 90}, 24, Color(0.1f, 0.5f, 0.9f));     // SDF corners, antialiased
//   c.StrokeRoundedRect({40, 40, 300, 90}, 24, 3, Color::white);         // an outline
//   c.DrawImage({60, 55, 60, 60}, icon, {0, 0, 1, 1}, Color::white);      // uv rect, tint
//   c.DrawText("PLAY", {140, 60}, {"DejaVuSans-Bold", 48}, Color::white); // top-left of the first line
//   c.PushClipRect({0, 0, 800, 400}); ... c.PopClipRect();                // scissor, screen pixels
//   c.PushAlpha(0.5f); ... c.PopAlpha();                                  // canvas-group fades
//   c.SetTransform(Affine2D::Translate(x, y) * Affine2D::Scale(s, s));     // applies to positions
//
// Radial and horizontal fills (image fill amounts) are left to the UI: build the geometry with
// DrawTriangles (a fan for radial, a shortened quad with shortened uvs for horizontal). Text
// measuring and wrapping use the same atlases (Canvas2D::MeasureText, LineHeight, WrapText).
// Colours are taken as they are (sRGB), not lit and not fogged. A new draw call starts only when
// the texture or the clip rect changes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"

namespace engine {

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2D Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine2D Rotate(float degrees);  // clockwise on screen (y down)
    Vector2 Apply(const Vector2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};
Affine2D operator*(const Affine2D& l, const Affine2D& r);  // r first, then l

struct TextStyle {
    std::string font = "DejaVuSans";  // or "DejaVuSans-Bold"
    int size = 24;                    // pixels
    float lineSpacing = 1.0f;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct Vertex2D {
    Vector2 position;
    Vector2 uv;
    Color color;
    // Shape for the fragment shader: local position from the rect centre, half size (pixels).
    Vector4 rect;
    // Corner radius, mode (0 image, 1 alpha mask (text), 2 rounded fill, 3 rounded outline),
    // outline thickness, unused.
    Vector4 params;
};

class Canvas2D {
public:
    static Canvas2D& Get();

    void SetTransform(const Affine2D& t) { transform_ = t; }
    void ResetTransform() { transform_ = {}; }
    const Affine2D& transform() const { return transform_; }
    // Intersected with the current clip; screen pixels, not transformed.
    void PushClipRect(const Rect& r);
    void PopClipRect();
    void PushAlpha(float alpha);
    void PopAlpha();

    void FillRect(const Rect& r, const Color& c);
    void DrawImage(const Rect& r, const std::shared_ptr<Texture2D>& texture, const Rect& uv = {0, 0, 1, 1},
                   const Color& tint = Color::white);
    void FillRoundedRect(const Rect& r, float radius, const Color& c);
    void DrawRoundedImage(const Rect& r, float radius, const std::shared_ptr<Texture2D>& texture,
                          const Rect& uv = {0, 0, 1, 1}, const Color& tint = Color::white);
    void StrokeRoundedRect(const Rect& r, float radius, float thickness, const Color& c);
    // Any triangles (positions in pixels, transformed); null texture draws untextured.
    void DrawTriangles(const std::vector<Vertex2D>& vertices, const std::vector<uint32_t>& indices,
                       const std::shared_ptr<Texture2D>& texture);
    // One or more lines ('\n') from the top-left of the first line.
    void DrawText(std::string_view utf8, const Vector2& topLeft, const TextStyle& style, const Color& c);
    // Wrapped to the box width and aligned inside it.
    void DrawTextBox(std::string_view utf8, const Rect& box, const TextStyle& style, const Color& c,
                     TextAlign align = TextAlign::Left, TextVAlign valign = TextVAlign::Top, bool wrap = true);

    static float MeasureText(std::string_view utf8, const TextStyle& style);
    static float LineHeight(const TextStyle& style);
    static std::vector<std::string> WrapText(std::string_view utf8, const TextStyle& style, float maxWidth);

    // For the backend: batches in order, then Clear() at the end of the frame.
    struct Batch {
        std::shared_ptr<Texture2D> texture;  // null: white
        Rect clip;                           // width < 0: no clipping
        uint32_t firstIndex = 0, indexCount = 0;
    };
    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    bool empty() const { return batches_.empty(); }
    void Clear();

private:
    void Quad(const Rect& r, const Rect& uv, const Color& c, const std::shared_ptr<Texture2D>& texture, float radius,
              float mode, float thickness);
    Batch& BatchFor(const std::shared_ptr<Texture2D>& texture);
    Color Faded(const Color& c) const;

    Affine2D transform_;
    std::vector<Rect> clips_;
    std::vector<float> alphas_;
    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
};

}  // namespace engine
